#include "pipeline/calibration_step.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/equation.h"
#include "engine/heartwood.h"
#include "engine/uncertainty.h"
#include "engine/units.h"
#include "pipeline/run.h"
#include "pipeline/steps.h"

namespace xylo::pipeline {

namespace {

bool readText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

std::string numberText(double v, const char* format = "%.6g") {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

}  // namespace

double userCalibrationUnit(const std::string& text) {
  std::string header = text.substr(0, text.find('\n'));
  if (!header.empty() && header.back() == '\r') header.pop_back();
  // The unit is the bracketed part of the header, or else its last field.
  std::string unit;
  for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    const auto from = header.find(open);
    const auto to = from == std::string::npos ? from : header.find(close, from);
    if (unit.empty() && to != std::string::npos) unit = header.substr(from + 1, to - from - 1);
  }
  if (unit.empty()) {
    const auto cut = header.find_last_of(",;\t");
    unit = cut == std::string::npos ? std::string() : header.substr(cut + 1);
  }
  while (!unit.empty() && unit.front() == ' ') unit.erase(unit.begin());
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  // A number there is a reading of a file without a header, not a factor.
  char* end = nullptr;
  std::strtod(unit.c_str(), &end);
  if (unit.empty() || end != unit.c_str()) return 1;
  const auto chosen = unitFromText(unit);
  return chosen ? chosen->factor / kCm3PerCm2PerHour : 1.0;
}

ChosenCalibrations chooseCalibrations(const std::vector<CalibrationChoice>& choices) {
  ChosenCalibrations chosen;
  const std::vector<CalibrationExperiment>& database = calibrationDatabase();
  std::vector<std::vector<const CalibrationExperiment*>> fromDatabase;
  std::vector<int> fileIndex;
  chosen.fromFiles.reserve(choices.size());
  for (const CalibrationChoice& c : choices) {
    if (!chosen.description.empty()) chosen.description += '+';
    chosen.description += c.text();
    if (c.kind != CalibrationChoice::Kind::File) {
      auto picked = selectExperiments(database, c);
      if (picked.empty()) {
        chosen.message = "--calibration " + c.text() + " selects none of the " +
                         std::to_string(database.size()) + " calibration experiments";
        return chosen;
      }
      fromDatabase.push_back(std::move(picked));
      fileIndex.push_back(-1);
      continue;
    }
    std::string text;
    if (!readText(c.name, text)) {
      chosen.message = "the calibration file " + c.name + " cannot be read";
      return chosen;
    }
    CalibrationTable table = readUserCalibration(text, userCalibrationUnit(text), c.name);
    if (!table.ok) {
      chosen.message = c.name + ": " + table.message;
      return chosen;
    }
    fileIndex.push_back(int(chosen.fromFiles.size()));
    fromDatabase.emplace_back();
    chosen.fromFiles.push_back(std::move(table.experiments.front()));
  }
  for (std::size_t i = 0; i < fileIndex.size(); ++i) {
    std::vector<const CalibrationExperiment*> picked = fromDatabase[i];
    if (fileIndex[i] >= 0) picked = {&chosen.fromFiles[std::size_t(fileIndex[i])]};
    for (const CalibrationExperiment* e : picked)
      if (std::find(chosen.experiments.begin(), chosen.experiments.end(), e) == chosen.experiments.end())
        chosen.experiments.push_back(e);
  }
  return chosen;
}

std::string calibrationBandCsv(const Series& ds, const std::vector<int>& columns,
                               const CalibrationBand& band) {
  std::string text = "time";
  for (int c : columns) {
    const std::string label = columnLabel(ds, c);
    text += "," + label + " 2.5%," + label + " 97.5%";
  }
  text += "\n";
  for (int32_t r = 0; r < ds.lines; ++r) {
    text += timesCover(ds.times, ds.lines) ? rowTimeText(ds.times, r) : "row " + std::to_string(r + 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      for (const auto* side : {&band.low, &band.high}) {
        text += ",";
        const float v = (*side)[i][std::size_t(r)];
        if (!std::isnan(v)) text += numberText(double(v));
      }
    }
    text += "\n";
  }
  return text;
}

bool calibrates(const RunParameters& p) {
  return !p.calibrations.empty() || p.sapwoodInReachMm.has_value();
}

int runCalibration(Series& ds, const RunParameters& p, const std::function<void(const std::string&)>& log,
                   const std::function<void(const std::string&)>& fail,
                   const std::function<bool(const std::string&, const std::string&, const char*)>& write) {
  CombinedCalibration calibration;
  ChosenCalibrations chosen;
  std::string unitId = "cm3/cm2/h", unitLabel = "cm3 cm-2 h-1";
  double unitFactor = kCm3PerCm2PerHour;
  if (!p.calibrations.empty()) {
    chosen = chooseCalibrations(p.calibrations);
    if (!chosen.message.empty()) {
      fail(chosen.message);
      return kBadUsage;
    }
    calibration = combineCalibrations(chosen.experiments, chosen.description);
  } else {
    // Only the heartwood correction: the run's own a K^b, in the run's unit.
    double a = kBuiltInA, b = kBuiltInExponent;
    if (!calibrationOfEquation(ds.equation, a, b)) {
      fail("--sapwood-in-reach needs --calibration or an equation a*((B/X)-1)^b, not " + ds.equation);
      return kBadUsage;
    }
    calibration.curves = {{a, b}};
    calibration.kHigh = std::numeric_limits<double>::infinity();
    calibration.description = numberText(a, "%.10g") + "*K^" + numberText(b, "%.10g");
    unitId = p.dailyOptions.unitId;
    unitLabel = p.dailyOptions.unitLabel;
    unitFactor = p.dailyOptions.unitFactor;
  }
  std::vector<int> columns;
  for (int c : probeColumns(ds))
    if (!ds.timeColumns.holds(c)) columns.push_back(c);
  const double share = p.sapwoodInReachMm ? sapwoodShareOf(p.probeLengthMm, *p.sapwoodInReachMm) : 1.0;
  const std::vector<double> shares(columns.size(), share);
  CalibrationBand band;
  const CalibrationConversion result = convertThroughCalibration(
      ds, columns, calibration, shares, 1, p.calibrationBand ? &band : nullptr, p.threads);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    recordCalibration(ds.recordOf(columns[i]), calibration, shares[i], unitId, unitLabel, unitFactor);
    if (result.beyond[i] == 0 || p.calibrations.empty()) continue;
    log("calibration: " + columnLabel(ds, columns[i]) + ": K above the calibrations' range (" +
        numberText(calibration.kLow, "%.4g") + " to " + numberText(calibration.kHigh, "%.4g") + ") in " +
        numberText(100.0 * double(result.beyond[i]) / double(result.steps[i]), "%.1f") + " % of its " +
        std::to_string(result.steps[i]) + " steps");
  }
  if (p.calibrationBand &&
      !write(*p.calibrationBand, calibrationBandCsv(ds, columns, band), "calibration band"))
    return kOutputNotWritten;
  if (p.calibrationFits) {
    const auto fits =
        p.calibrations.empty() ? selectExperiments(calibrationDatabase(), {}) : chosen.experiments;
    if (!write(*p.calibrationFits, calibrationFitsCsv(fits), "calibration fits")) return kOutputNotWritten;
  }
  return kDone;
}

}  // namespace xylo::pipeline
