#pragma once
// The run's conversion through calibration curves and the heartwood correction: the curves the
// run chose (or its own equation a K^b when only the probes' sapwood depth is given), the
// warning for K beyond the curves' points, the band per step and the fitted experiments.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/series.h"
#include "engine/calibration.h"
#include "engine/calibration_conversion.h"
#include "engine/probes.h"
#include "engine/uncertainty.h"
#include "pipeline/run_parameters.h"

namespace xylo::pipeline {

// The experiments the choices select, the database's and those of the users' files, in order and
// each once; `message` says why none could be had.
struct ChosenCalibrations {
  std::vector<CalibrationExperiment> fromFiles;  // kept alive for the pointers below
  std::vector<const CalibrationExperiment*> experiments;
  std::string description;  // "genus:Quercus+wood:Ring-porous"
  std::string message;
};
ChosenCalibrations chooseCalibrations(const std::vector<CalibrationChoice>& choices);

// The unit of a user calibration file's flux from its header ("K,SFD (g m-2 s-1)"), as a factor to
// cm3 cm-2 h-1; cm3 cm-2 h-1 when the header names none.
double userCalibrationUnit(const std::string& text);

// The band per step as CSV: the row's time, then the 2.5 % and 97.5 % of each converted column.
std::string calibrationBandCsv(const Series& series, const std::vector<int>& columns,
                               const CalibrationBand& band);

// True when the run converts through calibrations or corrects for heartwood.
bool calibrates(const RunParameters& p);

// Reads the probe table at `path`; false with the reason in `message`.
bool readProbeTable(const std::string& path, ProbeTable& table, std::string& message);

// The conversion on the series' probe columns (each probe of the table with its own calibration
// and sapwood share); `log` takes the warnings, `fail` a refusal.
// Returns a RunStatus.
int runCalibration(
    Series& series, const RunParameters& p, const std::function<void(const std::string&)>& log,
    const std::function<void(const std::string&)>& fail,
    const std::function<bool(const std::string& path, const std::string& text, const char* what)>& write);

// The uncertainty run's calibration and sapwood factors from the run's choices and probe table:
// the curves' spread of (ln a, b) in the output's unit, each probe's sapwood depth and length,
// the sapwood SD, Latin hypercube and total-order indices. Returns a RunStatus.
int calibrationFactors(UncertaintyOptions& options, const Series& series, const RunParameters& p,
                       const std::function<void(const std::string&)>& fail);

}  // namespace xylo::pipeline
