#include "batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "batch_import.h"
#include "batch_plot.h"
#include "core/parallel.h"
#include "core/row_time.h"
#include "engine/context.h"
#include "engine/daily.h"
#include "engine/equation.h"
#include "engine/gap_filling.h"
#include "engine/quality.h"
#include "engine/trees.h"
#include "engine/uncertainty.h"
#include "engine/zero_flow.h"
#include "io/output_file.h"
#include "io/reports/dtmax_report.h"
#include "io/reports/quality_report.h"
#include "io/writer.h"
#include "models/column_roles.h"
#include "models/open_file.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/conversion.h"
#include "workspace/editing.h"
#include "workspace/workspace.h"

namespace xylo::batch {
namespace {

namespace fs = std::filesystem;

FileType inputType(const BatchOptions& o, const std::string& input) {
  return o.inType ? *o.inType : fileTypeFromPath(input);
}

FileType outputType(const BatchOptions& o, const std::string& input) {
  if (o.outType) return *o.outType;
  // With --out-dir there is no OUTPUT name to take the type from: the result keeps the input's.
  return o.outDir ? inputType(o, input) : fileTypeFromPath(o.output);
}

// The same file for two names, as far as the names tell before anything is written.
std::string comparablePath(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return ec ? fs::absolute(fs::path(path), ec).lexically_normal().string() : p.string();
}

// The --params flags into the labels dialog's check boxes, beside the parameter columns a file of
// our own was saved with and the columns an import marks; false with a reason when a column is
// beyond the file.
bool setParameterColumns(Workspace& ds, const BatchOptions& o, const std::string& input, std::FILE* err,
                         const std::vector<char>& marked) {
  ds.rolesLoaded = true;
  ds.doNotConvert.resize(std::size_t(std::max<int>(ds.columns, 0)), 0);
  for (std::size_t c = 0; c < marked.size() && c < ds.doNotConvert.size(); ++c)
    if (marked[c]) ds.doNotConvert[c] = 1;
  for (int c : o.paramColumns) {
    if (c > ds.columns) {
      std::fprintf(err, "xylotrace-batch: --params %s: column %d is beyond the %d columns of %s\n",
                   o.params->c_str(), c, int(ds.columns), input.c_str());
      return false;
    }
    ds.doNotConvert[std::size_t(c - 1)] = 1;
  }
  ds.saveLabels = o.saveLabels;
  return true;
}

// A 1-based column number as typed, within the file; none otherwise.
std::optional<int> columnOf(const std::string& text, int columns) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > columns)
    return std::nullopt;
  return value;
}

// The zero-flow method of --method pd|ed|mw|dr on the opened data. Returns an ExitStatus.
int runZeroFlowMethod(Workspace& ds, const BatchOptions& o, const std::string& input, EngineContext& ctx,
                      RunEnvironment& env, DailyTable& daily) {
  auto reason = [&](const std::string& text) {
    std::fprintf(env.err, "xylotrace-batch: %s: %s\n", input.c_str(), text.c_str());
  };
  ds.dateCol = int16_t(o.dateCol);
  ds.timeCol = int16_t(o.timeCol);
  if (o.dateCol > ds.columns || o.timeCol > ds.columns) {
    reason("--date-col " + std::to_string(o.dateCol) + " and --time-col " + std::to_string(o.timeCol) +
           " must be columns of the data (1 to " + std::to_string(ds.columns) + ")");
    return kBadUsage;
  }
  if (*o.method == ZeroFlowMethod::Environmental) {
    const auto vpd = columnOf(o.vpdText, ds.columns);
    const auto par = columnOf(o.parText, ds.columns);
    if (!vpd || !par) {
      reason(std::string(!vpd ? "--vpd " + o.vpdText : "--par " + o.parText) +
             " is not a column of the data (1 to " + std::to_string(ds.columns) + ")");
      return kBadUsage;
    }
    ds.vpdCol = int16_t(*vpd - 1);
    ds.parCol = int16_t(*par - 1);
  }
  ZeroFlowFields fields = o.zeroFlow;
  // ed takes --vpd-limit as its VPD limit; the lull detection's own default does not apply.
  if (std::find(o.detectionFieldsGiven.begin(), o.detectionFieldsGiven.end(), "--vpd-limit") !=
      o.detectionFieldsGiven.end())
    fields.vpdLimit = o.vpdLimitText;
  const FieldsCheck check = readZeroFlowFields(fields, ds);
  if (!check.params) {
    reason(check.message);
    return kBadUsage;
  }
  const ZeroFlowResult result = applyZeroFlow(ds, *check.params, ctx);
  if (result.status != ZeroFlowStatus::Applied) {
    reason(result.message);
    return kInputRejected;
  }
  env.progress.note(std::string(methodName(*o.method)) + ": " + std::to_string(result.points) +
                    (givesPlacements(*o.method) ? " daily values placed" : " baseline points"));
  const std::string without = columnsWithoutPointText(ds, result.columnsWithoutPoint);
  if (!without.empty()) std::fprintf(env.err, "xylotrace-batch: %s: %s\n", input.c_str(), without.c_str());
  daily = result.daily;
  return kDone;
}

