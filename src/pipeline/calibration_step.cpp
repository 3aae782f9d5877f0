/*
 * Converts the run's probe columns through calibration curves and the heartwood correction, and
 * prepares the same choices for the uncertainty run. chooseCalibrations resolves choices, whether
 * from the options or from the probe table, to experiments of the database or of users' files.
 * runCalibration groups the columns that share their choices, converts and records group by group,
 * and collects the band and the fits for writing at the end. calibrationFactors turns the choices
 * into curve spreads and per-column sapwood depths instead. Both report a refusal as text through
 * `fail` and as a status in the return value.
 */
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
#include "io/reports/probe_table.h"
#include "pipeline/run.h"
#include "pipeline/steps.h"

namespace xylo::pipeline {

namespace {

// Binary mode passes the bytes on unchanged, so a Windows line end keeps its '\r';
// userCalibrationUnit strips it itself. `text` is left as it was when the file does not open.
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
  // A text without a line break is all header: find gives npos and substr then takes everything.
  std::string header = text.substr(0, text.find('\n'));
  if (!header.empty() && header.back() == '\r') header.pop_back();
  // The unit is the bracketed part of the header, or else its last field.
  std::string unit;
  // Round brackets are tried before square ones and the first pair with something inside wins:
  // "K,SFD (g m-2 s-1)" gives "g m-2 s-1". A bracket that never closes is passed over.
  for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    const auto from = header.find(open);
    const auto to = from == std::string::npos ? from : header.find(close, from);
    if (unit.empty() && to != std::string::npos) unit = header.substr(from + 1, to - from - 1);
  }
  if (unit.empty()) {
    // Without brackets, "K;g m-2 s-1" gives "g m-2 s-1". A header with no separator gives no unit,
    // hence a factor of 1.
    const auto cut = header.find_last_of(",;\t");
    unit = cut == std::string::npos ? std::string() : header.substr(cut + 1);
  }
  while (!unit.empty() && unit.front() == ' ') unit.erase(unit.begin());
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  // A number there is a reading of a file without a header, not a factor.
  char* end = nullptr;
  // strtod leaves `end` at the start when it finds no number. For a first line "0.2,3.1" the last
  // field is "3.1", `end` moves past it and the factor is 1.
  std::strtod(unit.c_str(), &end);
  if (unit.empty() || end != unit.c_str()) return 1;
  // The quotient is 1 for cm3 cm-2 h-1 itself. A unit that unitFromText does not know also gives
  // 1, without a message.
  const auto chosen = unitFromText(unit);
  return chosen ? chosen->factor / kCm3PerCm2PerHour : 1.0;
}

// The first pass resolves the choices and fills `fromFiles`; the second takes pointers, because
// one taken while `fromFiles` still grows could dangle after a reallocation. The pointers survive
// a move of the result, but a copy would still point into the original. An empty list gives
// neither experiments nor a message, and callers must handle that case themselves.
ChosenCalibrations chooseCalibrations(const std::vector<CalibrationChoice>& choices) {
  ChosenCalibrations chosen;
  const std::vector<CalibrationExperiment>& database = calibrationDatabase();
  // One entry per choice, in step with `fileIndex`: the database's picks with index -1, or an
  // empty list with the experiment's place in `fromFiles`.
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
    // Only the first experiment of a user's table is taken, so an ok table must hold at least one.
    chosen.fromFiles.push_back(std::move(table.experiments.front()));
  }
  for (std::size_t i = 0; i < fileIndex.size(); ++i) {
    std::vector<const CalibrationExperiment*> picked = fromDatabase[i];
    if (fileIndex[i] >= 0) picked = {&chosen.fromFiles[std::size_t(fileIndex[i])]};
    // Duplicates are recognised by address, so an experiment picked from the database by two
    // overlapping choices enters once.
    for (const CalibrationExperiment* e : picked)
      if (std::find(chosen.experiments.begin(), chosen.experiments.end(), e) == chosen.experiments.end())
        chosen.experiments.push_back(e);
  }
  return chosen;
}

// `band.low[i]` and `band.high[i]` belong to `columns[i]`, and each must hold a value for every
// line of the series.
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
        // A NaN leaves its field empty but keeps the comma, so the columns after it stay aligned.
        if (!std::isnan(v)) text += numberText(double(v));
      }
    }
    text += "\n";
  }
  return text;
}

