#pragma once
// Everything one run of the pipeline does, as typed values: where the series comes from and how
// its times are made, the column roles, the quality rules, the zero-flow method, the conversion,
// the fills, what is saved and which results are written. Both front ends fill it: the batch
// converter from its command line, the desktop's commands from their dialogs' models.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/numbers.h"
#include "engine/calibration.h"
#include "engine/daily.h"
#include "engine/heartwood.h"
#include "engine/quality.h"
#include "engine/uncertainty.h"
#include "engine/zero_flow.h"
#include "io/importer.h"
#include "io/reader.h"
#include "io/save_contents.h"
#include "pipeline/detection_fields.h"
#include "pipeline/manual_edits.h"

namespace xylo::pipeline {

// Where the row times come from: 1-based columns; none given: an import's own time columns, else
// date 1 and time 2 with the column labelled Year and a Second column right after the time.
struct TimeSource {
  std::optional<int> dateCol, timeCol, yearCol, secondCol;
};

struct ImportStep {
  ImportOptions options;
  std::vector<std::string> joins;                              // files joined on time, in order
  std::vector<std::string> joinHashes;                         // their SHA-256, in the same order, when known
  std::optional<std::pair<std::string, std::string>> vpdFrom;  // air temperature, humidity columns
  bool printSummary = true;
};

struct QualityStep {
  QcRules rules;
  std::optional<Duration> spikeWindow, flatLength,
      plateauLength;   // set into the rules at the series' interval
  bool blank = false;  // blank what the rules flagged
};

struct FillStep {
  std::optional<Duration> shortGaps, longGaps;
  int radiationCol = 0, vpdCol = 0;  // 1-based; 0: none
};

struct DailyStep {
  std::string unitId = "g/m2/s";
  std::string unitLabel = "g m-2 s-1";
  double unitFactor = 1;
  double dayStart = 0;
  bool stampEnd = false;
  double coverage = 0.9;
  bool scaleUp = false;
  double predawnStart = 240, predawnEnd = 360, middayStart = 660, middayEnd = 780;
};

// The Monte Carlo run: its methods and the ranges as shares or bounds.
struct UncertaintyStep {
  int runs = 0;
  uint64_t seed = 1;
  std::vector<ZeroFlowMethod> methods;  // empty: the run's method (pd without one)
  double pdEndLow = 360, pdEndHigh = 540;
  double edSpread = 0.5, aSpread = 0.2, bSpread = 0.1;
  int daysLow = 5, daysHigh = 11;
  double lullVpdLow = 0.03, lullVpdHigh = 0.15;
};

// The figure: a front end checks it against the series before anything is written and draws it
// at the end (the drawing is the desktop's figure code, above the pipeline).
class FigureStep {
public:
  virtual ~FigureStep() = default;
  // Why the figure cannot be drawn from this series; empty when it can.
  virtual std::string check(const Series& series) = 0;
  // Draws and writes it; empty, or the reason of failure.
  virtual std::string write(const Series& series) = 0;
  virtual std::string path() const = 0;
};

// What a run found, for its methods paragraph: readings flagged per quality rule, blanked,
// baseline points laid, values filled, and the probe cells they are shares of.
struct RunSummary {
  std::array<int64_t, kQcRuleCount> flagged{};
  int64_t blanked = 0;
  int64_t points = 0;
  int64_t shortFilled = 0, longFilled = 0;
  int64_t probeCells = 0;  // rows x probe columns
};

struct RunParameters {
  // Open or import.
  std::string input;
  OpenOptions open;  // delimiter, locale, threads of File > Open
  std::optional<ImportStep> import;
  bool zeroOut = false;  // "initiallize with zeros"

  TimeSource time;

  // Column roles: "Do not convert" columns (1-based, ascending), "Save labels in output file".
  std::vector<int> parameterColumns;
  std::string parameterColumnsText;  // as typed, for messages
  // Discarded probe columns (dead or erratic sensors; 1-based, ascending): parameters as well.
  std::vector<int> discardedColumns;
  bool saveLabels = false;

  // The conversion's options: the equation (normalised), whether it was asked for, "Baseline is
  // high", a new blank number.
  std::string equation = kDefaultEquation;
  bool equationGiven = false;
  bool highBox = true;
  std::optional<double> blank;
  bool recalculate = false;

  std::optional<QualityStep> quality;

  // The lull detection ("VPD pre-process") with its five fields as typed, or another method with
  // its fields as typed (checked against the series when it is open).
  bool lullDetection = false;
  DetectionFields detection;
  std::optional<ZeroFlowMethod> method;
  ZeroFlowFields zeroFlow;
  bool edVpdLimitGiven = false;  // ed reads the lull detection's VPD limit field when it is given

  FillStep fill;
  bool flagColumns = false;

  // What is saved: the output file and its planes (no output: nothing saved).
  std::optional<std::string> output;
  char outputDelim = ',';
  SaveContents contents;
  std::string headerDate;

  std::optional<std::string> qcReport, fillReport, dailyDtmax, daily, trees, treeDaily, uncertaintyOut;
  DailyStep dailyOptions;
  UncertaintyStep uncertainty;
  FigureStep* figure = nullptr;

  // Calibration curves and the probes' geometry: the curves chosen (none: the run's own
  // conversion), the band per step and the fitted experiments written, the probe length and the
  // sapwood depth in every probe's reach (none: no heartwood correction).
  std::vector<CalibrationChoice> calibrations;
  std::optional<std::string> calibrationBand, calibrationFits;
  double probeLengthMm = kDefaultProbeLengthMm;
  std::optional<double> sapwoodInReachMm;
  // The probe table (io/reports/probe_table.h): each probe's geometry and calibration, and with
  // treeDaily the trees' water use through their radial profiles.
  std::optional<std::string> probes;
  // The uncertainty run's calibration and sapwood depth as factors: "database" draws (ln a, b)
  // from the chosen curves (all without a choice; a probe with curves of its own from those),
  // "uniform" the uncertainty step's ranges; none: database with calibrations (of the run or of
  // a probe), uniform without. The sapwood depth's SD (mm; 0: not drawn), Latin
  // hypercube sampling, Jansen's total-order indices and the per-step bands' file.
  std::optional<std::string> drawCalibration;
  double sapwoodSdMm = 0;
  bool latinHypercube = false;
  bool totalOrder = false;
  std::optional<std::string> uncertaintySteps;

  int threads = 0;
  // Whether the caller reads the series' baselines after the run (the window shows them). The
  // batch converter drops the series: a run of its own then gives each baseline column back as
  // soon as it is converted, when no later step of the run reads it.
  bool keepBaselines = true;

  // A recipe's replay: the labels and units it gives the columns (empty: as read; a count other
  // than the file's refuses it) and the edits made by hand, replayed in order after the zero flow.
  std::vector<std::string> labels, units;
  std::vector<ManualEdit> edits;
  // Called once the series is open with its roles and row times, before any step changes it (the
  // recipe of a run is made from it).
  std::function<void(const Series&)> opened;
  RunSummary* summary = nullptr;  // filled as the steps run, when given
  // What a replay of this work will do otherwise than the window did (steps run out of the
  // replay's order, columns it cannot add): one sentence each, written at the top of the recipe.
  std::vector<std::string> replayNotes;
};

}  // namespace xylo::pipeline
