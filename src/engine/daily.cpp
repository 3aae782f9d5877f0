/*
 * Condenses a converted series into one record per column and day. dailyMetrics drives it:
 * planRows places the rows once, through assignDays and its check calendarRefusal, and the plan is
 * then read by one columnMetrics task per column, each filling its own slice of the cells.
 * columnMetrics adds up the days' values in one pass over the rows, then turns the sums into
 * means, shares and, through dayTotal, the water total. When the calendar is refused there are no
 * days, so the result carries the refusal text and no cells.
 */
#include "engine/daily.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "core/parallel.h"

namespace xylo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isLeap(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Year and day of year `offset` days after (year, doy); without a year a year has 365 days.
MetricDay shiftedDay(const RowDay& from, int32_t number, bool hasYear) {
  // The day of year may leave its year here; the loops below bring it back. Day 364 of 2023 plus 3
  // days is 367, less 365 gives day 2 of 2024; day 0 of 2025 becomes day 366 of 2024.
  MetricDay d{number, from.year, from.doy + (number - from.number)};
  // With no year to roll over, the day of year runs on unwrapped, past 365 or below 1.
  if (!hasYear) return d;
  while (d.doy > (isLeap(d.year) ? 366 : 365)) d.doy -= isLeap(d.year++) ? 366 : 365;
  while (d.doy < 1) d.doy += isLeap(--d.year) ? 366 : 365;
  return d;
}

// A window whose start is later than its end runs over midnight: 1380 to 60 takes 23:00 to 01:00,
// both ends included.
bool inWindow(double clock, double start, double end) {
  return start <= end ? clock >= start && clock <= end : clock >= start || clock <= end;
}

// Per row: its day and whether it lies in the predawn (bit 1) and midday (bit 2) windows.
struct RowPlan {
  DayAssignment assignment;
  std::vector<uint8_t> windows;
};

RowPlan planRows(const RowTimes& times, const DailyOptions& o) {
  RowPlan plan;
  plan.assignment = assignDays(times, o);
  plan.windows.assign(times.clock.size(), 0);
  for (std::size_t r = 0; r < times.clock.size(); ++r) {
    const double c = times.clock[r];
    if (std::isnan(c)) continue;
    // The window test uses the stamp's own clock, without the shift for stampEnd and dayStart that
    // assignDays applies. A row in both windows gets 3.
    plan.windows[r] = uint8_t((inWindow(c, o.predawnStart, o.predawnEnd) ? 1 : 0) |
                              (inWindow(c, o.middayStart, o.middayEnd) ? 2 : 0));
  }
  return plan;
}

// The zero-flow run's dTmax of one column, and whether it was marked a jump, by day number.
std::unordered_map<int32_t, std::pair<double, bool>> runDtmax(const DailyTable& table, int col) {
  // Keyed by calendar number and not by index, as the run's table and the metrics may start on
  // different days. If a day occurs twice for the column, the later entry wins.
  std::unordered_map<int32_t, std::pair<double, bool>> byNumber;
  for (const DailyDtmax& d : table.rows)
    if (d.col == col && d.day >= 0 && std::size_t(d.day) < table.days.size())
      byNumber[table.days[std::size_t(d.day)].number] = {d.value, d.jump};
  return byNumber;
}

void columnMetrics(const Series& data, const RowTimes& times, const DailyOptions& o, const RowPlan& plan,
                   int col, const uint8_t* marks, double stepsPerDay, double interval, DayMetrics* out) {
  const std::size_t days = plan.assignment.days.size();
  const double* x = data.dataArray.column(kConverted, col);
  const double* base = data.dataArray.column(kBaseline, col);
  const double blank = double(data.blank);
  const int32_t* dayOf = plan.assignment.dayOf.data();
  const uint8_t* windows = plan.windows.data();
  struct Sums {
    double sum = 0, max = -std::numeric_limits<double>::infinity(), pd = 0, md = 0;
    double dtmax = -std::numeric_limits<double>::infinity();
    int32_t values = 0, filled = 0, pdN = 0, mdN = 0, maxRow = -1;
  };
  std::vector<Sums> sums(days);
  for (int32_t r = 0; r < data.lines; ++r) {
    const int32_t d = dayOf[r];
    const double v = x[r];
    // A row left out here counts nowhere: not in the coverage, the windows, the filled count or
    // the baseline maximum taken further down.
    if (d < 0 || v == blank || !std::isfinite(v)) continue;
    Sums& s = sums[std::size_t(d)];
    s.sum += v;
    ++s.values;
    if (marks && marks[r]) ++s.filled;
    // Strictly greater, so among equal maxima the earliest row gives the time.
    if (v > s.max) {
      s.max = v;
      s.maxRow = r;
    }
    const uint8_t w = windows[r];
    if (w & 1) {
      s.pd += v;
      ++s.pdN;
    }
    if (w & 2) {
      s.md += v;
      ++s.mdN;
    }
    if (base[r] != blank && base[r] > s.dtmax) s.dtmax = base[r];
  }
  std::unordered_map<int32_t, std::pair<double, bool>> fromRun;
  if (o.dtmax) fromRun = runDtmax(*o.dtmax, col);
  for (std::size_t d = 0; d < days; ++d) {
    const Sums& s = sums[d];
    DayMetrics& m = out[d];
    m.values = s.values;
    m.filled = s.filled;
    m.coverage = stepsPerDay > 0 ? double(s.values) / stepsPerDay : 0;
    m.filledShare = marks ? (stepsPerDay > 0 ? double(s.filled) / stepsPerDay : 0) : kNaN;
    m.total = dayTotal(s.sum, s.values, stepsPerDay, interval, o);
    m.mean = s.values > 0 ? s.sum / s.values : kNaN;
    m.maximum = s.values > 0 ? s.max : kNaN;
    m.maximumClock = s.maxRow >= 0 ? times.clock[std::size_t(s.maxRow)] : kNaN;
    m.predawn = s.pdN > 0 ? s.pd / s.pdN : kNaN;
    m.midday = s.mdN > 0 ? s.md / s.mdN : kNaN;
    // With a run's table, a day it lacks gets NaN; the baseline maximum gathered above does not
    // stand in for it.
    if (o.dtmax) {
      const auto it = fromRun.find(plan.assignment.days[d].number);
      m.dtmax = it == fromRun.end() ? kNaN : it->second.first;
      m.dtmaxJump = it != fromRun.end() && it->second.second;
    } else {
      m.dtmax = std::isfinite(s.dtmax) ? s.dtmax : kNaN;
    }
  }
}

constexpr int32_t kFirstDay1900 = -25567;  // 1900-01-01, days from 1970-01-01
constexpr int32_t kFirstDay2201 = 84371;   // 2201-01-01
constexpr int64_t kDaysPerRow = 10;
constexpr std::size_t kNamedRows = 5;

// "row 3", "rows 3 and 8", "rows 3, 8, 9, ..." (1-based), of `total` rows.
std::string rowsText(const std::vector<int32_t>& rows, std::size_t total) {
  std::string s = total == 1 ? "row " : "rows ";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // "and" appears only when all the rows are named: three of three read "rows 3, 8 and 9", three
    // of seven "rows 3, 8, 9, ...".
    if (i > 0) s += i + 1 == rows.size() && total == rows.size() ? " and " : ", ";
    s += std::to_string(int64_t(rows[i]) + 1);
  }
  if (total > rows.size()) s += ", ...";
  return s;
}

}  // namespace