bool calibrates(const RunParameters& p) {
  return !p.calibrations.empty() || p.sapwoodInReachMm.has_value() || p.probes.has_value();
}

bool readProbeTable(const std::string& path, ProbeTable& table, std::string& message) {
  std::string text;
  if (!readText(path, text)) {
    message = "the probe table " + path + " cannot be read";
    return false;
  }
  ProbesRead read = readProbes(text);
  if (!read.ok) {
    message = path + ": " + read.message;
    return false;
  }
  // Assigned only after a good read, so a failure leaves the caller's table unchanged.
  table = std::move(read.table);
  return true;
}

namespace {

// The run's probe table, empty when it has none; false (the reason failed) when it cannot be read.
bool probeTableOfRun(const RunParameters& p, ProbeTable& probes,
                     const std::function<void(const std::string&)>& fail) {
  if (!p.probes) return true;
  std::string message;
  if (readProbeTable(*p.probes, probes, message)) return true;
  fail(message);
  return false;
}

// Columns converted the same way: one choice of curves (empty: the run's equation).
struct ConversionGroup {
  std::vector<CalibrationChoice> choices;
  // `columns` and `shares` run in parallel: `shares[i]` is the sapwood share of `columns[i]`.
  std::vector<int> columns;
  std::vector<double> shares;
};

}  // namespace

