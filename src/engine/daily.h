#pragma once
// Daily metrics of the converted output, per probe column and day: the total water use per
// square metre of sapwood, the coverage of the day's steps, the mean, the maximum and its time,
// the means over a predawn and a midday window, and the day's dTmax with the method it came from.
//
// A day runs from `dayStart` minutes after midnight of the date and time columns' clock to the
// same time of the next day. A row stands for the logging interval that starts at its stamp, or
// (stampEnd) the one that ends there: with stamps at the end, 00:00 closes the day before.

#include <cstdint>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "core/series.h"
#include "engine/zero_flow.h"

namespace xylo {

struct DailyOptions {
  TimeColumns time;
  double unitFactor = 1;                        // the output's unit in g m-2 s-1
  std::string unitLabel = "g m-2 s-1";          // written in the headers
  double dayStart = 0;                          // minutes after midnight, 0 <= dayStart < 1440
  bool stampEnd = false;                        // a row's stamp ends its interval
  double coverageLimit = 0.9;                   // a day below it has no total ...
  bool scaleToFull = false;                     // ... unless its total is scaled up to the full day
  double predawnStart = 240, predawnEnd = 360;  // minutes after midnight, both ends included
  double middayStart = 660, middayEnd = 780;
  std::vector<int> columns;  // 0-based probe columns; empty: every column but the time columns
  // Filled values, when the quality control marked them: per probe column of `columns` (same
  // order) a byte per row, nonzero for a filled value; null or empty for a column without marks.
  std::vector<const uint8_t*> filledMarks;
  // The zero-flow run's daily dTmax (its method's name in `method`); without one a day's dTmax is
  // the highest baseline value among its rows.
  const DailyTable* dtmax = nullptr;
  std::string method;
};

// One day in the metrics' calendar.
struct MetricDay {
  int32_t number = 0;  // consecutive days differ by 1
  int32_t year = 0;    // 0 without a year column
  int32_t doy = 0;
};

// NaN where a value is missing: no value in the day, a total below the coverage limit, no row
// in a window.
struct DayMetrics {
  int32_t values = 0;      // steps with a value (filled ones included)
  int32_t filled = 0;      // of them filled
  double total = 0;        // kg m-2 d-1 (= L m-2 d-1)
  double coverage = 0;     // values / steps of a day
  double filledShare = 0;  // filled / steps of a day; NaN without marks
  double mean = 0;         // in the output's unit
  double maximum = 0;
  double maximumClock = 0;  // minutes after midnight of the maximum's stamp
  double predawn = 0, midday = 0;
  double dtmax = 0;
  bool dtmaxJump = false;  // the run marked the day's dTmax off its neighbours (quality/dtmax_jump.h)
};

struct DailyMetrics {
  std::vector<MetricDay> days;    // every day from the first to the last row with a time
  std::vector<int> columns;       // 0-based
  std::vector<DayMetrics> cells;  // per column, then per day
  double intervalMinutes = 0;
  double stepsPerDay = 0;
  bool hasYear = false;
  bool hasMarks = false;
  bool fromRun = false;  // the dTmax came from a zero-flow run's table
  std::string unitLabel, method;
  std::string refusal;    // why no days were laid out (as DayAssignment's); empty when they were
  double unitFactor = 1;  // the output's unit (unitLabel) in g m-2 s-1
  const DayMetrics& at(std::size_t column, std::size_t day) const {
    return cells[column * days.size() + day];
  }
};

// The calendar of the metrics and each row's day in it (-1 for a row without a time).
// No day is laid out (`refusal` says why, naming the rows) when a row's date lies outside the
// years 1900 to 2200, or beyond any calendar, or when the days from the first to the last row
// would be more than ten for each row with a time: a damaged cell must not make millions of days.
struct DayAssignment {
  std::vector<MetricDay> days;
  std::vector<int32_t> dayOf;
  std::string refusal;
};
DayAssignment assignDays(const RowTimes& times, const DailyOptions& options);
// The refusal of assignDays alone: empty when the rows' days can be laid out.
std::string calendarRefusal(const RowTimes& times);

// The probe columns of the window: not marked "Do not convert", not a time column.
std::vector<int> metricColumns(const Series& ds, const TimeColumns& time);

// On the series' row times.
DailyMetrics dailyMetrics(const Series& data, const DailyOptions& options);
// The same on row times already taken.
DailyMetrics dailyMetrics(const Series& data, const RowTimes& times, const DailyOptions& options);

// kg m-2 d-1 of one step: value (in the output unit) x factor x interval seconds / 1000.
inline double stepWater(double value, double unitFactor, double intervalMinutes) {
  return value * unitFactor * intervalMinutes * 60 / 1000;
}

// A day's total from the sum of its `values` values: NaN without one, or below the coverage limit
// unless scaled up to the full day.
double dayTotal(double sum, int32_t values, double stepsPerDay, double intervalMinutes,
                const DailyOptions& o);

// "YYYY-MM-DD" and the normalised year and day of year of a metric day.
std::string dayDate(const MetricDay& day, bool hasYear);

// The label of a column, or its 1-based number when it has none.
std::string columnLabel(const Series& data, int col);

}  // namespace xylo
