#include "pipeline/run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/memory_blocks.h"
#include "engine/blank_number.h"
#include "engine/context.h"
#include "engine/detection.h"
#include "engine/equation.h"
#include "engine/gap_filling.h"
#include "engine/probes.h"
#include "engine/quality/dtmax_jump.h"
#include "engine/recalculation.h"
#include "engine/sapwood.h"
#include "engine/trees.h"
#include "io/file_bytes.h"
#include "io/output_file.h"
#include "io/reports/daily_report.h"
#include "io/reports/dtmax_report.h"
#include "io/reports/fill_report.h"
#include "io/reports/quality_report.h"
#include "io/reports/tree_report.h"
#include "io/reports/uncertainty_report.h"
#include "io/writer.h"
#include "pipeline/calibration_step.h"
#include "pipeline/run_files.h"
#include "pipeline/steps.h"
#include "pipeline/zero_flow_fields.h"

namespace xylo::pipeline {

namespace {

struct Log {
  RunEnvironment& env;
  const std::string& input;
  // "xylotrace-batch: INPUT: text"
  void reason(const std::string& text) const { env.log(env.programName + ": " + input + ": " + text); }
  // "xylotrace-batch: text"
  void plain(const std::string& text) const { env.log(env.programName + ": " + text); }
  void line(const std::string& text) const { env.log(text); }
};

std::string formatted(const char* format, long long a, long long b = 0, long long c = 0, long long d = 0,
                      long long e = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c, d, e);
  return text;
}

// Shows a rejection as the desktop would and gives the status of a rejected input.
int rejected(RunEnvironment& env, const ReadMessage& m) {
  env.messages.ask(m.text, m.title, Buttons::OK, m.icon);
  return kInputRejected;
}

// A 1-based column number as typed, within the file; none otherwise.
std::optional<int> columnOf(const std::string& text, int columns) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > columns)
    return std::nullopt;
  return value;
}

// A column of --vpd-from: its 1-based number or its label; -1 when it is neither.
int columnNamed(const Series& ds, const std::string& text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size()) return n >= 1 && n <= ds.columns ? n - 1 : -1;
  for (int c = 0; c < ds.columns; ++c)
    if (std::size_t(c) < ds.labels.size() && ds.labels[std::size_t(c)] == text) return c;
  return -1;
}

std::optional<ImportedTable> importFile(const std::string& path, const ImportOptions& options,
                                        RunEnvironment& env, int& status) {
  FileBytes bytes;
  if (!bytes.load(path)) {
    status = rejected(env, ReadMessage{path + ": " + bytes.error(), kImportErrorTitle, Icon::Critical});
    return std::nullopt;
  }
  ImportResult result = importLoggerFile(bytes.bytes(), options, env.progress);
  if (auto* refused = std::get_if<ReadMessage>(&result)) {
    status = rejected(env, *refused);
    return std::nullopt;
  }
  return std::move(std::get<ImportedTable>(result));
}

