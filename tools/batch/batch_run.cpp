#include "batch_run.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>

#include "batch_plot.h"
#include "core/dataset.h"
#include "engine/context.h"
#include "engine/conversion.h"
#include "engine/editing.h"
#include "engine/equation.h"
#include "engine/zero_flow.h"
#include "io/output_file.h"
#include "io/writer.h"
#include "models/column_roles.h"
#include "models/open_file.h"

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

// The --params flags into the labels dialog's check boxes; false with a reason when a column is
// beyond the file.
bool setParameterColumns(DataSet& ds, const BatchOptions& o, const std::string& input, std::FILE* err) {
  LabelDialogState& form = ds.labelForm;
  form.loaded = true;
  form.checks.assign(std::size_t(std::max<int>(ds.columns, 0)), 0);
  for (int c : o.paramColumns) {
    if (c > ds.columns) {
      std::fprintf(err, "xylotrace-batch: --params %s: column %d is beyond the %d columns of %s\n",
                   o.params->c_str(), c, int(ds.columns), input.c_str());
      return false;
    }
    form.checks[std::size_t(c - 1)] = 1;
  }
  form.saveBox = o.saveLabels;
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
int runZeroFlowMethod(DataSet& ds, const BatchOptions& o, const std::string& input, EngineContext& ctx,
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
    if (o.dailyDtmax && (comparablePath(*o.dailyDtmax) == key || inputs.count(comparablePath(*o.dailyDtmax))))
      found.push_back("the daily dTmax table " + *o.dailyDtmax + " would replace " +
                      (comparablePath(*o.dailyDtmax) == key ? out : in));
  }
  return found;
}

int convertFile(const BatchOptions& o, const std::string& input, const std::string& output,
                RunEnvironment& env) {
  BuiltInSettings settings;
  NoHooks hooks;
  EngineContext ctx{env.messages, env.progress, hooks, env.locale};

  DataSet ds;
  ds.zeroOut = o.zero;  // the fill of the converted plane happens while reading

  env.progress.note(input + " -> " + output);
  OpenOptions open;
  open.delim = delimiterForOpenFilter(int(inputType(o, input)));
  open.locale = env.locale;
  open.threads = env.threads;
  if (!openDataFile(ds, input, open, env.messages, env.progress, settings).ok) return kInputRejected;

  // The options dialog's state of the window: equation, "Baseline is high", blank number.
  ds.equation = o.equationGiven ? evaluate(o.equation) : std::string(kDefaultEquation);
  ds.highBox = !o.low;
  if (o.blank) fixblanks(ds, *o.blank);

  if (!setParameterColumns(ds, o, input, env.err)) return kBadUsage;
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

  if (o.recalculate) recalculate(ds, -1, ctx);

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

  SaveContents contents;
  contents.in = o.planeIn;
  contents.base = o.planeBase;
  contents.out = o.planeOut;
  contents.header = o.header;
  contents.dots = o.dots;
  const char delim = delimiterForSaveType(int(outputType(o, input)));
  if (!writeDataFile(ds, output, delim, contents, env.date, env.locale, env.messages, env.progress))
    return kOutputNotWritten;
  if (o.dailyDtmax) {
    OutputFile file;
    if (!file.create(*o.dailyDtmax) || !file.write(dailyDtmaxCsv(daily, ds)) || !file.commit()) {
      std::fprintf(env.err, "xylotrace-batch: the daily dTmax table could not be written to %s: %s\n",
                   o.dailyDtmax->c_str(), std::strerror(file.errorNumber()));
      return kOutputNotWritten;
    }
  }
  if (plot) {
    if (const std::string failure = writePlot(ds, o, *plot); !failure.empty()) {
      std::fprintf(env.err, "xylotrace-batch: the figure could not be written to %s: %s\n", o.plot->c_str(),
                   failure.c_str());
      return kOutputNotWritten;
    }
  }
  return kDone;
}

int runBatch(const BatchOptions& o, RunEnvironment& env) {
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
