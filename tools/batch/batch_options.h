#pragma once
// The command line of xylotrace-batch as plain data, and its parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/series.h"
#include "engine/calibration.h"
#include "engine/heartwood.h"
#include "engine/quality.h"
#include "engine/zero_flow.h"
#include "pipeline/detection_fields.h"

namespace xylo::batch {

// A file type as the Open and Save dialogs number them (io/file_types.h): 1 space (.asc), 2 tab
// (.txt), 3 comma.
enum class FileType : int { Space = 1, Tab = 2, Comma = 3 };

// The planes written when --planes is left out, as --planes would name them.
inline constexpr const char* kPlanesDefault = "converted";

struct BatchOptions {
  std::optional<FileType> inType;     // none: from each input's extension
  std::optional<FileType> outType;    // none: from OUTPUT's extension (or the input's type with --out-dir)
  std::optional<std::string> params;  // the --params list as typed, checked against each file's columns
  std::vector<int> paramColumns;      // its 1-based columns, ascending, without repeats
  bool autoDetect = false;
  // The five fields of the column labels dialog, as typed; read by its own rules.
  std::string vpdText = kLabelsVpdDefault;
  std::string parText = kLabelsParDefault;
  std::string vpdLimitText = kLabelsVpdLimitDefault;
  std::string parLimitText = kLabelsParLimitDefault;
  std::string lullTimeText = kLabelsLullTimeDefault;
  bool detectionFieldGiven = false;  // one of the five was on the command line
  std::string equation;              // as typed; normalised before use; kDefaultEquation when not given
  bool equationGiven = false;
  bool recalculate = false;
  bool low = false;
  std::optional<double> blank;  // --blank as typed; rounded by the re-marking; none: kDefaultBlank stays
  bool zero = false;
  bool planeIn = false, planeBase = false, planeOut = true;  // as kPlanesDefault names them
  bool header = true;
  bool dots = true;
  bool saveLabels = false;
  bool stopOnError = false;
  bool quiet = false;
  std::optional<std::string> date;  // header date; none: today's long date
  std::optional<std::string> outDir;
  std::vector<std::string> inputs;
  std::string output;     // single-file form only
  bool noOutput = false;  // --no-output: only the side outputs are written
  // The zero-flow method: none (only --auto runs the lull detection) or --method as named.
  std::optional<ZeroFlowMethod> method;
  ZeroFlowFields zeroFlow;                        // its fields as typed (the method dialog's)
  std::vector<std::string> detectionFieldsGiven;  // --vpd, --par, ... as typed
  std::vector<std::string> methodOptionsGiven;    // --pd-window, --days, ... as typed
  int dateCol = 1;                                // --date-col, 1-based (the options dialog's Date)
  int timeCol = 2;                                // --time-col (Time)
  int secondCol = 0;                              // --second-col, 1-based; 0: none given
  std::optional<std::string> dailyDtmax;          // --daily-dtmax FILE
  // --plot FILE (.png, .svg or .pdf): the figure File > Export Chart writes.
  std::optional<std::string> plot;
  std::optional<std::pair<int, int>> plotColumns;  // --plot-columns TOP,BOTTOM, 1-based
  std::optional<std::string> plotRows;             // --plot-rows as typed: FROM-TO or a date range
  double plotWidthMm = 180, plotHeightMm = 120;    // --plot-size WxHmm
  bool plotOptionGiven = false;                    // one of --plot-columns, --plot-rows, --plot-size

  // Reading INPUT through the logger-file importer (every option of its group implies it).
  bool import = false;
  std::vector<std::string> naMarkers;  // added to the default missing-value markers
  bool decimalComma = false;
  bool dayFirst = false, monthFirst = false;
  bool fillGaps = true;
  std::optional<int> shiftMinutes;
  std::optional<double> longitude, utcOffset;
  std::vector<std::string> joins;                              // files joined on time, in order
  std::optional<std::pair<std::string, std::string>> vpdFrom;  // TCOL, RHCOL as typed
  int jobs = 1;                                                // inputs converted at the same time

  // Daily metrics of the converted output.
  std::optional<std::string> daily;  // --daily FILE
  std::string unit = "g/m2/s";       // --unit, an id of engine/units.h or a factor
  double unitFactor = 1;
  std::string unitLabel = "g m-2 s-1";
  double dayStart = 0;  // minutes after midnight
  bool stampEnd = false;
  double coverage = 0.9;
  bool scaleUp = false;
  double predawnStart = 240, predawnEnd = 360, middayStart = 660, middayEnd = 780;
  std::optional<std::string> trees;      // --trees FILE, the tree table
  std::optional<std::string> treeDaily;  // --tree-daily FILE

