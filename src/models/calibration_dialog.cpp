/*
 * Turns calibration experiments, a column's readings and typed probe dimensions into what a
 * calibration dialog shows: table rows, a sampled plot, sapwood shares, a range warning and a list
 * of kept files. A sapwood share corrects K, and columnKRange uses it to find the K range that
 * calibrationPlot needs, so that the K axis covers the column as well as the experiments. Failures
 * come back as values: an unset share with a message, an empty optional or a pair of zeros. The
 * list of kept files lives in the settings as one text, which is read and rewritten whole.
 */
#include "models/calibration_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/calibration_conversion.h"
#include "engine/daily.h"
#include "engine/heartwood.h"
#include "io/reports/probe_table.h"
#include "pipeline/calibration_step.h"

namespace xylo {

namespace {

// %g drops trailing zeros and turns to an exponent below 0.0001 and from 10000 up: 0.011899 reads
// "0.0119" and 12345 reads "1.234e+04" or its neighbour by rounding.
std::string significant(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

// The whole text must be one finite number. from_chars skips no leading space and ignores the
// locale, and the check of `end` refuses anything left over, so "30 mm" and "3,5" both fail; "inf"
// parses but is refused as not finite.
bool numberOf(const std::string& text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

std::vector<std::vector<std::string>> calibrationRows(const std::vector<CalibrationExperiment>& table) {
  std::vector<std::vector<std::string>> rows;
  for (const CalibrationExperiment& e : table)
    rows.push_back({e.study, e.species, e.wood, std::to_string(e.fit.n), significant(e.fit.curve.a),
                    significant(e.fit.curve.b)});
  return rows;
}

CalibrationPlot calibrationPlot(const std::vector<const CalibrationExperiment*>& experiments,
                                const CombinedCalibration& combined, std::pair<double, double> columnK,
                                int samples) {
  CalibrationPlot plot;
  plot.columnKLow = columnK.first;
  plot.columnKHigh = columnK.second;
  // Starting from at least 0 keeps a column without K, or with negative K only, from setting the
  // axis.
  double kMax = std::max(columnK.second, 0.0);
  for (const CalibrationExperiment* e : experiments)
    for (std::size_t i = 0; i < e->k.size(); ++i) {
      plot.points.emplace_back(e->k[i], e->sfd[i]);
      kMax = std::max(kMax, e->k[i]);
    }
  // With no positive K the axis still gets a length, or the samples below would all fall on K = 0.
  plot.kMax = kMax > 0 ? kMax : 1;
  double fluxMax = 0;
  for (const PlotPoint& p : plot.points) fluxMax = std::max(fluxMax, p.second);
  // Both ends are sampled, which gives samples + 1 points: kMax 2 with 100 samples steps by 0.02.
  // `samples` is a divisor and must be at least 1.
  for (int s = 0; s <= samples; ++s) {
    const double k = plot.kMax * double(s) / double(samples);
    double low = 0, high = 0;
    combined.band(k, low, high);
    plot.mean.emplace_back(k, combined.mean(k));
    plot.low.emplace_back(k, low);
    plot.high.emplace_back(k, high);
    // Points, band and mean set the flux axis; the single curves sampled below take no part in it.
    fluxMax = std::max(fluxMax, std::max(high, plot.mean.back().second));
  }
  for (const PowerCurve& c : combined.curves) {
    std::vector<PlotPoint> line;
    for (int s = 0; s <= samples; ++s) {
      const double k = plot.kMax * double(s) / double(samples);
      line.emplace_back(k, c.at(k));
    }
    plot.curves.push_back(std::move(line));
  }
  plot.fluxMax = fluxMax > 0 ? fluxMax : 1;
  return plot;
}

std::pair<double, double> columnKRange(const Series& ds, int col, double share) {
  if (!ds.dataArray.contains(col, 0)) return {0, 0};
  const double* x = ds.dataArray.column(kUnconverted, col);
  const double* b = ds.dataArray.column(kBaseline, col);
  const double blank = double(ds.blank);
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (int32_t r = 0; r < ds.lines; ++r) {
    // The blank number would pass for a reading in calibrationK, so a row counts only where both
    // the reading and its baseline are present.
    if (x[r] == blank || b[r] == blank) continue;
    const double k = calibrationK(x[r], b[r], share);
    if (std::isnan(k)) continue;
    low = std::min(low, k);
    high = std::max(high, k);
  }
  // Without a usable row low is still infinity and high minus infinity, which gives the 0, 0 for
  // no K. A single usable row gives low == high and counts as a range.
  return high >= low ? std::pair{low, high} : std::pair{0.0, 0.0};
}

ShareCheck sapwoodShareOfFields(const std::string& lengthText, const std::string& sapwoodText) {
  ShareCheck check;
  double length = 0, sapwood = 0;
  if (!numberOf(lengthText, length) || !(length > 0)) {
    check.message = "The probe length must be a number of mm above 0.";
    return check;
  }
  // Has to come before the number check, which refuses empty text. The probe length is checked
  // earlier still, so a bad length is refused even when no correction is asked for.
  if (sapwoodText.empty()) {
    check.share = 1;
    return check;
  }
  if (!numberOf(sapwoodText, sapwood) || !(sapwood > 0)) {
    check.message = "The sapwood in reach must be a number of mm above 0, or empty.";
    return check;
  }
  check.share = sapwoodShareOf(length, sapwood);
  return check;
}

std::vector<int> calibrationColumns(const Workspace& ds, bool all) {
  auto probe = [&](int c) {
    return ds.dataArray.contains(c, 0) && !ds.isParameterColumn(c) && !ds.timeColumns.holds(c);
  };
  std::vector<int> columns;
  if (!all) {
    if (probe(ds.curCol)) columns.push_back(ds.curCol);
    return columns;
  }
  for (int c = 0; c < ds.columns; ++c)
    if (probe(c)) columns.push_back(c);
  return columns;
}

std::optional<ProbeTable> probeTableBeside(const Workspace& ds) {
  if (ds.fileName.empty()) return std::nullopt;
  std::ifstream in(probesSidecarPath(ds.fileName), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  ProbesRead read = readProbes(text.str());
  if (!read.ok) return std::nullopt;
  return std::move(read.table);
}

std::vector<double> sapwoodShares(const Workspace& ds, const std::vector<int>& columns, double typed,
                                  const std::optional<ProbeTable>& probes) {
  std::vector<double> shares;
  for (int c : columns) {
    // One share is pushed for each column, so the result runs parallel to `columns`. A column
    // without an entry, or with NaN for its sapwood in reach, takes the typed share.
    const ProbeEntry* entry = probes ? probeOfColumn(*probes, ds, c) : nullptr;
    shares.push_back(entry && !std::isnan(entry->sapwoodInReachMm) ? sapwoodShareOf(*entry) : typed);
  }
  return shares;
}

std::string beyondRangeText(const Series& ds, const CalibrationConversion& conversion,
                            const CombinedCalibration& calibration) {
  std::string text;
  char line[256];
  for (std::size_t i = 0; i < conversion.columns.size(); ++i) {
    if (conversion.beyond[i] == 0) continue;
    // With 25 of 1000 steps beyond the range the line ends in "2.5 % of its 1000 steps".
    std::snprintf(line, sizeof line, "%s: %.3g %% of its %lld steps\n",
                  columnLabel(ds, conversion.columns[i]).c_str(),
                  100.0 * double(conversion.beyond[i]) / double(conversion.steps[i]),
                  static_cast<long long>(conversion.steps[i]));
    text += line;
  }
  if (text.empty()) return text;
  // The heading is made last because it is wanted only when some column has a line; `line` can be
  // used again as `text` holds its own copies.
  std::snprintf(line, sizeof line, "K goes beyond the calibrations' points (K up to %.4g) in\n",
                calibration.kHigh);
  return line + text;
}

std::vector<std::string> keptCalibrationFiles(const Settings& settings) {
  std::vector<std::string> paths;
  std::istringstream lines(settings.read(kCalibrationFilesKey, ""));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::find(paths.begin(), paths.end(), line) == paths.end()) paths.push_back(line);
  return paths;
}

void keepCalibrationFile(Settings& settings, const std::string& path) {
  std::vector<std::string> paths = keptCalibrationFiles(settings);
  // Paths are compared character by character, so two spellings of one file are kept as two
  // entries.
  if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) return;
  paths.push_back(path);
  std::string text;
  for (const std::string& p : paths) text += p + "\n";
  settings.save(kCalibrationFilesKey, text);
}

CalibrationTable readCalibrationFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    CalibrationTable t;
    t.message = "The calibration file " + path + " cannot be read.";
    return t;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The unit is worked out from the same text before the fit, which takes it as an argument.
  return readUserCalibration(text.str(), pipeline::userCalibrationUnit(text.str()), path);
}

}  // namespace xylo
