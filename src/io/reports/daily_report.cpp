/*
 * Turns the daily metrics into CSV text held in one string. Two header lines grow side by side,
 * names in one and units in the other, and then each day adds a row that walks the columns in the
 * same order. A number or clock time that is not finite becomes an empty field.
 */
#include "io/reports/daily_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/csv_field.h"

namespace xylo {

std::string csvNumber(double v) {
  if (!std::isfinite(v)) return {};
  char text[64];
  // to_chars ignores the locale, so the decimal mark stays a point and cannot split the field.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

namespace {

std::string clockText(double minutes) {
  if (!std::isfinite(minutes)) return {};
  // The small addition keeps a time just below a whole minute from dropping back one:
  // 719.9999999999 gives 12:00, not 11:59. 1440 wraps to 00:00.
  const int m = int(std::floor(minutes + 1e-9));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", (m / 60) % 24, m % 60);
  return text;
}

}  // namespace

std::string dailyMetricsCsv(const DailyMetrics& metrics, const Series& data) {
  // Names, units and the values written per day must keep one order, as nothing but position ties
  // them together.
  static constexpr const char* kNames[] = {"total",    "coverage", "filled", "mean",  "max",
                                           "max time", "predawn",  "midday", "dTmax", "method"};
  const std::string& u = metrics.unitLabel;
  const std::string units[] = {"kg m-2 d-1", "fraction", "fraction", u, u, "HH:MM", u, u, "", ""};
  std::string out = "date,year,doy";
  std::string second = ",,";
  for (int col : metrics.columns) {
    const std::string label = columnLabel(data, col);
    for (std::size_t k = 0; k < std::size(kNames); ++k) {
      out += ',' + csvField(label + ' ' + kNames[k]);
      second += ',' + csvField(units[k]);
    }
    // A zero-flow run's table marks the days whose dTmax jumps off the days around them.
    if (metrics.fromRun) {
      out += ',' + csvField(label + " dTmax jump");
      second += ',';
    }
  }
  out += '\n' + second + '\n';
  for (std::size_t d = 0; d < metrics.days.size(); ++d) {
    const MetricDay& day = metrics.days[d];
    out += dayDate(day, metrics.hasYear) + ',' +
           (metrics.hasYear ? std::to_string(day.year) : std::string()) + ',' + std::to_string(day.doy);
    for (std::size_t c = 0; c < metrics.columns.size(); ++c) {
      const DayMetrics& m = metrics.at(c, d);
      for (double v : {m.total, m.coverage, m.filledShare, m.mean, m.maximum}) out += ',' + csvNumber(v);
      out += ',' + clockText(m.maximumClock);
      for (double v : {m.predawn, m.midday, m.dtmax}) out += ',' + csvNumber(v);
      out += ',' + csvField(metrics.method);
      // Uses the same condition as the header, or the rows would not line up with it.
      if (metrics.fromRun) out += m.dtmaxJump ? ",1" : ",0";
    }
    out += '\n';
  }
  return out;
}

}  // namespace xylo
