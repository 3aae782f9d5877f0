#pragma once
// The time axis under the lower pane: tick marks and labels at whole units of time that fit the
// zoom, read from the series' row times (core/series.h); row numbers when the series has none.

#include <cstdint>
#include <optional>
#include <string>

#include "core/row_time.h"
#include "core/series.h"
#include "view/primitives.h"

namespace xylo {

// Height of the strip in the window, pixels.
inline constexpr int kTimeAxisHeight = 24;

// Where rows fall along the axis: row r at x0 + (r - first) * pixelsPerRow; rows first..last are
// shown on a strip from `left` to `left + width`.
struct AxisRows {
  int32_t first = 0;
  int32_t last = -1;
  double x0 = 0;
  double pixelsPerRow = 1;
  float width = 0;
  float left = 0;
};

// How the strip looks: its top and height, the text height, the length of the ticks and the
// colour. Text widths are estimated as `charWidth` times the text height per character.
struct AxisStyle {
  float top = 0;
  float height = float(kTimeAxisHeight);
  float textHeight = 11;
  float majorTick = 6;
  float minorTick = 3;
  float charWidth = 0.62f;
  float penWidth = 1;
  Rgb colour = colours::kBlack;
};

// The series has row times: the date and time columns they are made from lie in its table and the
// times cover its rows. Rows whose date or time is missing still have no time of their own.
bool hasRowTimes(const Series& data);

// One row's clock time: the minute counted from a fixed day (consecutive days 1440 apart) and the
// calendar day it falls on.
struct RowStamp {
  double minute = 0;  // day number * 1440 + minutes after midnight
  int32_t year = 0;   // 0 without a year column
  int32_t doy = 0;    // with a year: within that year (day 366 of a common year is 1 of the next)
  double clock = 0;   // minutes after midnight, seconds as a fraction
};

// The stamp of row r from the series' row times, or nothing when the row has no time.
std::optional<RowStamp> rowStamp(const Series& data, int32_t r);

// The strip's primitives, appended to `out`: PenWidth, the base line, then per tick a Line and
// (where it does not crowd the label before it) a Text. With row times the ticks stand at the
// first row at or after each whole unit (a gap moves a tick to the row after it, labelled with
// that row's own time); day starts get long ticks and the date, other ticks the time of day.
// Without row times the ticks stand at round row numbers.
void timeAxis(const Series& data, const AxisRows& rows, const AxisStyle& style, DrawList& out);

// The step between ticks, in minutes, for a strip on which one minute takes `pixelsPerMinute` and
// a label needs `labelPixels`: the smallest whole unit whose ticks lie at least that far apart.
double timeStepMinutes(double pixelsPerMinute, double labelPixels);

}  // namespace xylo