// Tests in turn for dates beyond any calendar, years outside the range and days spread too thin;
// the first that applies gives the text. The year test needs a year column.
std::string calendarRefusal(const RowTimes& times) {
  const std::string lead = "No days can be laid out for these rows: ";
  if (!times.beyondCalendar.empty()) {
    const std::size_t n = times.beyondCalendar.size();
    const std::vector<int32_t> named(times.beyondCalendar.begin(),
                                     times.beyondCalendar.begin() + std::ptrdiff_t(std::min(n, kNamedRows)));
    return lead + rowsText(named, n) + (n == 1 ? " has" : " have") +
           " a year or day of year beyond any calendar.";
  }
  if (times.hasYear) {
    std::vector<int32_t> named;
    std::size_t outside = 0;
    const RowDay* first = nullptr;
    for (const RowDay& day : times.days) {
      if (day.number >= kFirstDay1900 && day.number < kFirstDay2201) continue;
      if (!first) first = &day;
      outside += std::size_t(day.last - day.first + 1);
      for (int32_t r = day.first; r <= day.last && named.size() < kNamedRows; ++r)
        if (times.dayOf[std::size_t(r)] >= 0) named.push_back(r);
    }
    if (first)
      return lead + rowsText(named, outside) + (outside == 1 ? " lies" : " lie") +
             " outside the years 1900 to 2200 (the first: year " + std::to_string(first->year) +
             ", day of year " + std::to_string(first->doy) + ").";
  }
  const RowDay* low = nullptr;
  const RowDay* high = nullptr;
  for (const RowDay& day : times.days) {
    if (!low || day.number < low->number) low = &day;
    if (!high || day.number > high->number) high = &day;
  }
  const int64_t timed =
      std::count_if(times.dayOf.begin(), times.dayOf.end(), [](int32_t d) { return d >= 0; });
  if (!low) return {};
  // Taken in 64 bits, as the difference of two far-apart 32-bit day numbers could overflow. Two
  // timed rows allow a span of 20 days: numbers 0 and 19 pass, 0 and 20 give 21 and are refused as
  // 20 days apart.
  const int64_t span = int64_t(high->number) - low->number + 1;
  if (span <= kDaysPerRow * timed) return {};
  const std::vector<int32_t> ends = low->first < high->first ? std::vector<int32_t>{low->first, high->first}
                                                             : std::vector<int32_t>{high->first, low->first};
  return lead + rowsText(ends, 2) + " lie " + std::to_string(span - 1) +
         " days apart: more than ten days for each of the " + std::to_string(timed) + " rows with a time.";
}