// Writes `text` to `path` whole or not at all; false with the reason on standard error.
bool writeWhole(const std::string& path, const std::string& text, const char* what, std::FILE* err) {
  int error = 0;
  if (writeWholeFile(path, text, &error)) return true;
  std::fprintf(err, "xylotrace-batch: the %s could not be written to %s: %s\n", what, path.c_str(),
               std::strerror(error));
  return false;
}

// The daily metrics' options of the command line on the opened data.
std::optional<DailyOptions> dailyOptionsFor(const Workspace& ds, const BatchOptions& o,
                                            const std::string& input, RunEnvironment& env) {
  if (o.dateCol > ds.columns || o.timeCol > ds.columns) {
    std::fprintf(
        env.err,
        "xylotrace-batch: %s: the daily results need --date-col %d and --time-col %d within the %d columns\n",
        input.c_str(), o.dateCol, o.timeCol, int(ds.columns));
    return std::nullopt;
  }
  DailyOptions d;
  d.time = TimeColumns{o.dateCol - 1, o.timeCol - 1, findYearColumn(ds)};
  if (!o.zeroFlow.yearColumn.empty()) {
    const auto year = columnOf(o.zeroFlow.yearColumn, ds.columns);
    if (!year) {
      std::fprintf(env.err, "xylotrace-batch: %s: --year-col %s is not a column of the data (1 to %d)\n",
                   input.c_str(), o.zeroFlow.yearColumn.c_str(), int(ds.columns));
      return std::nullopt;
    }
    d.time.yearCol = *year - 1;
  }
  d.unitFactor = o.unitFactor;
  d.unitLabel = o.unitLabel;
  d.dayStart = o.dayStart;
  d.stampEnd = o.stampEnd;
  d.coverageLimit = o.coverage;
  d.scaleToFull = o.scaleUp;
  d.predawnStart = o.predawnStart;
  d.predawnEnd = o.predawnEnd;
  d.middayStart = o.middayStart;
  d.middayEnd = o.middayEnd;
  d.columns = metricColumns(ds, d.time);
  return d;
}

// Reads the tree table of --trees and writes each tree's water use. Returns an ExitStatus.
int writeTreeDaily(const Workspace& ds, const BatchOptions& o, const DailyMetrics& metrics,
                   RunEnvironment& env) {
  std::ifstream in(*o.trees, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(env.err, "xylotrace-batch: the tree table %s cannot be read\n", o.trees->c_str());
    return kInputRejected;
  }
  const TreesRead table = readTrees(text.str());
  const TreeWaterUse use = table.ok ? treeWaterUse(table.table, metrics, ds) : TreeWaterUse{};
  if (!table.ok || !use.ok) {
    std::fprintf(env.err, "xylotrace-batch: %s: %s\n", o.trees->c_str(),
                 (table.ok ? use.message : table.message).c_str());
    return kInputRejected;
  }
  return writeWhole(*o.treeDaily, treeDailyCsv(use, metrics), "tree water use", env.err) ? kDone
                                                                                         : kOutputNotWritten;
}

