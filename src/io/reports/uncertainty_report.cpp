#include "io/reports/uncertainty_report.h"

#include <cstdio>

#include "core/csv_field.h"
#include "io/reports/daily_report.h"

namespace xylo {
namespace {

std::string rangeText(const DrawRange& r) {
  char text[64];
  if (r.fixed())
    std::snprintf(text, sizeof text, "%.6g", r.low);
  else
    std::snprintf(text, sizeof text, "%.6g-%.6g", r.low, r.high);
  return text;
}

}  // namespace

std::string uncertaintyCsv(const UncertaintyResult& r, const UncertaintyOptions& o, const Series& data) {
  std::string methods;
  for (ZeroFlowMethod m : o.methods) {
    if (!methods.empty()) methods += '|';
    methods += methodName(m);
  }
  std::string out = "# seed " + std::to_string(r.seed) + ", runs " + std::to_string(r.runs) + ", methods " +
                    methods + ", pd window end " + rangeText(o.pdWindowEnd) + " min, ed radiation limit " +
                    rangeText(o.edSrLimit) + ", ed VPD limit " + rangeText(o.edVpdLimit) + ", ed CV limit " +
                    rangeText(o.edCvLimit) + " %, days " + rangeText(o.days) + ", a " + rangeText(o.a) +
                    ", b " + rangeText(o.b) + ", lull VPD limit " + rangeText(o.lullVpdLimit) + "\n";
  std::string second = ",,";
  out += "date,year,doy";
  for (int col : r.columns) {
    const std::string label = columnLabel(data, col);
    for (const char* name : {" median", " q05", " q95"}) {
      out += ',' + csvField(label + name);
      second += ",kg m-2 d-1";
    }
  }
  out += '\n' + second + '\n';
  const std::size_t days = r.days.size();
  for (std::size_t d = 0; d < days; ++d) {
    const MetricDay& day = r.days[d];
    out += dayDate(day, r.hasYear) + ',' + (r.hasYear ? std::to_string(day.year) : std::string()) + ',' +
           std::to_string(day.doy);
    for (std::size_t i = 0; i < r.columns.size(); ++i)
      out += ',' + csvNumber(r.median[i * days + d]) + ',' + csvNumber(r.q05[i * days + d]) + ',' +
             csvNumber(r.q95[i * days + d]);
    out += '\n';
  }
  out += "\nprobe,factor,share of the period total's variance\n";
  for (std::size_t i = 0; i < r.columns.size(); ++i)
    for (int f = 0; f < kDrawnFactors; ++f)
      out += csvField(columnLabel(data, r.columns[i])) + ',' + factorName(DrawnFactor(f)) + ',' +
             csvNumber(r.shares[i * kDrawnFactors + std::size_t(f)]) + '\n';
  return out;
}

}  // namespace xylo
