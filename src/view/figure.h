#pragma once
// A figure of the two panes for a paper or a report: a title line, each pane with a value axis on
// its left (labelled with the column's label) and a frame, the time axis under the lower pane.
// Laid out in points (1/72 inch) on a canvas of the asked size, as primitives that the desktop's
// painters write to PNG, SVG or PDF. The selection is left out; the baseline and its points are
// drawn where the upper pane shows them.

#include <cstdint>
#include <optional>
#include <string>

#include "core/numbers.h"
#include "view/primitives.h"
#include "workspace/workspace.h"

namespace xylo {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

struct FigureRequest {
  float width = float(180 * kPointsPerMm);  // canvas, points
  float height = float(120 * kPointsPerMm);
  std::string title;
  int32_t first = 0;  // rows shown
  int32_t last = -1;
  int column[2] = {-1, -1};  // 0-based; -1 leaves the pane empty
  int plane[2] = {kUnconverted, kUnconverted};
  // Value limits of each pane; unset limits are fitted to the rows shown.
  std::optional<double> lo[2], hi[2];
  std::string axisLabel[2];
  int sensor = -1;  // upper pane: the baseline points of this sensor, -1 for none
  float textHeight = 8;
  std::string timeLabel;  // under the time axis: what the times count from; empty for none
  bool legend = true;     // a line naming what the upper pane draws, under the title
};

// Where things are on the canvas.
struct FigureLayout {
  struct Pane {
    float left = 0, top = 0, right = 0, bottom = 0;
    double lo = 0, hi = 1;
    bool usable = false;  // the pane has a column and a range of values
  };
  Pane pane[2];
  float titleTop = 0;
  float legendTop = 0;  // the legend line, under the title
  float axisTop = 0;    // the time axis strip
  float timeLabelTop = 0;
  int32_t first = 0, last = -1;
  double pointsPerRow = 1;

  float xOfRow(int32_t r) const { return float(pane[0].left + double(r - first) * pointsPerRow); }
  float yOfValue(int p, double v) const {
    const Pane& q = pane[p];
    return float(q.bottom - (v - q.lo) / (q.hi - q.lo) * double(q.bottom - q.top));
  }
};

FigureLayout figureLayout(const Series& data, const FigureRequest& request);

// The figure's primitives: Clear (white canvas), title, per pane frame, value ticks and labels,
// its axis label, baseline and its points (upper pane), data line (blank rows break the line),
// the filled values and flags the column's flag column marks (upper pane), then the legend of
// what the upper pane drew and the time axis with its label. Lines of one run are LineTo steps,
// so a painter can draw each run as one path. The colours are the Okabe-Ito palette's.
void figurePrimitives(const Series& data, const FigureRequest& request, const FigureLayout& layout,
                      DrawList& out);

// A figure of rows first..last with `topColumn` (in `topPlane`) above and `bottomColumn` (in the
// readings) below, either -1 for none: the axis labels name the quantity and unit
// (valueAxisLabel), the title names the series shown ("top column / bottom column", "Column N"
// for a column without a label). The time axis follows the series' row times, read on `clock`.
FigureRequest columnsFigure(const Series& data, int topColumn, int topPlane, int bottomColumn, int32_t first,
                            int32_t last, const ClockBasis& clock = {});

// The figure of a window as it shows its panes: the visible rows, the columns and planes of both
// panes, their scale limits where typed by the user, the baseline in the input view of the
// automatic mode, the title of the columns shown and the clock of the window's import.
FigureRequest windowFigure(const Workspace& ds, const NumberLocale& loc);

// The step between value ticks for a range: 1, 2 or 5 times a power of ten, giving the number of
// ticks nearest `ticks`.
double niceStep(double range, int ticks);

// A canvas size in millimetres read from "WxHmm" (for example "180x120mm"; "mm" may be left out).
std::optional<std::pair<double, double>> parseSizeMm(const std::string& text);

}  // namespace xylo