bool parseNumber(const std::string& text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool parseCount(const std::string& text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// The Monte Carlo run of --uncertainty on the converted data. Returns an ExitStatus.
int writeUncertainty(Workspace& ds, const BatchOptions& o, const std::string& input,
                     const DailyOptions& daily, RunEnvironment& env) {
  UncertaintyOptions u;
  u.methods = o.uncertaintyMethods;
  if (u.methods.empty())
    u.methods = {o.method && *o.method != ZeroFlowMethod::Lull ? *o.method : ZeroFlowMethod::Predawn};
  auto uses = [&](ZeroFlowMethod m) {
    return std::find(u.methods.begin(), u.methods.end(), m) != u.methods.end();
  };
  // The fixed parameters (clock columns, window start, radiation condition, ed's columns and
  // window) as the method fields give them, read with the method that needs the most of them.
  ds.dateCol = int16_t(o.dateCol);
  ds.timeCol = int16_t(o.timeCol);
  ZeroFlowFields fields = o.zeroFlow;
  if (uses(ZeroFlowMethod::Environmental)) {
    const auto vpd = columnOf(o.vpdText, ds.columns);
    const auto par = columnOf(o.parText, ds.columns);
    if (!vpd || !par) {
      std::fprintf(env.err, "xylotrace-batch: %s: %s is not a column of the data (1 to %d)\n", input.c_str(),
                   (!vpd ? "--vpd " + o.vpdText : "--par " + o.parText).c_str(), int(ds.columns));
      return kBadUsage;
    }
    ds.vpdCol = int16_t(*vpd - 1);
    ds.parCol = int16_t(*par - 1);
    if (std::find(o.detectionFieldsGiven.begin(), o.detectionFieldsGiven.end(), "--vpd-limit") !=
        o.detectionFieldsGiven.end())
      fields.vpdLimit = o.vpdLimitText;
    fields.method = "ed";
  } else {
    fields.method = "pd";
  }
  fields.allColumns = true;
  const FieldsCheck check = readZeroFlowFields(fields, ds);
  if (!check.params) {
    std::fprintf(env.err, "xylotrace-batch: %s: %s\n", input.c_str(), check.message.c_str());
    return kBadUsage;
  }
  u.fixed = *check.params;
  if (uses(ZeroFlowMethod::Lull)) {
    // The lull detection's fields as the labels dialog reads them.
    const auto vpd = columnOf(o.vpdText, ds.columns);
    const auto par = columnOf(o.parText, ds.columns);
    double vpdLimit = 0, parLimit = 0;
    int lullTime = 0;
    const bool numbers = parseNumber(o.vpdLimitText, vpdLimit) && parseNumber(o.parLimitText, parLimit) &&
                         parseCount(o.lullTimeText, lullTime);
    if (!vpd || !par || !numbers) {
      std::fprintf(env.err,
                   "xylotrace-batch: %s: the lull detection needs --vpd and --par within the %d columns and "
                   "numbers for --par-limit and --lull-time\n",
                   input.c_str(), int(ds.columns));
      return kBadUsage;
    }
    u.lull =
        DetectionParams{int16_t(*vpd - 1), int16_t(*par - 1), float(vpdLimit), float(parLimit), lullTime};
  }
  u.lullVpdLimit = {o.lullVpdLow, o.lullVpdHigh};
  u.fixed.days = std::stoi(fields.days);
  u.pdWindowEnd = {o.pdEndLow, o.pdEndHigh};
  auto spread = [](double center, double share) {
    return DrawRange{center * (1 - share), center * (1 + share)};
  };
  u.edSrLimit = spread(u.fixed.srLimit, o.edSpread);
  u.edVpdLimit = spread(u.fixed.vpdLimit, o.edSpread);
  u.edCvLimit = spread(u.fixed.cvLimit, o.edSpread);
  u.days = {double(o.daysLow), double(o.daysHigh)};
  double a = 119, b = 1.23;
  calibrationOfEquation(ds.equation, a, b);
  u.a = spread(a, o.aSpread);
  u.b = spread(b, o.bSpread);
  u.runs = o.uncertaintyRuns;
  u.seed = o.seed;
  u.threads = env.threads;
  u.daily = daily;
  u.daily.time = u.fixed.time;
  const UncertaintyResult result = runUncertainty(ds, u);
  env.progress.note("uncertainty: " + std::to_string(result.runs) + " runs, seed " +
                    std::to_string(result.seed));
  return writeWhole(*o.uncertaintyOut, uncertaintyCsv(result, u, ds), "uncertainty results", env.err)
             ? kDone
             : kOutputNotWritten;
}

// The columns the quality rules and the fills treat: every column that is neither a parameter
// column nor the flag column of another (a file saved with flag columns, opened again).
std::vector<int> probeColumnsOf(const Workspace& ds) {
  std::vector<int> cols;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c) && !isFlagColumn(ds, c)) cols.push_back(c);
  return cols;
}