  // The Monte Carlo run over the zero-flow choice.
  int uncertaintyRuns = 0;  // --uncertainty RUNS; 0: none
  std::optional<std::string> uncertaintyOut;
  uint64_t seed = 1;
  std::vector<ZeroFlowMethod> uncertaintyMethods;  // empty: --method's own (pd without one)
  double pdEndLow = 360, pdEndHigh = 540;          // minutes
  double edSpread = 0.5, aSpread = 0.2, bSpread = 0.1;
  int daysLow = 5, daysHigh = 11;
  double lullVpdLow = 0.03, lullVpdHigh = 0.15;

  // Quality control (every option of its group implies --qc) and gap filling.
  bool qc = false;
  QcRules qcRules;
  std::optional<Duration> spikeWindow, flatLength, plateauLength;  // set into qcRules at each file's interval
  bool qcBlank = false;
  std::optional<std::string> qcReport;
  std::optional<Duration> fillShort, fillLong;
  std::optional<std::string> fillReport;
  int fillRadiationCol = 0, fillVpdCol = 0;  // 1-based; 0: none
  bool flagColumns = false;

  // Recipes: a run replayed from one (then only the output names, --date and the figure are
  // taken from the command line), this run's written as one, its methods paragraph.
  std::optional<std::string> recipe;       // --recipe FILE
  bool ignoreHash = false;                 // replay on an input whose SHA-256 differs
  std::optional<std::string> writeRecipe;  // --write-recipe FILE
  std::optional<std::string> methodsText;  // --methods-text FILE (Markdown for .md)
  std::vector<std::string> recipeHeld;     // options given that a recipe holds, as typed
  // Calibration curves and the probes' geometry.
  std::vector<CalibrationChoice> calibrations;  // --calibration, in the order given
  std::optional<std::string> calibrationBand, calibrationFits;
  std::optional<double> probeLengthMm;  // none: kDefaultProbeLengthMm
  std::optional<double> sapwoodInReachMm;
  std::optional<std::string> probes;  // --probes FILE, the probe table
  // The uncertainty run's calibration and sapwood factors, its sampling and its sensitivity.
  std::optional<std::string> drawCalibration;  // database or uniform; none: database
  double sapwoodSdMm = 0;
  bool latinHypercube = false;
  bool totalOrder = false;
  std::optional<std::string> uncertaintySteps;
};

struct ParseResult {
  BatchOptions options;
  bool help = false;
  bool version = false;
  std::string error;  // one-line reason of a usage error; empty when the line is good
};

// Where --help lists an option.
enum class OptionGroup {
  Files,
  ColumnRoles,
  Conversion,
  Saving,
  Other,
  ZeroFlow,
  Import,
  Quality,
  Daily,
  Uncertainty,
  Plot,
  Recipe,
  Calibration
};

// One option of the command line: how it is typed, what --help says of it and what it does.
struct OptionRow {
  std::string_view name;              // "--in-type"
  std::string_view shortName = {};    // "-h"; empty when the option has none
  std::string_view placeholder = {};  // the value as --help names it ("asc|txt|csv"); empty: takes none
  OptionGroup group = OptionGroup::Other;
  // The help column, one line per '\n'; "{default}" stands for defaultText.
  std::string_view help;
  // What a run uses when the option is left out, from the same constant the options start from;
  // empty when the help describes the default in words.
  std::string defaultText = {};
  // Sets the option (with its value; empty for one that takes none) under the name it was typed
  // as; returns the usage error or an empty text.
  std::string (*apply)(ParseResult& result, std::string_view name, const std::string& value) = nullptr;

  bool takesValue() const { return !placeholder.empty(); }
};

// Every option, in the order --help lists them.
const std::vector<OptionRow>& optionTable();

ParseResult parseArguments(const std::vector<std::string>& args);

// "1-5,8" -> {1,2,3,4,5,8}. Empty when the text is not such a list (numbers from 1 on).
std::optional<std::vector<int>> parseColumnList(const std::string& text);

// "asc", "txt" or "csv" (any case) -> the type.
std::optional<FileType> fileTypeFromName(const std::string& name);
// The type a path's extension stands for: .asc space, .txt tab, anything else comma.
FileType fileTypeFromPath(const std::string& path);

}  // namespace xylo::batch