DayAssignment assignDays(const RowTimes& times, const DailyOptions& o) {
  DayAssignment a;
  a.dayOf.assign(times.clock.size(), -1);
  // Must come before the days are laid out, since the list below gets an entry for each day
  // between the first and the last. On a refusal all rows stay at -1.
  a.refusal = calendarRefusal(times);
  if (!a.refusal.empty()) return a;
  const double shift = (o.stampEnd ? times.intervalMinutes : 0) + o.dayStart;
  std::vector<int32_t> number(times.clock.size(), 0);
  int32_t first = std::numeric_limits<int32_t>::max(), last = std::numeric_limits<int32_t>::min();
  for (std::size_t r = 0; r < times.clock.size(); ++r) {
    const int32_t day = times.dayOf[r];
    if (day < 0) continue;
    const double start = times.clock[r] - shift;  // minutes of the interval's start after the day's start
    // floor, as the start can be negative and must then fall to the day before. With 30-minute
    // stamps at the interval's end and dayStart 0, a row at 00:00 starts at -30, and floor(-30 /
    // 1440) is -1; rounding toward zero would leave it on the new day.
    const int32_t n = times.days[std::size_t(day)].number + int32_t(std::floor(start / 1440));
    number[r] = n;
    first = std::min(first, n);
    last = std::max(last, n);
  }
  if (times.days.empty() || first > last) return a;
  const RowDay& reference = times.days.front();
  a.days.reserve(std::size_t(last - first + 1));
  // Days without rows get an entry too, so a day's index is its number less the first one, which
  // the loop below relies on.
  for (int32_t n = first; n <= last; ++n) a.days.push_back(shiftedDay(reference, n, times.hasYear));
  for (std::size_t r = 0; r < times.clock.size(); ++r)
    if (times.dayOf[r] >= 0) a.dayOf[r] = number[r] - first;
  return a;
}