// Row times from --date-col and --time-col when given, else from the columns the import (or the
// window's defaults) named, and the column labelled Year.
RowTimes timesOf(const Workspace& ds, const BatchOptions& o) {
  auto given = [&](const char* name) {
    return std::find(o.methodOptionsGiven.begin(), o.methodOptionsGiven.end(), name) !=
           o.methodOptionsGiven.end();
  };
  const int dateCol = given("--date-col") ? o.dateCol : ds.dateCol;
  const int timeCol = given("--time-col") ? o.timeCol : ds.timeCol;
  return rowTimes(ds, TimeColumns{dateCol - 1, timeCol - 1, findYearColumn(ds)});
}

// The rules on the probe columns, their summary, and the blanking of what they flagged.
QcResult runQualityControl(Workspace& ds, const BatchOptions& o, const std::string& input,
                           const RowTimes& times, EngineContext& /*ctx*/, RunEnvironment& env) {
  const double interval = times.intervalMinutes;
  if (interval <= 0)
    std::fprintf(env.err,
                 "xylotrace-batch: %s: no row times in the date and time columns: the quality rules' lengths "
                 "count rows\n",
                 input.c_str());
  QcRules rules = o.qcRules;
  if (o.spikeWindow) rules.spikeWindowMinutes = o.spikeWindow->minutesAt(interval);
  if (o.flatLength) rules.flatMinutes = o.flatLength->minutesAt(interval);
  env.progress.note("  Checking the readings...");
  QcResult flags = flagColumns(ds, probeColumnsOf(ds), rules, interval, env.threads);
  for (const ColumnFlags& f : flags.columns) std::fprintf(env.err, "qc: %s\n", qcSummaryLine(f, ds).c_str());
  if (o.qcBlank) {
    const int64_t blanked = blankFlagged(ds, flags);
    std::fprintf(env.err, "qc: %lld flagged readings blanked\n", static_cast<long long>(blanked));
  }
  return flags;
}

// The short fill in the readings, before the conversion: a run that recalculates converts the
// bridged rows through the equation as it converts every other row.
void runShortFill(Workspace& ds, const BatchOptions& o, const RowTimes& times, FillMarks& marks,
                  EngineContext& ctx, RunEnvironment& env) {
  if (!o.fillShort) return;
  const double interval = times.intervalMinutes;
  const double minutes = o.fillShort->minutesAt(interval);
  const int64_t maxRows = int64_t(std::floor((interval > 0 ? minutes / interval : minutes) + 1e-9));
  const ShortFillResult r = fillShortGaps(ds, probeColumnsOf(ds), maxRows, marks, ctx);
  std::fprintf(env.err, "fill: %lld short gaps, %lld readings bridged\n", static_cast<long long>(r.gaps),
               static_cast<long long>(r.values));
}

// The long fill in the converted output, after the conversion. Returns an ExitStatus.
int runLongFill(Workspace& ds, const BatchOptions& o, const std::string& input, const RowTimes& times,
                FillMarks& marks, RunEnvironment& env, EngineContext& ctx) {
  const double interval = times.intervalMinutes;
  const std::vector<int> probes = probeColumnsOf(ds);
  if (o.fillLong) {
    if (interval <= 0) {
      std::fprintf(
          env.err,
          "xylotrace-batch: %s: --fill-long needs the date and time columns (--date-col, --time-col)\n",
          input.c_str());
      return kInputRejected;
    }
    for (int col : {o.fillRadiationCol, o.fillVpdCol}) {
      if (col > ds.columns) {
        std::fprintf(
            env.err,
            "xylotrace-batch: %s: column %d of --fill-radiation or --fill-vpd is beyond its %d columns\n",
            input.c_str(), col, int(ds.columns));
        return kBadUsage;
      }
    }
    if (!o.fillRadiationCol || !o.fillVpdCol)
      std::fprintf(env.err, "fill: without the radiation and VPD columns only the clock-time mean applies\n");
    const LongFillParams params =
        longFillParams(interval, o.fillLong->minutesAt(interval), o.fillRadiationCol - 1, o.fillVpdCol - 1);
    const LongFillResult r = fillLongGaps(ds, probes, params, marks, env.threads);
    std::fprintf(env.err,
                 "fill: %lld long gaps: %lld steps by similar radiation and VPD in 7 days, %lld in 14 days, "
                 "%lld by the clock-time mean, %lld left missing\n",
                 static_cast<long long>(r.gaps), static_cast<long long>(r.byCode[0]),
                 static_cast<long long>(r.byCode[1]), static_cast<long long>(r.byCode[2]),
                 static_cast<long long>(r.leftMissing));
    if (r.byCode[0] + r.byCode[1] + r.byCode[2] > 0) markUnsaved(ds, ctx);
  }
  return kDone;
}

}  // namespace