void printSummary(RunEnvironment& env, const std::string& path, const ImportSummary& s) {
  if (env.quiet) return;
  env.log("  import of " + path + ":");
  const std::string text = summaryText(s);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    env.log("    " + text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
}

// A fresh series of the read file: what File > Open adopts, with the roles our own file was saved
// with (parameter columns are written equal in all three planes; flag columns by their labels).
void adoptOpened(Series& ds, ParsedFile&& file, const std::string& path) {
  std::vector<char> parameterColumns = std::move(file.equalPlanes);
  const bool savedWithLabels = !file.foreign && file.labelsInFile;
  if (!adoptParsedFile(ds, std::move(file), path)) ds.automaticMode = false;
  ds.rolesLoaded = true;
  ds.doNotConvert.assign(std::size_t(std::max<int>(ds.columns, 0)), 0);
  for (std::size_t c = 0; c < parameterColumns.size() && c < ds.doNotConvert.size(); ++c)
    if (parameterColumns[c]) ds.doNotConvert[c] = 1;
  ds.saveLabels = savedWithLabels;
  if (savedWithLabels) keepFlagColumnsUnconverted(ds);
}

bool importSeries(Series& ds, const RunParameters& p, RunEnvironment& env, Opened& opened, int& status) {
  const ImportStep& step = *p.import;
  ImportOptions options = step.options;
  options.blank = ds.blank;
  options.threads = p.open.threads;
  std::optional<ImportedTable> table = importFile(p.input, options, env, status);
  if (!table) return false;
  printSummary(env, p.input, table->summary);
  // Joined files are matched on the import's own timestamps.
  const std::vector<int64_t> importTimes = step.joins.empty() ? std::vector<int64_t>{} : table->times;
  AdoptResult adoptable = toParsedFile(std::move(*table), false, ds.zeroOut);
  table.reset();
  if (auto* refused = std::get_if<ReadMessage>(&adoptable)) {
    status = rejected(env, *refused);
    return false;
  }
  AdoptableImport& a = std::get<AdoptableImport>(adoptable);
  opened.marked = a.doNotConvert;
  opened.importTime = a.timeColumns;
  adoptOpened(ds, std::move(a.file), p.input);

  ImportOptions joinOptions = options;
  joinOptions.fillGaps = false;
  for (const std::string& path : step.joins) {
    std::optional<ImportedTable> second = importFile(path, joinOptions, env, status);
    if (!second) return false;
    printSummary(env, path, second->summary);
    JoinResult joined = joinOnTime(ds, importTimes, *second, ds.zeroOut);
    if (auto* refused = std::get_if<ReadMessage>(&joined)) {
      status = rejected(env, *refused);
      return false;
    }
    const JoinReport& report = std::get<JoinReport>(joined);
    opened.marked.insert(opened.marked.end(), report.doNotConvert.begin(), report.doNotConvert.end());
    if (!env.quiet)
      env.log("  joined " + path + ": " + std::to_string(report.added) +
              " columns; rows matched: " + std::to_string(report.matchedExactly) + " at the same time, " +
              std::to_string(report.matchedNearby) + " nearby, " + std::to_string(report.unmatched) + " not");
  }
  if (step.vpdFrom) {
    const int t = columnNamed(ds, step.vpdFrom->first), rh = columnNamed(ds, step.vpdFrom->second);
    if (t < 0 || rh < 0) {
      env.log(env.programName + ": --vpd-from " + step.vpdFrom->first + "," + step.vpdFrom->second + ": " +
              (t < 0 ? step.vpdFrom->first : step.vpdFrom->second) + " is not a column of " + p.input +
              " (it has " + std::to_string(ds.columns) + ")");
      status = kBadUsage;
      return false;
    }
    if (addVpdColumn(ds, t, rh, kVpdLabel, ds.zeroOut) < 0) {
      status = rejected(
          env, ReadMessage{"Not enough memory for the VPD column!", kImportErrorTitle, Icon::Critical});
      return false;
    }
    opened.marked.push_back(1);
  }
  opened.marked.resize(std::size_t(ds.columns), 0);
  return true;
}

// Writes `text` to `path` whole or not at all; false with the reason in the log.
bool writeWhole(const Log& log, const std::string& path, const std::string& text, const char* what) {
  int error = 0;
  if (writeWholeFile(path, text, &error)) return true;
  log.plain(std::string("the ") + what + " could not be written to " + path + ": " + std::strerror(error));
  return false;
}

bool parseNumber(const std::string& text, double& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool parseCount(const std::string& text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// The date and time columns lie in the table (the methods and the daily results need them).
bool timeColumnsFit(const Series& ds) {
  return ds.timeColumns.dateCol < ds.columns && ds.timeColumns.timeCol < ds.columns;
}

// The zero-flow method's fields with ed's columns: a refusal (status) or the parameters.
std::optional<ZeroFlowParams> methodParams(Series& ds, const RunParameters& p, ZeroFlowFields fields,
                                           bool edColumns, const Log& log, int& status) {
  if (edColumns) {
    const auto vpd = columnOf(p.detection.vpd, ds.columns);
    const auto par = columnOf(p.detection.par, ds.columns);
    if (!vpd || !par) {
      log.reason(std::string(!vpd ? "--vpd " + p.detection.vpd : "--par " + p.detection.par) +
                 " is not a column of the data (1 to " + std::to_string(ds.columns) + ")");
      status = kBadUsage;
      return std::nullopt;
    }
    ds.vpdCol = int16_t(*vpd - 1);
    ds.parCol = int16_t(*par - 1);
    // ed takes --vpd-limit as its VPD limit; the lull detection's own default does not apply.
    if (p.edVpdLimitGiven) fields.vpdLimit = p.detection.vpdLimit;
  }
  const FieldsCheck check = readZeroFlowFields(fields, ds);
  if (!check.params) {
    log.reason(check.message);
    status = kBadUsage;
    return std::nullopt;
  }
  return check.params;
}

// Whether a step after the zero-flow method reads the baselines: the edits, fills and flag
// columns, a new conversion or calibration, a saved baseline plane, the figure, the uncertainty
// run and the daily results without the method's dTmax (a method run gives its own).
bool baselinesReadAfterZeroFlow(const RunParameters& p) {
  return p.keepBaselines || !p.edits.empty() || p.fill.shortGaps || p.fill.longGaps || p.flagColumns ||
         p.recalculate || p.equationGiven || calibrates(p) || (p.output && p.contents.base) || p.figure ||
         p.uncertaintyOut || p.trees || p.treeDaily || p.probes;
}

// The zero-flow method of the run (not the lull detection). Returns a RunStatus.
int runZeroFlowMethod(Series& ds, const RunParameters& p, const Log& log, EngineContext& ctx,
                      RunEnvironment& env, DailyTable& daily) {
  if (!timeColumnsFit(ds)) {
    log.reason("--date-col " + std::to_string(ds.timeColumns.dateCol + 1) + " and --time-col " +
               std::to_string(ds.timeColumns.timeCol + 1) + " must be columns of the data (1 to " +
               std::to_string(ds.columns) + ")");
    return kBadUsage;
  }
  int status = kDone;
  ZeroFlowFields fields = p.zeroFlow;
  fields.method = methodName(*p.method);
  const auto params = methodParams(ds, p, fields, *p.method == ZeroFlowMethod::Environmental, log, status);
  if (!params) return status;
  const ZeroFlowResult result = applyZeroFlow(
      ds, *params, ctx, baselinesReadAfterZeroFlow(p) ? Baselines::Kept : Baselines::ReleasedAfterConversion);
  if (result.status != ZeroFlowStatus::Applied) {
    log.reason(result.message);
    return kInputRejected;
  }
  if (p.summary) p.summary->points = result.points;
  if (!p.zeroFlow.like.empty()) env.note("like " + p.zeroFlow.like + ": " + conventionsText(p.zeroFlow));
  env.note(std::string(methodName(*p.method)) + ": " + std::to_string(result.points) +
           (givesPlacements(*p.method) ? " daily values placed" : " baseline points"));
  const std::string without = columnsWithoutPointText(ds, result.columnsWithoutPoint);
  if (!without.empty()) log.reason(without);
  daily = result.daily;
  const double jump = p.quality ? p.quality->rules.dtmaxJump : qcDefault(QcField::DtmaxJump);
  if (const int64_t jumps = markDtmaxJumps(daily, jump); jumps > 0)
    log.line(
        formatted("qc: %lld days whose dTmax jumps off the days around them", static_cast<long long>(jumps)));
  return kDone;
}

// The rules on the probe columns, their summary, and the blanking of what they flagged.
QcResult runQualityControl(Series& ds, const RunParameters& p, const Log& log, RunEnvironment& env) {
  const QualityStep& q = *p.quality;
  const double interval = ds.times.intervalMinutes;
  if (interval <= 0)
    log.reason("no row times in the date and time columns: the quality rules' lengths count rows");
  env.note("  Checking the readings...");
  QcResult flags = checkQuality(ds, rulesAt(q, interval), p.threads);
  for (const ColumnFlags& f : flags.columns) {
    log.line("qc: " + qcSummaryLine(f, ds));
    if (p.summary)
      for (int i = 0; i < kQcRuleCount; ++i) p.summary->flagged[std::size_t(i)] += f.counts[std::size_t(i)];
  }
  if (q.blank) {
    const int64_t blanked = blankFlagged(ds, flags);
    log.line(formatted("qc: %lld flagged readings blanked", static_cast<long long>(blanked)));
    if (p.summary) p.summary->blanked = blanked;
  }
  return flags;
}

// The short fill in the readings, before the conversion: a run that recalculates converts the
// bridged rows through the equation as it converts every other row.
void runShortFill(Series& ds, const RunParameters& p, const Log& log, FillMarks& marks, EngineContext& ctx) {
  if (!p.fill.shortGaps) return;
  const ShortFillResult r = fillShort(ds, shortFillRows(ds, *p.fill.shortGaps), marks, ctx);
  if (p.summary) p.summary->shortFilled = r.values;
  log.line(formatted("fill: %lld short gaps, %lld readings bridged", static_cast<long long>(r.gaps),
                     static_cast<long long>(r.values)));
}

// The long fill in the converted output, after the conversion. Returns a RunStatus.
int runLongFill(Series& ds, const RunParameters& p, const Log& log, FillMarks& marks) {
  if (!p.fill.longGaps) return kDone;
  const double interval = ds.times.intervalMinutes;
  if (interval <= 0) {
    log.reason("--fill-long needs the date and time columns (--date-col, --time-col)");
    return kInputRejected;
  }
  for (int col : {p.fill.radiationCol, p.fill.vpdCol}) {
    if (col > ds.columns) {
      log.reason("column " + std::to_string(col) + " of --fill-radiation or --fill-vpd is beyond its " +
                 std::to_string(ds.columns) + " columns");
      return kBadUsage;
    }
  }
  if (!p.fill.radiationCol || !p.fill.vpdCol)
    log.line("fill: without the radiation and VPD columns only the clock-time mean applies");
  const LongFillParams params =
      longFillAt(ds, p.fill.longGaps->minutesAt(interval), p.fill.radiationCol - 1, p.fill.vpdCol - 1);
  const LongFillResult r = fillLong(ds, params, marks, p.threads);
  if (p.summary) p.summary->longFilled = r.byCode[0] + r.byCode[1] + r.byCode[2];
  log.line(
      formatted("fill: %lld long gaps: %lld steps by similar radiation and VPD in 7 days, %lld in 14 days, "
                "%lld by the clock-time mean, %lld left missing",
                static_cast<long long>(r.gaps), static_cast<long long>(r.byCode[0]),
                static_cast<long long>(r.byCode[1]), static_cast<long long>(r.byCode[2]),
                static_cast<long long>(r.leftMissing)));
  return kDone;
}

// The daily metrics' options on the series; none (with the reason logged) when its time
// columns lie outside it.
std::optional<DailyOptions> dailyOptionsFor(const Series& ds, const RunParameters& p, const Log& log) {
  if (!timeColumnsFit(ds)) {
    log.reason("the daily results need --date-col " + std::to_string(ds.timeColumns.dateCol + 1) +
               " and --time-col " + std::to_string(ds.timeColumns.timeCol + 1) + " within the " +
               std::to_string(ds.columns) + " columns");
    return std::nullopt;
  }
  return dailyOptionsOf(ds, p.dailyOptions);
}

// Reads the tree table and writes each tree's water use. Returns a RunStatus.
int writeTreeDaily(const Series& ds, const RunParameters& p, const DailyMetrics& metrics, const Log& log) {
  if (!p.trees && p.probes) {
    // The trees of the probe table, through their radial profiles.
    ProbeTable probes;
    std::string message;
    if (!readProbeTable(*p.probes, probes, message)) {
      log.plain(message);
      return kInputRejected;
    }
    const TreeWaterUse use = probeTreeWaterUse(probes, metrics, ds, sapwoodAllometries());
    if (!use.ok) {
      log.plain(*p.probes + ": " + use.message);
      return kInputRejected;
    }
    return writeWhole(log, *p.treeDaily, treeDailyCsv(use, metrics), "tree water use") ? kDone
                                                                                       : kOutputNotWritten;
  }
  // Read as the data file is, so that a pipe or device stops at the memory limit.
  FileBytes text;
  if (!text.load(*p.trees, 1) || text.bytes().empty()) {
    log.plain("the tree table " + *p.trees + " cannot be read" +
              (text.error() == kStreamTooLarge ? std::string(": ") + kStreamTooLarge : std::string()));
    return kInputRejected;
  }
  const TreesRead table = readTrees(std::string(text.bytes()));
  const TreeWaterUse use = table.ok ? treeWaterUse(table.table, metrics, ds) : TreeWaterUse{};
  if (!table.ok || !use.ok) {
    log.plain(*p.trees + ": " + (table.ok ? use.message : table.message));
    return kInputRejected;
  }
  return writeWhole(log, *p.treeDaily, treeDailyCsv(use, metrics), "tree water use") ? kDone
                                                                                     : kOutputNotWritten;
}

// The Monte Carlo run on the converted series. Returns a RunStatus.
int writeUncertainty(Series& ds, const RunParameters& p, const DailyOptions& daily, const Log& log,
                     RunEnvironment& env) {
  const UncertaintyStep& o = p.uncertainty;
  UncertaintyOptions u;
  u.methods = o.methods;
  if (u.methods.empty())
    u.methods = {p.method && *p.method != ZeroFlowMethod::Lull ? *p.method : ZeroFlowMethod::Predawn};
  auto uses = [&](ZeroFlowMethod m) {
    return std::find(u.methods.begin(), u.methods.end(), m) != u.methods.end();
  };
  // The fixed parameters (window start, radiation condition, ed's columns and window) as the
  // method fields give them, read with the method that needs the most of them.
  ZeroFlowFields fields = p.zeroFlow;
  const bool ed = uses(ZeroFlowMethod::Environmental);
  fields.method = ed ? "ed" : "pd";
  fields.allColumns = true;
  int status = kDone;
  const auto params = methodParams(ds, p, fields, ed, log, status);
  if (!params) return status;
  u.fixed = *params;
  if (uses(ZeroFlowMethod::Lull)) {
    // The lull detection's fields as the labels dialog reads them.
    const auto vpd = columnOf(p.detection.vpd, ds.columns);
    const auto par = columnOf(p.detection.par, ds.columns);
    double vpdLimit = 0, parLimit = 0;
    int lullTime = 0;
    const bool numbers = parseNumber(p.detection.vpdLimit, vpdLimit) &&
                         parseNumber(p.detection.parLimit, parLimit) &&
                         parseCount(p.detection.lullTime, lullTime);
    if (!vpd || !par || !numbers) {
      log.reason("the lull detection needs --vpd and --par within the " + std::to_string(ds.columns) +
                 " columns and numbers for --par-limit and --lull-time");
      return kBadUsage;
    }
    u.lull =
        DetectionParams{int16_t(*vpd - 1), int16_t(*par - 1), float(vpdLimit), float(parLimit), lullTime};
  }
  u.lullVpdLimit = {o.lullVpdLow, o.lullVpdHigh};
  u.fixed.days = std::stoi(fields.days);
  u.pdWindowEnd = {o.pdEndLow, o.pdEndHigh};
  u.days = {double(o.daysLow), double(o.daysHigh)};
  u.runs = o.runs;
  u.seed = o.seed;
  u.threads = p.threads;
  u.daily = daily;
  centreDrawnRanges(u, ds, o.edSpread, o.aSpread, o.bSpread);
  if (const int s = calibrationFactors(u, ds, p, [&](const std::string& text) { log.reason(text); });
      s != kDone)
    return s;
  const UncertaintyResult result = runUncertainty(ds, u);
  if (p.uncertaintySteps &&
      !writeWhole(log, *p.uncertaintySteps, uncertaintyStepsCsv(result, ds), "uncertainty steps"))
    return kOutputNotWritten;
  env.note("uncertainty: " + std::to_string(result.runs) + " runs, seed " + std::to_string(result.seed));
  return writeWhole(log, *p.uncertaintyOut, uncertaintyCsv(result, u, ds), "uncertainty results")
             ? kDone
             : kOutputNotWritten;
}

// The recalculated columns' output is in the unit the run was given for its equation.
void recordEquationUnit(Series& ds, const RunParameters& p) {
  for (int c = 0; c < ds.columns; ++c) {
    if (ds.isParameterColumn(c)) continue;
    ColumnRecord& r = ds.recordOf(c);
    if (r.conversion != ds.equation || !r.unitLabel.empty()) continue;
    r.unitId = p.dailyOptions.unitId;
    r.unitLabel = p.dailyOptions.unitLabel;
    r.unitFactor = p.dailyOptions.unitFactor;
  }
}

// A recipe's labels and units on the columns it was made for. Returns a RunStatus.
int applyRecipeColumns(Series& ds, const RunParameters& p, const Log& log) {
  for (const auto* given : {&p.labels, &p.units}) {
    if (given->empty()) continue;
    if (given->size() != std::size_t(ds.columns)) {
      log.reason("the recipe names " + std::to_string(given->size()) + " columns, the file has " +
                 std::to_string(ds.columns));
      return kInputRejected;
    }
  }
  for (std::size_t c = 0; c < p.labels.size() && c < ds.labels.size(); ++c) ds.labels[c] = p.labels[c];
  if (!p.units.empty()) ds.units = p.units;
  return kDone;
}

}  // namespace

bool openSeries(Series& ds, const RunParameters& p, RunEnvironment& env, Opened& opened, int& status) {
  if (p.import) return importSeries(ds, p, env, opened, status);
  const std::string previousStatus = env.progress.currentStatus();
  env.progress.status("Setting up memory");
  auto refuse = [&](const ReadMessage& m) {
    rejected(env, m);
    env.progress.status(previousStatus);
    status = kInputRejected;
    return false;
  };
  FileBytes bytes;
  if (!bytes.load(p.input, p.open.threads)) return refuse(ReadMessage{bytes.error()});
  ReadOptions read;
  static_cast<OpenOptions&>(read) = p.open;
  read.blank = ds.blank;
  read.dotsBlank = kDefaultBlank;  // the batch reads no settings: "." is the built-in blank
  read.zeroOut = ds.zeroOut;
  ReadResult result = parseDataFile(bytes.bytes(), read, env.progress);
  if (auto* refused = std::get_if<ReadMessage>(&result)) return refuse(*refused);
  ParsedFile& parsed = std::get<ParsedFile>(result);
  for (const ReadMessage& m : parsed.messages) env.messages.ask(m.text, m.title, Buttons::OK, m.icon);
  adoptOpened(ds, std::move(parsed), p.input);
  env.progress.status(kOpenedStatus);
  return true;
}

TimeColumns timeColumnsOf(const Series& ds, const RunParameters& p, const Opened& opened) {
  TimeColumns t;
  if (opened.importTime && opened.importTime->usable()) {
    t = opened.importTime->rowTimeColumns();
    if (p.time.dateCol) t.dateCol = *p.time.dateCol - 1;
    if (p.time.timeCol) t.timeCol = *p.time.timeCol - 1;
  } else {
    // The Year column anywhere, a Second column right after the time column.
    t = defaultTimeColumns(ds, p.time.dateCol.value_or(1), p.time.timeCol.value_or(2));
  }
  if (p.time.yearCol) t.yearCol = *p.time.yearCol - 1;
  if (p.time.secondCol) t.secondCol = *p.time.secondCol - 1;
  return t;
}

int run(const RunParameters& p, RunEnvironment& env, Series& ds) {
  // No output may replace an input or another output: checked before anything is read or written.
  if (const std::vector<std::string> clashes = runFileClashes(p); !clashes.empty()) {
    const Log log{env, p.input};
    log.plain(clashes.front());
    return kBadUsage;
  }

  ds = Series{};
  ds.zeroOut = p.zeroOut;  // the fill of the converted plane happens while reading
  Opened opened;
  int status = kDone;
  if (!openSeries(ds, p, env, opened, status)) return status;
  // The file's contents are kept aside for a next open; a run's steps would only find their own
  // columns' first pages dearer beside them, so they go back to the system now.
  MemoryBlock::releaseKept();
  return runSteps(p, env, ds, opened);
}

int runSteps(const RunParameters& p, RunEnvironment& env, Series& ds, const Opened& opened) {
  NoHooks hooks;
  EngineContext ctx{env.messages, env.progress, hooks, env.locale};
  const Log log{env, p.input};

  // The options dialog's state: equation, "Baseline is high", blank number.
  ds.equation = p.equation;
  ds.highBox = p.highBox;
  if (p.blank) fixblanks(ds, *p.blank);

  // The column roles: what the file gave, and the parameter columns asked for.
  ds.rolesLoaded = true;
  ds.doNotConvert.resize(std::size_t(std::max<int>(ds.columns, 0)), 0);
  for (std::size_t c = 0; c < opened.marked.size() && c < ds.doNotConvert.size(); ++c)
    if (opened.marked[c]) ds.doNotConvert[c] = 1;
  for (int c : p.parameterColumns) {
    if (c > ds.columns) {
      log.plain("--params " + p.parameterColumnsText + ": column " + std::to_string(c) + " is beyond the " +
                std::to_string(ds.columns) + " columns of " + p.input);
      return kBadUsage;
    }
    ds.doNotConvert[std::size_t(c - 1)] = 1;
  }
  for (int c : p.discardedColumns)
    if (c <= ds.columns) ds.setDiscarded(c - 1, true);
  ds.saveLabels = p.saveLabels;

  // The row times, once, for every step that follows. A year or second column named on the
  // command line must be one of the file's: ignoring it would give other days without a word.
  for (const auto& [column, option] :
       {std::pair{p.time.yearCol, "--year-col"}, std::pair{p.time.secondCol, "--second-col"}}) {
    if (column && *column > ds.columns) {
      log.reason(std::string(option) + " " + std::to_string(*column) + " is not a column of the data (1 to " +
                 std::to_string(ds.columns) + ")");
      return kBadUsage;
    }
  }
  if (const int s = applyRecipeColumns(ds, p, log); s != kDone) return s;
  setTimeColumns(ds, timeColumnsOf(ds, p, opened), opened.importTime.has_value());
  if (p.opened) p.opened(ds);
  if (p.summary) {
    int probes = 0;
    for (int c = 0; c < ds.columns; ++c) probes += !ds.isParameterColumn(c);
    p.summary->probeCells = int64_t(probes) * ds.lines;
  }

  QcResult flags;
  if (p.quality) flags = runQualityControl(ds, p, log, env);

  bool zeroFlowRan = false;
  if (p.lullDetection) {
    // A refused field has had its message; the dialog would stay open, so nothing is written.
    if (const std::string refusal = detectionFieldsRefusal(p.detection, ds.columns); !refusal.empty()) {
      env.messages.ask(refusal, kAppTitle, Buttons::OK, Icon::Exclamation);
      return kBadUsage;
    }
    static_cast<DetectionParams&>(ds) = detectionParamsOf(p.detection);
    // The fields are good but the detection refused this file (too few rows, for one).
    if (!runDetection(ds, ctx)) return kInputRejected;
    ds.automaticMode = true;
    zeroFlowRan = true;
  }

  DailyTable daily;
  const bool methodRun = p.method && *p.method != ZeroFlowMethod::Lull;
  if (methodRun) {
    if (const int s = runZeroFlowMethod(ds, p, log, ctx, env, daily); s != kDone) return s;
    zeroFlowRan = true;
  }

  for (const SkippedEdit& skipped : replayEdits(ds, p.edits))
    log.reason("edit " + std::to_string(skipped.index + 1) + " (" +
               editKindName(p.edits[skipped.index].kind) + ") skipped: " + skipped.reason);

  // The figure's columns and rows are checked before anything is written.
  if (p.figure) {
    if (const std::string refusal = p.figure->check(ds); !refusal.empty()) {
      log.reason(refusal);
      return kBadUsage;
    }
  }

  FillMarks marks;
  runShortFill(ds, p, log, marks, ctx);
  // An equation given with a zero-flow step is the output's: the run converts with it.
  const bool recalculate = p.recalculate || (p.equationGiven && zeroFlowRan);
  if (recalculate) {
    recalculateAll(ds, ctx);
    recordEquationUnit(ds, p);
  }
  if (calibrates(p)) {
    const int s = runCalibration(
        ds, p, [&](const std::string& text) { log.reason(text); },
        [&](const std::string& text) { log.reason(text); },
        [&](const std::string& path, const std::string& text, const char* what) {
          return writeWhole(log, path, text, what);
        });
    if (s != kDone) return s;
  } else if (p.calibrationFits &&
             !writeWhole(log, *p.calibrationFits,
                         calibrationFitsCsv(selectExperiments(calibrationDatabase(), {})),
                         "calibration fits")) {
    return kOutputNotWritten;
  }
  if (const int s = runLongFill(ds, p, log, marks); s != kDone) return s;
  if (p.flagColumns && !addFlagColumns(ds, probeColumns(ds), p.quality ? &flags : nullptr, &marks)) {
    log.reason("no memory for the flag columns");
    return kInputRejected;
  }

  if (p.output && !writeDataFile(ds, *p.output, p.outputDelim, p.contents, p.headerDate, env.locale,
                                 env.messages, env.progress))
    return kOutputNotWritten;
  if (p.qcReport && !writeWhole(log, *p.qcReport, qcReportCsv(flags, ds, ds.times), "quality report"))
    return kOutputNotWritten;
  if (p.fillReport && !writeWhole(log, *p.fillReport, fillReportCsv(marks, ds, ds.times), "fill report"))
    return kOutputNotWritten;
  if (p.dailyDtmax && !writeWhole(log, *p.dailyDtmax, dailyDtmaxCsv(daily, ds), "daily dTmax table"))
    return kOutputNotWritten;
  if (p.figure) {
    if (const std::string failure = p.figure->write(ds); !failure.empty()) {
      log.plain("the figure could not be written to " + p.figure->path() + ": " + failure);
      return kOutputNotWritten;
    }
  }
  if (p.daily || p.treeDaily || p.uncertaintyOut) {
    const auto options = dailyOptionsFor(ds, p, log);
    if (!options) return kBadUsage;
    DailyOptions d = *options;
    if (methodRun) {
      d.dtmax = &daily;
      d.method = methodName(*p.method);
    }
    const DailyMetrics metrics = dailyMetrics(ds, d);
    if (!metrics.refusal.empty()) {
      log.reason(metrics.refusal);
      return kBadUsage;
    }
    if (const std::string refusal = dailyTimesRefusal(ds, &metrics); !refusal.empty()) {
      log.reason(refusal);
      return kInputRejected;
    }
    if (p.daily && !writeWhole(log, *p.daily, dailyMetricsCsv(metrics, ds), "daily results"))
      return kOutputNotWritten;
    if (p.treeDaily) {
      if (const int s = writeTreeDaily(ds, p, metrics, log); s != kDone) return s;
    }
    if (p.uncertaintyOut) {
      if (const int s = writeUncertainty(ds, p, d, log, env); s != kDone) return s;
    }
  }
  return kDone;
}

}  // namespace xylo::pipeline