double dayTotal(double sum, int32_t values, double stepsPerDay, double intervalMinutes,
                const DailyOptions& o) {
  if (values <= 0) return kNaN;
  const double total = stepWater(sum, o.unitFactor, intervalMinutes);
  const double coverage = stepsPerDay > 0 ? double(values) / stepsPerDay : 0;
  // A day exactly at the limit keeps its total, whatever the rounding of the share.
  if (coverage + 1e-9 >= o.coverageLimit) return total;
  // With 48 steps a day and a limit of 0.9, 43 values cover 0.896: the total is NaN, or with
  // scaleToFull multiplied by 48 / 43. 44 values cover 0.917 and are returned unscaled above.
  return o.scaleToFull ? total * stepsPerDay / double(values) : kNaN;
}

DailyMetrics dailyMetrics(const Series& data, const DailyOptions& options) {
  return dailyMetrics(data, data.times, options);
}

DailyMetrics dailyMetrics(const Series& data, const RowTimes& given, const DailyOptions& o) {
  // Times made for another table count as none: no day is summed on rows they do not describe.
  const RowTimes none{std::vector<double>(std::size_t(std::max(data.lines, 0)), kNaN),
                      std::vector<int32_t>(std::size_t(std::max(data.lines, 0)), -1),
                      {},
                      0,
                      false,
                      {}};
  const RowTimes& times = timesCover(given, data.lines) ? given : none;
  DailyMetrics m;
  m.unitLabel = o.unitLabel;
  m.unitFactor = o.unitFactor;
  m.method = o.dtmax ? o.method : (o.method.empty() ? "baseline" : o.method);
  m.fromRun = o.dtmax != nullptr;
  m.hasYear = times.hasYear;
  m.intervalMinutes = times.intervalMinutes;
  m.stepsPerDay = times.intervalMinutes > 0 ? 1440 / times.intervalMinutes : 0;
  m.columns = o.columns;
  if (m.columns.empty() && data.hasData()) {
    for (int c = 0; c < data.columns; ++c)
      if (!o.time.holds(c)) m.columns.push_back(c);
  }
  std::erase_if(m.columns, [&](int c) { return !data.dataArray.contains(c, 0); });
  const RowPlan plan = planRows(times, o);
  m.days = plan.assignment.days;
  m.refusal = plan.assignment.refusal;
  // Sized before the tasks start, because each holds a pointer into it. A column's days lie
  // together: with 3 days the third column starts at cell 6.
  m.cells.resize(m.columns.size() * m.days.size());
  for (const uint8_t* marks : o.filledMarks) m.hasMarks = m.hasMarks || marks != nullptr;
  parallelFor(m.columns.size(), [&](std::size_t i) {
    const uint8_t* marks = i < o.filledMarks.size() ? o.filledMarks[i] : nullptr;
    columnMetrics(data, times, o, plan, m.columns[i], marks, m.stepsPerDay, m.intervalMinutes,
                  m.cells.data() + i * m.days.size());
  });
  return m;
}

// The default list in dailyMetrics leaves out just the time columns, while this one drops
// parameter columns as well. An empty result passed on as DailyOptions::columns selects that
// default.
std::vector<int> metricColumns(const Series& ds, const TimeColumns& time) {
  std::vector<int> cols;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c) && !time.holds(c)) cols.push_back(c);
  return cols;
}

std::string dayDate(const MetricDay& day, bool hasYear) {
  return hasYear ? calendarDate(day.year, day.doy) : std::string();
}

// The label list may be shorter than the columns; a column past its end is named by its number, so
// column 0 becomes "1".
std::string columnLabel(const Series& data, int col) {
  const std::string label = std::size_t(col) < data.labels.size() ? data.labels[std::size_t(col)] : "";
  return label.empty() ? std::to_string(col + 1) : label;
}

}  // namespace xylo