int runCalibration(Series& ds, const RunParameters& p, const std::function<void(const std::string&)>& log,
                   const std::function<void(const std::string&)>& fail,
                   const std::function<bool(const std::string&, const std::string&, const char*)>& write) {
  ProbeTable probes;
  if (!probeTableOfRun(p, probes, fail)) return kInputRejected;
  // A share of 1 means the whole probe sits in sapwood, so nothing is corrected.
  const double runShare = p.sapwoodInReachMm ? sapwoodShareOf(p.probeLengthMm, *p.sapwoodInReachMm) : 1.0;
  std::vector<ConversionGroup> groups;
  std::vector<int> untouched;
  for (int c : probeColumns(ds)) {
    if (ds.timeColumns.holds(c)) continue;
    const ProbeEntry* entry = p.probes ? probeOfColumn(probes, ds, c) : nullptr;
    std::vector<CalibrationChoice> choices = p.calibrations;
    // A probe's own calibration replaces the run's whole list rather than adding to it. The
    // dereference needs a text that parses as a choice.
    if (entry && !entry->calibration.empty()) choices = {*calibrationChoiceFromText(entry->calibration)};
    // A NaN depth means that the table gives none for this probe, which then takes the run's
    // share.
    const double share = entry && !std::isnan(entry->sapwoodInReachMm) ? sapwoodShareOf(*entry) : runShare;
    // Nothing asked of this column: its conversion stays the run's, unless other columns go
    // through curves (below).
    if (choices.empty() && !(share < 1) && !p.sapwoodInReachMm) {
      // A sapwood depth given for the whole run counts as a request even where the share comes out
      // at 1, so such a column is never set aside here.
      untouched.push_back(c);
      continue;
    }
    // Choices are compared by text and in order, so the same two choices in reverse order make a
    // group of their own.
    auto same = [&](const ConversionGroup& g) {
      if (g.choices.size() != choices.size()) return false;
      for (std::size_t i = 0; i < choices.size(); ++i)
        if (g.choices[i].text() != choices[i].text()) return false;
      return true;
    };
    auto group = std::find_if(groups.begin(), groups.end(), same);
    if (group == groups.end()) {
      groups.push_back(ConversionGroup{choices, {}, {}});
      // push_back may have moved the groups, so the iterator is taken afresh.
      group = groups.end() - 1;
    }
    group->columns.push_back(c);
    group->shares.push_back(share);
  }

  // With curves for some columns every probe column's output is in their unit, cm3 cm-2 h-1: the
  // daily results total all columns in one unit. The others go through the equation's a K^b.
  const bool anyCurves =
      std::any_of(groups.begin(), groups.end(), [](const ConversionGroup& g) { return !g.choices.empty(); });
  // If one of three probes has its own curves, the other two join the group without choices, which
  // is shared with columns that need only the heartwood correction. Their share of 1 leaves them
  // uncorrected.
  if (anyCurves && !untouched.empty()) {
    auto plain = std::find_if(groups.begin(), groups.end(),
                              [](const ConversionGroup& g) { return g.choices.empty(); });
    if (plain == groups.end()) {
      groups.push_back(ConversionGroup{});
      plain = groups.end() - 1;
    }
    for (int c : untouched) {
      plain->columns.push_back(c);
      plain->shares.push_back(1);
    }
  }
  std::vector<int> bandColumns;
  CalibrationBand band;
  std::vector<const CalibrationExperiment*> fitted;
  std::vector<ChosenCalibrations> keep;  // the user files' experiments stay alive for the fits
  // `fitted` keeps pointers into the `fromFiles` of these entries until the fits are written, so
  // `keep` must outlive the loop.
  keep.reserve(groups.size());
  for (const ConversionGroup& g : groups) {
    CombinedCalibration calibration;
    std::string unitId = "cm3/cm2/h", unitLabel = "cm3 cm-2 h-1";
    double unitFactor = kCm3PerCm2PerHour, scale = 1;
    if (!g.choices.empty()) {
      keep.push_back(chooseCalibrations(g.choices));
      const ChosenCalibrations& chosen = keep.back();
      if (!chosen.message.empty()) {
        fail(chosen.message);
        return kBadUsage;
      }
      calibration = combineCalibrations(chosen.experiments, chosen.description);
      for (const CalibrationExperiment* e : chosen.experiments)
        if (std::find(fitted.begin(), fitted.end(), e) == fitted.end()) fitted.push_back(e);
    } else {
      // Only the heartwood correction: the run's own a K^b, in the run's unit.
      double a = kBuiltInA, b = kBuiltInExponent;
      // `a` and `b` come from the run's equation; one that is not of the form a K^b cannot be used
      // here and ends the run.
      if (!calibrationOfEquation(ds.equation, a, b)) {
        fail("the heartwood correction needs --calibration or an equation a*((B/X)-1)^b, not " + ds.equation);
        return kBadUsage;
      }
      calibration.curves = {{a, b}};
      // An equation has no measured points to exceed, so no K counts as above its range.
      calibration.kHigh = std::numeric_limits<double>::infinity();
      calibration.description = numberText(a, "%.10g") + "*K^" + numberText(b, "%.10g");
      if (anyCurves) {
        // The equation gives the run's unit; this scale brings it to cm3 cm-2 h-1, the unit of the
        // curve groups. It is 1 when the run's unit is that already.
        scale = p.dailyOptions.unitFactor / kCm3PerCm2PerHour;
      } else {
        unitId = p.dailyOptions.unitId;
        unitLabel = p.dailyOptions.unitLabel;
        unitFactor = p.dailyOptions.unitFactor;
      }
    }
    CalibrationBand groupBand;
    const CalibrationConversion result = convertThroughCalibration(
        ds, g.columns, calibration, g.shares, scale, p.calibrationBand ? &groupBand : nullptr, p.threads);
    for (std::size_t i = 0; i < g.columns.size(); ++i) {
      recordCalibration(ds.recordOf(g.columns[i]), calibration, g.shares[i], unitId, unitLabel, unitFactor,
                        scale);
      if (p.calibrationBand) {
        // Pushed together with the band's two sides, so that position i means the same column in
        // all three lists.
        bandColumns.push_back(g.columns[i]);
        band.low.push_back(std::move(groupBand.low[i]));
        band.high.push_back(std::move(groupBand.high[i]));
      }
      // With 5 of 200 steps beyond the range the warning says 2.5 %. Groups on the run's own
      // equation give none.
      if (result.beyond[i] == 0 || g.choices.empty()) continue;
      log("calibration: " + columnLabel(ds, g.columns[i]) + ": K above the calibrations' range (" +
          numberText(calibration.kLow, "%.4g") + " to " + numberText(calibration.kHigh, "%.4g") + ") in " +
          numberText(100.0 * double(result.beyond[i]) / double(result.steps[i]), "%.3g") + " % of its " +
          std::to_string(result.steps[i]) + " steps");
    }
  }
  if (p.calibrationBand) {
    // The band's columns in the table's order.
    std::vector<std::size_t> order(bandColumns.size());
    // Groups finish in their own order, so a permutation is sorted and the lists stay in step:
    // band columns {4, 2} give the order {1, 0} and are written as 2, 4.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return bandColumns[a] < bandColumns[b]; });
    CalibrationBand sorted;
    std::vector<int> columns;
    for (std::size_t i : order) {
      columns.push_back(bandColumns[i]);
      sorted.low.push_back(std::move(band.low[i]));
      sorted.high.push_back(std::move(band.high[i]));
    }
    if (!write(*p.calibrationBand, calibrationBandCsv(ds, columns, sorted), "calibration band"))
      return kOutputNotWritten;
  }
  if (p.calibrationFits) {
    // When no group used curves, the fits of the whole database are written.
    if (fitted.empty()) fitted = selectExperiments(calibrationDatabase(), {});
    if (!write(*p.calibrationFits, calibrationFitsCsv(fitted), "calibration fits")) return kOutputNotWritten;
  }
  return kDone;
}