std::string outputPathFor(const BatchOptions& o, const std::string& input) {
  std::string target = o.output;
  if (o.outDir) target = (fs::path(*o.outDir) / fs::path(input).filename()).string();
  return forceExtension(target, int(outputType(o, input)));
}

std::vector<std::string> nameCollisions(const BatchOptions& o) {
  std::vector<std::string> found;
  std::map<std::string, std::string> inputs;  // comparable path -> as given
  for (const std::string& in : o.inputs) inputs.emplace(comparablePath(in), in);
  std::map<std::string, std::string> outputs;  // comparable result path -> the input it comes from
  for (const std::string& in : o.inputs) {
    const std::string out = outputPathFor(o, in);
    const std::string key = comparablePath(out);
    const auto asInput = inputs.find(key);
    if (asInput != inputs.end())
      found.push_back("the result of " + in + " would replace the input " + asInput->second);
    const auto [earlier, fresh] = outputs.emplace(key, in);
    if (!fresh && earlier->second != in)
      found.push_back("the results of " + earlier->second + " and " + in + " would both be " + out);
    if (o.treeDaily && (comparablePath(*o.treeDaily) == key || inputs.count(comparablePath(*o.treeDaily))))
      found.push_back("the tree water use " + *o.treeDaily + " would replace " +
                      (comparablePath(*o.treeDaily) == key ? out : in));
    if (o.uncertaintyOut &&
        (comparablePath(*o.uncertaintyOut) == key || inputs.count(comparablePath(*o.uncertaintyOut))))
      found.push_back("the uncertainty results " + *o.uncertaintyOut + " would replace " +
                      (comparablePath(*o.uncertaintyOut) == key ? out : in));
    if (o.daily && (comparablePath(*o.daily) == key || inputs.count(comparablePath(*o.daily))))
      found.push_back("the daily results " + *o.daily + " would replace " +
                      (comparablePath(*o.daily) == key ? out : in));
    if (o.dailyDtmax && (comparablePath(*o.dailyDtmax) == key || inputs.count(comparablePath(*o.dailyDtmax))))
      found.push_back("the daily dTmax table " + *o.dailyDtmax + " would replace " +
                      (comparablePath(*o.dailyDtmax) == key ? out : in));
    for (const auto& report : {o.qcReport, o.fillReport})
      if (report && (comparablePath(*report) == key || inputs.count(comparablePath(*report))))
        found.push_back("the report " + *report + " would replace " +
                        (comparablePath(*report) == key ? out : in));
  }
  return found;
}

