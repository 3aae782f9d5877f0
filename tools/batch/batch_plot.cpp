/*
 * Turns the --plot options into a figure request and draws that request to a file. PlotStep::check
 * builds the request with plotRequest, which leaves the row range to plotRows, and keeps it in
 * request_; write draws from the kept request, so it needs a successful check before it. Reasons
 * of refusal travel as text, an empty text meaning success. A build without XYLOTRACE_PLOT refuses
 * in plotRequest, so check fails before anything is drawn.
 */
#include "batch_plot.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "batch_import.h"
#include "view/time_axis.h"

#ifdef XYLOTRACE_PLOT
#include "app/figure/headless_figure.h"
#endif

namespace xylo::batch {

namespace {

// The number must fill the whole text: an empty text, "12a", " 12" or a value beyond 64 bits gives
// nothing. A minus sign is read, so "-5" gives -5 and a lower bound is the caller's matter.
std::optional<int64_t> wholeNumber(std::string_view s) {
  int64_t v = 0;
  if (s.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool isLeap(int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// "YYYY-MM-DD" as year * 1000 + day of year.
std::optional<int64_t> calendarKey(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  const auto y = wholeNumber(s.substr(0, 4)), m = wholeNumber(s.substr(5, 2)),
             d = wholeNumber(s.substr(8, 2));
  // The month has to be in range before it indexes kDays below.
  if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (*d > kDays[*m - 1] + (*m == 2 && isLeap(*y) ? 1 : 0)) return std::nullopt;
  int64_t doy = *d;
  // Adds the full months before this one: 2014-06-01 is 1 + 31 + 28 + 31 + 30 + 31 = 152, so its
  // key is 2014152. A day of year stays below 1000, so keys compare in date order across years.
  for (int i = 0; i < *m - 1; ++i) doy += kDays[i] + (i == 1 && isLeap(*y) ? 1 : 0);
  return *y * 1000 + doy;
}

}  // namespace

std::optional<std::pair<int32_t, int32_t>> plotRows(const Series& ds, const std::string& text,
                                                    std::string& error) {
  const std::string quoted = "--plot-rows " + text;
  // Looked for before a dash, since calendar dates contain dashes too.
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) {
    const std::size_t dash = text.find('-');
    const auto from =
        dash == std::string::npos ? std::nullopt : wholeNumber(std::string_view(text).substr(0, dash));
    const auto to =
        dash == std::string::npos ? std::nullopt : wholeNumber(std::string_view(text).substr(dash + 1));
    if (!from || !to || *from < 1 || *to < *from) {
      error = quoted + ": give rows FROM-TO (1-based, FROM not after TO) or days FIRST..LAST";
      return std::nullopt;
    }
    // Also keeps both numbers small enough for the 32-bit row indices returned below.
    if (*to > ds.lines) {
      error = quoted + " lies beyond the " + std::to_string(ds.lines) + " rows of the file";
      return std::nullopt;
    }
    return std::pair(int32_t(*from - 1), int32_t(*to - 1));
  }
  const std::string_view a = std::string_view(text).substr(0, dots),
                         b = std::string_view(text).substr(dots + 2);
  if (!hasRowTimes(ds)) {
    error = quoted + " names days, but the file has no date and time columns";
    return std::nullopt;
  }
  // A dash on either side makes both sides calendar days, so a mix such as 152..2014-06-07 is
  // refused.
  const bool calendar = a.find('-') != std::string_view::npos || b.find('-') != std::string_view::npos;
  std::optional<int64_t> first = calendar ? calendarKey(a) : wholeNumber(a);
  std::optional<int64_t> last = calendar ? calendarKey(b) : wholeNumber(b);
  if (!first || !last || *last < *first) {
    error = quoted + ": give days FIRST..LAST as days of year (152..158) or dates (2014-06-01..2014-06-07)";
    return std::nullopt;
  }
  if (calendar && !ds.times.hasYear) {
    error = quoted + " names calendar days, but the file has no column labelled Year";
    return std::nullopt;
  }
  int32_t from = -1, to = -1;
  // Takes the span from the first to the last matching row, not just the matches: in a file of two
  // full years, 152..158 runs from day 152 of the first to day 158 of the second. Rows without a
  // stamp cannot set either end.
  for (int32_t r = 0; r < ds.lines; ++r) {
    const auto s = rowStamp(ds, r);
    if (!s) continue;
    const int64_t key = calendar ? int64_t(s->year) * 1000 + s->doy : s->doy;
    if (key < *first || key > *last) continue;
    if (from < 0) from = r;
    to = r;
  }
  if (from < 0) {
    error = "no rows of the file fall in " + quoted;
    return std::nullopt;
  }
  return std::pair(from, to);
}

std::optional<FigureRequest> plotRequest(const Series& ds, const BatchOptions& o, std::string& error) {
#ifndef XYLOTRACE_PLOT
  error = "this xylotrace-batch was built without Qt and cannot draw figures";
  return std::nullopt;
#endif
  const int dateCol = ds.timeColumns.dateCol, timeCol = ds.timeColumns.timeCol;
  int top = -1, bottom = -1;
  if (o.plotColumns) {
    top = o.plotColumns->first - 1;
    bottom = o.plotColumns->second - 1;
    if (top >= ds.columns || bottom >= ds.columns) {
      error = "--plot-columns " + std::to_string(o.plotColumns->first) + "," +
              std::to_string(o.plotColumns->second) + ": the file has " + std::to_string(ds.columns) +
              " columns";
      return std::nullopt;
    }
  } else {
    // By default the upper chart takes the first column that is neither parameter, date nor time,
    // the lower one the first such parameter column. With no parameter column the lower chart
    // repeats the upper one's.
    for (int c = 0; c < ds.columns && top < 0; ++c)
      if (!ds.isParameterColumn(c) && c != dateCol && c != timeCol) top = c;
    for (int c = 0; c < ds.columns && bottom < 0; ++c)
      if (ds.isParameterColumn(c) && c != dateCol && c != timeCol) bottom = c;
    if (top < 0) top = 0;
    if (bottom < 0) bottom = top;
  }
  int32_t first = 0, last = ds.lines - 1;
  if (o.plotRows) {
    const auto rows = plotRows(ds, *o.plotRows, error);
    if (!rows) return std::nullopt;
    std::tie(first, last) = *rows;
  }
  // The result where the run made one, else the readings.
  bool converted = false;
  // One converted value within the chosen rows is enough; values outside them do not count.
  const double* out = ds.dataArray.column(kConverted, top);
  for (int32_t r = first; r <= last && !converted; ++r) converted = !ds.isBlank(out[r]);
  // The clock the import read the times on: its shift, or local solar time.
  ClockBasis clock;
  if (o.import) {
    const ImportOptions io = importOptionsFrom(o, ds.blank);
    clock.shiftMinutes = io.shiftMinutes;
    clock.solarTime = o.longitude && o.utcOffset;
  }
  FigureRequest f = columnsFigure(ds, top, converted ? kConverted : kUnconverted, bottom, first, last, clock);
  f.width = float(o.plotWidthMm * kPointsPerMm);
  f.height = float(o.plotHeightMm * kPointsPerMm);
  if (!converted && ds.automaticMode) f.sensor = ds.points.sensorOf(top);
  return f;
}

std::string writePlot(const Series& ds, const BatchOptions& o, const FigureRequest& request) {
#ifdef XYLOTRACE_PLOT
  DrawList list;
  figurePrimitives(ds, request, figureLayout(ds, request), list);
  return app::writeFigureFile(list, o.plotWidthMm, o.plotHeightMm, 300, *o.plot);
#else
  (void)ds;
  (void)o;
  (void)request;
  return "built without Qt";
#endif
}

// Each check replaces the kept request; a refusal leaves it empty, so a later write cannot draw an
// older one.
std::string PlotStep::check(const Series& series) {
  std::string refusal;
  request_ = plotRequest(series, options_, refusal);
  return request_ ? std::string() : refusal;
}

std::string PlotStep::write(const Series& series) {
  return request_ ? writePlot(series, options_, *request_) : std::string("no figure");
}

}  // namespace xylo::batch
