/*
 * Writes the outcome of an uncertainty run as CSV. The summary is one text in several parts: a '#'
 * line of settings, the daily median and quantiles, the variance shares per factor and, where
 * there are any, the total-order indices, with a blank line before each of the last two tables.
 * The second function writes the spread per time step as a table of its own. The result arrays are
 * flat, one block per column, so an index is the column times the block's length plus the place
 * within it.
 */
#include "io/reports/uncertainty_report.h"

#include <cmath>
#include <cstdio>

#include "core/csv_field.h"
#include "io/reports/daily_report.h"

namespace xylo {
namespace {

std::string rangeText(const DrawRange& r) {
  char text[64];
  // A fixed range is written as one number, which tells it apart from a drawn one in the settings
  // line.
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
    // Commas already separate the settings, so the methods are joined by a bar.
    if (!methods.empty()) methods += '|';
    methods += methodName(m);
  }
  std::string out = "# seed " + std::to_string(r.seed) + ", runs " + std::to_string(r.runs) + ", methods " +
                    methods + ", pd window end " + rangeText(o.pdWindowEnd) + " min, ed radiation limit " +
                    rangeText(o.edSrLimit) + ", ed VPD limit " + rangeText(o.edVpdLimit) + ", ed CV limit " +
                    rangeText(o.edCvLimit) + " %, days " + rangeText(o.days) + ", a " + rangeText(o.a) +
                    ", b " + rangeText(o.b) + ", lull VPD limit " + rangeText(o.lullVpdLimit);
  // The calibration, the sapwood depth and the sampling scheme are named only when they are in
  // use.
  if (o.drawCalibration) {
    const CurveSpread& c = o.calibrationSpread;
    char text[256];
    std::snprintf(
        text, sizeof text,
        ", calibration drawn from %d curves: ln a %.6g sd %.6g, b %.6g sd %.6g, correlation %.6g, a x "
        "%.6g",
        c.n, c.meanLogA, c.sdLogA(), c.meanB, c.sdB(), c.correlation(), o.calibrationScale);
    out += text;
  }
  if (o.sapwoodSdMm > 0) out += ", sapwood depth sd " + rangeText({o.sapwoodSdMm, o.sapwoodSdMm}) + " mm";
  if (o.latinHypercube) out += ", Latin hypercube";
  out += "\n";
  // Leaves the units empty below date, year and doy; each later field brings its own comma.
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
  // The block length of the daily arrays: with 10 days, column 2 on day 3 is at 23, counted from
  // 0.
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
  // Factors from kZeroFlowAndEquationFactors on are listed only when the sapwood depth has a
  // spread. The shares take up kDrawnFactors places per column either way, so the index must not
  // shrink with the list.
  for (std::size_t i = 0; i < r.columns.size(); ++i)
    for (int f = 0; f < kDrawnFactors; ++f)
      if (f < kZeroFlowAndEquationFactors || o.sapwoodSdMm > 0)
        out += csvField(columnLabel(data, r.columns[i])) + ',' + factorName(DrawnFactor(f)) + ',' +
               csvNumber(r.shares[i * kDrawnFactors + std::size_t(f)]) + '\n';
  // An empty totalPeriod drops this table together with its header.
  if (!r.totalPeriod.empty()) {
    out +=
        "\nprobe,factor,total-order index of the period total,2.5 %,97.5 %,total-order index of the mean "
        "daily "
        "total,2.5 %,97.5 %\n";
    for (std::size_t i = 0; i < r.columns.size(); ++i)
      for (std::size_t f = 0; f < std::size_t(kDrawnFactors); ++f) {
        const std::size_t k = i * kDrawnFactors + f;
        // A factor is skipped only when both indices are missing; if just one is, it becomes an
        // empty field.
        if (std::isnan(r.totalPeriod[k]) && std::isnan(r.totalDaily[k])) continue;
        out += csvField(columnLabel(data, r.columns[i])) + ',' + factorName(DrawnFactor(f)) + ',' +
               csvNumber(r.totalPeriod[k]) + ',' + csvNumber(r.totalPeriodLow[k]) + ',' +
               csvNumber(r.totalPeriodHigh[k]) + ',' + csvNumber(r.totalDaily[k]) + ',' +
               csvNumber(r.totalDailyLow[k]) + ',' + csvNumber(r.totalDailyHigh[k]) + '\n';
      }
  }
  return out;
}

std::string uncertaintyStepsCsv(const UncertaintyResult& r, const Series& data) {
  std::string out = "time";
  for (int col : r.columns) {
    const std::string label = columnLabel(data, col);
    for (const char* name : {" mean", " sd", " 2.5%", " 97.5%"}) out += ',' + csvField(label + name);
  }
  out += '\n';
  const std::size_t rows = std::size_t(data.lines);
  // Without a mean for each column and row, the text ends after its header. Only the means are
  // measured; the other three arrays are read at the same positions and must have the same length.
  if (r.stepMean.size() != r.columns.size() * rows) return out;
  char text[32];
  for (std::size_t row = 0; row < rows; ++row) {
    // Where the times do not cover the rows, a 1-based row number takes their place.
    out += timesCover(data.times, data.lines) ? rowTimeText(data.times, int32_t(row))
                                              : "row " + std::to_string(row + 1);
    for (std::size_t i = 0; i < r.columns.size(); ++i)
      for (const std::vector<float>* v : {&r.stepMean, &r.stepSd, &r.stepLow, &r.stepHigh}) {
        const float x = (*v)[i * rows + row];
        out += ',';
        // The comma is already written, so a missing value leaves an empty field and the later
        // ones keep their columns.
        if (!std::isnan(x)) {
          std::snprintf(text, sizeof text, "%.6g", double(x));
          out += text;
        }
      }
    out += '\n';
  }
  return out;
}

}  // namespace xylo