int convertFile(const BatchOptions& o, const std::string& input, const std::string& output,
                RunEnvironment& env) {
  BuiltInSettings settings;
  NoHooks hooks;
  EngineContext ctx{env.messages, env.progress, hooks, env.locale};

  Workspace ds;
  ds.zeroOut = o.zero;  // the fill of the converted plane happens while reading

  env.progress.note(input + " -> " + output);
  OpenOptions open;
  open.delim = delimiterForOpenFilter(int(inputType(o, input)));
  open.locale = env.locale;
  open.threads = env.threads;
  std::vector<char> marked;
  if (o.import) {
    if (const int status = importInput(ds, o, input, env, settings, marked); status != kDone) return status;
  } else if (!openDataFile(ds, input, open, env.messages, env.progress, settings).ok) {
    return kInputRejected;
  }

  // The options dialog's state of the window: equation, "Baseline is high", blank number.
  ds.equation = o.equationGiven ? evaluate(o.equation) : std::string(kDefaultEquation);
  ds.highBox = !o.low;
  if (o.blank) fixblanks(ds, *o.blank);

  if (!setParameterColumns(ds, o, input, env.err, marked)) return kBadUsage;
  const RowTimes times = o.qc || o.fillShort || o.fillLong ? timesOf(ds, o) : RowTimes{};
  QcResult flags;
  if (o.qc) flags = runQualityControl(ds, o, input, times, ctx, env);
  if (o.autoDetect) {
    LabelDialogState& form = ds.labelForm;
    form.turboCheck = true;
    form.vpdText = o.vpdText;
    form.parText = o.parText;
    form.vpdLimitText = o.vpdLimitText;
    form.parLimitText = o.parLimitText;
    form.lullTimeText = o.lullTimeText;
    // A refused field has had its message; the dialog would stay open, so nothing is written.
    if (!validateDetectionFields(ds, env.messages)) return kBadUsage;
    // The fields are good but the detection refused this file (too few rows, for one).
    if (!acceptLabelsDialog(ds, ctx)) return kInputRejected;
  }

  DailyTable daily;
  if (o.method && *o.method != ZeroFlowMethod::Lull) {
    const int status = runZeroFlowMethod(ds, o, input, ctx, env, daily);
    if (status != kDone) return status;
  }

  // The figure's columns and rows are checked before anything is written.
  std::optional<FigureRequest> plot;
  if (o.plot) {
    std::string refusal;
    plot = plotRequest(ds, o, refusal);
    if (!plot) {
      std::fprintf(env.err, "xylotrace-batch: %s: %s\n", input.c_str(), refusal.c_str());
      return kBadUsage;
    }
  }

  FillMarks marks;
  runShortFill(ds, o, times, marks, ctx, env);
  if (o.recalculate) recalculate(ds, -1, ctx);
  if (const int status = runLongFill(ds, o, input, times, marks, env, ctx); status != kDone) return status;
  if (o.flagColumns && !addFlagColumns(ds, probeColumnsOf(ds), o.qc ? &flags : nullptr, &marks)) {
    std::fprintf(env.err, "xylotrace-batch: %s: no memory for the flag columns\n", input.c_str());
    return kInputRejected;
  }

  SaveContents contents;
  contents.in = o.planeIn;
  contents.base = o.planeBase;
  contents.out = o.planeOut;
  contents.header = o.header;
  contents.dots = o.dots;
  const char delim = delimiterForSaveType(int(outputType(o, input)));
  if (!writeDataFile(ds, output, delim, contents, env.date, env.locale, env.messages, env.progress))
    return kOutputNotWritten;
  if (o.qcReport && !writeWhole(*o.qcReport, qcReportCsv(flags, ds, times), "quality report", env.err))
    return kOutputNotWritten;
  if (o.fillReport && !writeWhole(*o.fillReport, fillReportCsv(marks, ds, times), "fill report", env.err))
    return kOutputNotWritten;
  if (o.dailyDtmax && !writeWhole(*o.dailyDtmax, dailyDtmaxCsv(daily, ds), "daily dTmax table", env.err))
    return kOutputNotWritten;
  if (plot) {
    if (const std::string failure = writePlot(ds, o, *plot); !failure.empty()) {
      std::fprintf(env.err, "xylotrace-batch: the figure could not be written to %s: %s\n", o.plot->c_str(),
                   failure.c_str());
      return kOutputNotWritten;
    }
  }
  if (o.daily || o.treeDaily || o.uncertaintyOut) {
    const auto options = dailyOptionsFor(ds, o, input, env);
    if (!options) return kBadUsage;
    DailyOptions d = *options;
    const bool methodRun = o.method && *o.method != ZeroFlowMethod::Lull;
    if (methodRun) {
      d.dtmax = &daily;
      d.method = methodName(*o.method);
    }
    const DailyMetrics metrics = dailyMetrics(ds, d);
    if (o.daily && !writeWhole(*o.daily, dailyMetricsCsv(metrics, ds), "daily results", env.err))
      return kOutputNotWritten;
    if (o.treeDaily) {
      const int status = writeTreeDaily(ds, o, metrics, env);
      if (status != kDone) return status;
    }
    if (o.uncertaintyOut) {
      const int status = writeUncertainty(ds, o, input, d, env);
      if (status != kDone) return status;
    }
  }
  return kDone;
}