// Fills one spread, depth and length per entry of `u.daily.columns`, in that order, so the columns
// and the daily unit factor must be set before the call.
int calibrationFactors(UncertaintyOptions& u, const Series& ds, const RunParameters& p,
                       const std::function<void(const std::string&)>& fail) {
  u.sapwoodSdMm = p.sapwoodSdMm;
  u.latinHypercube = p.latinHypercube;
  u.totalOrder = p.totalOrder;
  u.stepBands = p.uncertaintySteps.has_value();
  ProbeTable probes;
  if (!probeTableOfRun(p, probes, fail)) return kInputRejected;
  // The calibration is drawn from the curves chosen (all of the database without a choice) unless
  // the uniform ranges are asked for.
  const bool database = !p.drawCalibration || *p.drawCalibration == "database";
  if (database) {
    const ChosenCalibrations chosen = chooseCalibrations(p.calibrations);
    if (!chosen.message.empty()) {
      fail(chosen.message);
      return kBadUsage;
    }
    std::vector<PowerCurve> curves;
    for (const CalibrationExperiment* e :
         p.calibrations.empty() ? selectExperiments(calibrationDatabase(), {}) : chosen.experiments)
      curves.push_back(e->fit.curve);
    u.drawCalibration = true;
    u.calibrationSpread = curveSpread(curves);
    // The curves give cm3 cm-2 h-1; the totals count the output in its own unit.
    u.calibrationScale = kCm3PerCm2PerHour / u.daily.unitFactor;
  }
  // Cleared first so that a second call with the same options does not append to the first one's
  // entries.
  u.sapwoodMm.clear();
  u.probeLengthMm.clear();
  u.columnSpreads.clear();
  for (int c : u.daily.columns) {
    const ProbeEntry* entry = p.probes ? probeOfColumn(probes, ds, c) : nullptr;
    // A probe with curves of its own draws from their spread.
    CurveSpread own;
    if (database && entry && !entry->calibration.empty()) {
      const ChosenCalibrations chosen = chooseCalibrations({*calibrationChoiceFromText(entry->calibration)});
      if (!chosen.message.empty()) {
        fail(chosen.message);
        return kBadUsage;
      }
      std::vector<PowerCurve> curves;
      for (const CalibrationExperiment* e : chosen.experiments) curves.push_back(e->fit.curve);
      own = curveSpread(curves);
    }
    u.columnSpreads.push_back(own);
    // NaN stands for an unknown sapwood depth.
    double depth = p.sapwoodInReachMm.value_or(std::numeric_limits<double>::quiet_NaN());
    double length = p.probeLengthMm;
    if (entry && !std::isnan(entry->sapwoodInReachMm)) {
      // Depth and length are replaced as a pair, so a probe's own depth is never combined with the
      // run's probe length.
      depth = entry->sapwoodInReachMm;
      length = entry->lengthMm;
    }
    u.sapwoodMm.push_back(depth);
    u.probeLengthMm.push_back(length);
  }
  return kDone;
}

}  // namespace xylo::pipeline