namespace {

// One input converted in a process of its own, everything it prints gathered from a pipe.
struct Child {
  pid_t pid = -1;
  int pipe = -1;  // read end; -1 once the child has closed its side
  std::string printed;
  int status = kDone;
  bool finished = false;
};

// In the child: standard error into the pipe, the conversion with this process's share of the
// cores, the status as the exit code. Never returns.
[[noreturn]] void convertInChild(const BatchOptions& o, const std::string& input,
                                 const RunEnvironment& parent, int writeEnd, int threadShare) {
  dup2(writeEnd, STDERR_FILENO);
  close(writeEnd);
  setDefaultThreads(threadShare);
  int status = kInputRejected;
  try {
    ConsoleMessages messages(stderr, o.stopOnError);
    ConsoleProgress progress(stderr, o.quiet);
    RunEnvironment env{messages, progress, stderr, parent.locale, parent.date, threadShare};
    status = convertFile(o, input, outputPathFor(o, input), env);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xylotrace-batch: %s: %s\n", input.c_str(), e.what());
  }
  std::fflush(stderr);
  _exit(status);
}

// Starts the child of one input; false when no process can be had.
bool startChild(const BatchOptions& o, const std::string& input, const RunEnvironment& env, int threadShare,
                Child& child) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  std::fflush(nullptr);  // nothing buffered here may be printed twice
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (pid == 0) {
    close(ends[0]);
    convertInChild(o, input, env, ends[1], threadShare);
  }
  close(ends[1]);
  child.pid = pid;
  child.pipe = ends[0];
  return true;
}

// Reads what the child has printed; at its end, waits for its exit status.
void drain(Child& child, const std::string& input) {
  char buffer[1 << 16];
  const ssize_t got = read(child.pipe, buffer, sizeof buffer);
  if (got > 0) {
    child.printed.append(buffer, std::size_t(got));
    return;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  close(child.pipe);
  child.pipe = -1;
  int wstatus = 0;
  while (waitpid(child.pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) {
    child.status = WEXITSTATUS(wstatus);
  } else {
    child.status = kInputRejected;
    child.printed += "xylotrace-batch: the conversion of " + input + " ended abnormally";
    if (WIFSIGNALED(wstatus)) child.printed += std::string(" (") + strsignal(WTERMSIG(wstatus)) + ")";
    child.printed += '\n';
  }
  child.finished = true;
}

// Up to o.jobs inputs at a time, each in a child process with an equal share of the cores. What
// each prints is held back until the inputs before it are printed, so the output reads as a run
// one by one would.
int runInChildren(const BatchOptions& o, RunEnvironment& env) {
  const std::size_t count = o.inputs.size();
  const int jobs = int(std::min<std::size_t>(std::size_t(o.jobs), count));
  const int threadShare = std::max(1, threadCount(env.threads) / jobs);
  std::vector<Child> children(count);
  std::size_t started = 0, shown = 0;
  int running = 0, worst = kDone;
  while (shown < count) {
    while (running < jobs && started < count) {
      Child& child = children[started];
      if (startChild(o, o.inputs[started], env, threadShare, child)) {
        ++running;
      } else if (running == 0) {
        // No process to be had: this one is converted here, its messages printed as they come.
        std::fflush(env.err);
        child.status = convertFile(o, o.inputs[started], outputPathFor(o, o.inputs[started]), env);
        child.finished = true;
      } else {
        break;  // try again when one of the running children is done
      }
      ++started;
    }
    std::vector<pollfd> waiting;
    std::vector<std::size_t> owner;
    for (std::size_t i = shown; i < started; ++i) {
      if (children[i].pipe < 0) continue;
      waiting.push_back({children[i].pipe, POLLIN, 0});
      owner.push_back(i);
    }
    if (!waiting.empty() && poll(waiting.data(), nfds_t(waiting.size()), -1) > 0) {
      for (std::size_t k = 0; k < waiting.size(); ++k) {
        if (waiting[k].revents == 0) continue;
        Child& child = children[owner[k]];
        drain(child, o.inputs[owner[k]]);
        if (child.finished) --running;
      }
    }
    for (; shown < started && children[shown].finished; ++shown) {
      Child& child = children[shown];
      std::fwrite(child.printed.data(), 1, child.printed.size(), env.err);
      std::fflush(env.err);
      std::string().swap(child.printed);
      worst = std::max(worst, child.status);
    }
  }
  return worst;
}

}  // namespace

int runBatch(const BatchOptions& o, RunEnvironment& env) {
  if (o.jobs > 1 && o.inputs.size() > 1) return runInChildren(o, env);
  int worst = kDone;
  for (const std::string& input : o.inputs) {
    const int status = convertFile(o, input, outputPathFor(o, input), env);
    env.messages.endFile();
    worst = std::max(worst, status);
    std::fflush(env.err);
  }
  return worst;
}

}  // namespace xylo::batch
