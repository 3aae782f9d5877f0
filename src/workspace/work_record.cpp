/*
 * Keeps a running record of the work done in a window so that it can be saved as a recipe and
 * taken up again later. startWork resets the record held in the workspace, and the log and record
 * functions then add to it as steps run. When a step falls outside the fixed order of a replay,
 * they also store a note for the user. recipeOfWork joins the record with the window's current
 * settings, and writeRecipeBeside puts the result next to the data file. restoreFromRecipe goes
 * the other way, filling the workspace from a recipe and, for two of the methods, running the
 * method again to get its points back.
 */
#include "workspace/work_record.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/numbers.h"
#include "engine/context.h"
#include "engine/zero_flow.h"
#include "io/file_bytes.h"
#include "io/output_file.h"
#include "pipeline/zero_flow_fields.h"

namespace xylo {

namespace {

// Takes minutes since midnight and drops any fraction of a minute: 330.5 gives 330 / 60 = 5 and
// 330 % 60 = 30, so "05:30".
std::string clock(double minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", int(minutes) / 60, int(minutes) % 60);
  return text;
}

// Formats with the C locale whatever the user's own is, so a recipe's numbers read the same on
// another machine.
std::string plain(double v) {
  return formatPlain(v, NumberLocale::c());
}

// The replay reads (with joins and VPD), runs the quality rules, the zero flow, the edits made by
// hand, then the fills. A step the window runs out of that order is noted when its result can
// differ: once per kind of note.
void note(Workspace& ds, const char* text) {
  // Compares the whole text, so two notes count as one kind only when their wording is identical.
  std::vector<std::string>& notes = ds.work.replayNotes;
  if (std::find(notes.begin(), notes.end(), text) == notes.end()) notes.emplace_back(text);
}

bool filled(const pipeline::RunParameters& w) {
  return w.fill.shortGaps || w.fill.longGaps;
}

bool zeroFlowRun(const pipeline::RunParameters& w) {
  return w.lullDetection || w.method.has_value();
}

bool isPointEdit(pipeline::EditKind kind) {
  return kind == pipeline::EditKind::AddPoint || kind == pipeline::EditKind::MovePoint ||
         kind == pipeline::EditKind::DeletePoint;
}

// Readings changed by hand: what the quality rules and the methods read.
bool readingsEdited(const pipeline::RunParameters& w) {
  // Both tests are needed: an edit counts only if it is no point edit and was made on the
  // kUnconverted plane.
  return std::any_of(w.edits.begin(), w.edits.end(), [](const pipeline::ManualEdit& e) {
    return !isPointEdit(e.kind) && e.plane == kUnconverted;
  });
}

}  // namespace

void startWork(Workspace& ds, const std::string& path, std::string_view bytes, char delim,
               const std::optional<pipeline::ImportStep>& import) {
  // The empty future is not valid(), so workInputOf keeps the digest that describeInput gave and
  // waits for nothing.
  startWork(ds, pipeline::describeInput(path, bytes), {}, path, delim, import);
}

void startWork(Workspace& ds, pipeline::RecipeInput input, std::shared_future<std::string> digest,
               const std::string& path, char delim, const std::optional<pipeline::ImportStep>& import) {
  pipeline::RunParameters fresh;
  fresh.input = path;
  fresh.open.delim = delim;
  fresh.import = import;
  fresh.zeroOut = ds.zeroOut;
  // What the window saves is its own choice at each save; the recipe names no output until then.
  fresh.output.reset();
  // Replaces the record whole: the edits, steps and replay notes of the file open before go with
  // it.
  ds.work = std::move(fresh);
  ds.workDaily = DailyTable{};
  ds.workInput = std::move(input);
  ds.workDigest = std::move(digest);
}

void logEdit(Workspace& ds, pipeline::EditKind kind, int plane, int32_t first, int32_t last, int32_t from,
             std::vector<double> values) {
  if (filled(ds.work))
    note(ds,
         "This recipe replays the edits made by hand before the fills; the window edited after filling, "
         "so a replay may give other numbers.");
  // The column is read from ds.curCol here, so the call must come while the edited column is still
  // the current one.
  pipeline::ManualEdit e = pipeline::editAt(ds, kind, ds.curCol, plane, first, last, from);
  e.values = std::move(values);
  ds.work.edits.push_back(std::move(e));
}

void recordZeroFlow(Workspace& ds, const ZeroFlowParams& p) {
  pipeline::RunParameters& w = ds.work;
  if (filled(w))
    note(ds,
         "This recipe replays the fills after the zero-flow method; the window filled before it, so a "
         "replay may give other numbers.");
  // Edits before the run: the method read edited readings, or laid its points over edited ones,
  // while the replay edits after it. Edits of other probe columns than the run's do not matter.
  const bool editsSeen = std::any_of(w.edits.begin(), w.edits.end(), [&](const pipeline::ManualEdit& e) {
    // Edits count columns from 1 and the run from 0, so an edit on column 3 is compared as 2. The
    // range test stands before isParameterColumn so that a column number outside the table is
    // never looked up.
    const int col = e.column - 1;
    return p.column < 0 || col == p.column || (col >= 0 && col < ds.columns && ds.isParameterColumn(col));
  });
  if (editsSeen)
    note(ds,
         "This recipe replays the edits made by hand after the zero-flow method; the window edited "
         "before it, so a replay may give other numbers.");
  // Lull detection replaces a method recorded earlier, but a method recorded later leaves
  // lullDetection set, so the record can hold both.
  if (p.method == ZeroFlowMethod::Lull) {
    w.lullDetection = true;
    w.method.reset();
    return;
  }
  w.method = p.method;
  ZeroFlowFields& f = w.zeroFlow;
  f.method = methodName(p.method);
  f.window = clock(p.windowStart) + "-" + clock(p.windowEnd);
  f.radiationCondition = p.radiationCol >= 0;
  // Columns are written counted from 1, and a negative index, meaning none, becomes empty text: 4
  // gives "5", -1 gives "".
  f.radiationColumn = p.radiationCol >= 0 ? std::to_string(p.radiationCol + 1) : std::string();
  f.radiationLimit = plain(p.radiationLimit);
  f.days = std::to_string(p.days);
  f.edWindow = plain(p.edWindowMinutes);
  f.srLimit = plain(p.srLimit);
  f.vpdLimit = plain(p.vpdLimit);
  f.cvLimit = plain(p.cvLimit);
  f.dailySteps = p.dailySteps;
  f.yearColumn = p.time.yearCol >= 0 ? std::to_string(p.time.yearCol + 1) : std::string();
  f.allColumns = p.column < 0;
  if (p.method == ZeroFlowMethod::Environmental) {
    w.detection.vpd = std::to_string(p.edVpdCol + 1);
    w.detection.par = std::to_string(p.edRadiationCol + 1);
  }
}

pipeline::RecipeInput workInputOf(const Workspace& ds) {
  pipeline::RecipeInput input = ds.workInput;
  // get() blocks until the digest is ready and rethrows an exception stored in the future. The
  // digest goes into the returned copy only; as the future is shared, later calls can read it
  // again.
  if (input.sha256.empty() && ds.workDigest.valid()) input.sha256 = ds.workDigest.get();
  return input;
}

void recordQualityBlank(Workspace& ds) {
  pipeline::RunParameters& w = ds.work;
  // Without a recorded quality check there are no flags for a replay to blank, so nothing is noted
  // either.
  if (!w.quality) return;
  w.quality->blank = true;
  if (readingsEdited(w))
    note(ds,
         "This recipe blanks what the quality rules flagged before the edits made by hand; the window "
         "blanked after them, so a replay may give other numbers.");
  if (zeroFlowRun(w))
    note(ds,
         "This recipe blanks what the quality rules flagged before the zero-flow method; the window "
         "blanked after it, so a replay may give other numbers.");
  if (filled(w))
    note(ds,
         "This recipe blanks what the quality rules flagged before the fills; the window blanked after "
         "them, so a replay may give other numbers.");
}

void recordJoin(Workspace& ds, const std::string& path, std::string_view bytes) {
  pipeline::RunParameters& w = ds.work;
  if (!w.import) {
    note(ds,
         "This recipe does not replay: the window joined columns from another file onto a file opened "
         "with File > Open, and a replay joins only onto an imported file.");
    return;
  }
  if (w.import->vpdFrom)
    note(ds,
         "This recipe does not replay: the window added the VPD column before a join, and a replay "
         "adds it after the joined columns.");
  // The path goes in before the hash test, which counts it. With one join and one hash already
  // held, 1 + 1 equals 2 and the new hash is added; with one join and no hash, 0 + 1 differs from
  // 2 and the list stays empty.
  w.import->joins.push_back(path);
  // Hashes are kept for every join or for none, so that they pair with the files.
  if (w.import->joinHashes.size() + 1 == w.import->joins.size())
    w.import->joinHashes.push_back(pipeline::describeInput(path, bytes).sha256);
}

void recordVpd(Workspace& ds, int tempCol, int rhCol) {
  pipeline::RunParameters& w = ds.work;
  if (!w.import) {
    note(ds,
         "This recipe does not replay: the window added a VPD column to a file opened with File > Open, "
         "and a replay adds one only to an imported file.");
    return;
  }
  // The first pair of columns is kept; a further one only leaves a note.
  if (w.import->vpdFrom) {
    note(ds,
         "This recipe does not replay: the window added more than one VPD column, and a replay adds "
         "one.");
    return;
  }
  // By number: the labels a replay reads may name two columns alike.
  w.import->vpdFrom = std::pair{std::to_string(tempCol + 1), std::to_string(rhCol + 1)};
}

pipeline::Recipe recipeOfWork(const Workspace& ds, const std::string& date) {
  // Works on a copy, so the window's present settings go into the recipe without changing ds.work.
  pipeline::RunParameters p = ds.work;
  p.equation = ds.equation;
  // An equation of the user's is the output's: the replay converts with it, as the window did.
  p.equationGiven = p.equationGiven || ds.equation != kDefaultEquation;
  p.highBox = ds.highBox;
  p.saveLabels = ds.saveLabels;
  p.zeroOut = ds.zeroOut;
  p.detection = DetectionFields{ds.labelForm.vpdText, ds.labelForm.parText, ds.labelForm.vpdLimitText,
                                ds.labelForm.parLimitText, ds.labelForm.lullTimeText};
  return pipeline::recipeOf(p, ds, workInputOf(ds), "xylotrace", date);
}

std::string replayNotesText(const Workspace& ds) {
  if (ds.work.replayNotes.empty()) return "";
  // The heading comes from ds.saveName, so that must already name the file being saved.
  std::string text = recipePathBeside(ds.saveName) + ":";
  for (const std::string& n : ds.work.replayNotes) text += "\n" + n;
  return text;
}

std::string recipePathBeside(const std::string& dataFile) {
  std::filesystem::path path(dataFile);
  // Only the last extension is replaced: "run.v2.csv" becomes "run.v2.recipe.toml". A name without
  // one gets the ending appended.
  path.replace_extension(".recipe.toml");
  return path.string();
}

bool writeRecipeBeside(const Workspace& ds, const std::string& dataFile, const std::string& date,
                       int* error) {
  return writeWholeFile(recipePathBeside(dataFile), pipeline::writeRecipe(recipeOfWork(ds, date)), error);
}

std::string restoreFromRecipe(Workspace& ds, const pipeline::Recipe& recipe) {
  const pipeline::RunParameters& p = recipe.run;
  // Tested before anything in ds is touched, so this refusal leaves the workspace as it was. The
  // messages returned further down come after the labels, roles and settings have been set. A
  // recipe without labels skips the test.
  if (!p.labels.empty() && p.labels.size() != std::size_t(ds.columns))
    return "the recipe names " + std::to_string(p.labels.size()) + " columns, the file has " +
           std::to_string(ds.columns);
  ds.work = p;
  // As in startWork, no output is named until the next save.
  ds.work.output.reset();
  ds.workInput = recipe.input;
  ds.workDaily = DailyTable{};
  for (std::size_t c = 0; c < p.labels.size() && c < ds.labels.size(); ++c) ds.labels[c] = p.labels[c];
  if (p.units.size() == std::size_t(ds.columns)) ds.units = p.units;
  ds.rolesLoaded = true;
  // Every column starts as a probe, then the listed ones are marked. The recipe counts from 1, so
  // column 1 sets index 0, and numbers outside the table are passed over.
  ds.doNotConvert.assign(std::size_t(ds.columns), 0);
  for (int c : p.parameterColumns)
    if (c >= 1 && c <= ds.columns) ds.doNotConvert[std::size_t(c - 1)] = 1;
  ds.discarded.clear();
  for (int c : p.discardedColumns)
    if (c >= 1) ds.setDiscarded(c - 1, true);
  ds.saveLabels = p.saveLabels;
  ds.equation = p.equation;
  ds.highBox = p.highBox;
  LabelDialogState& form = ds.labelForm;
  form.vpdPreProcess = p.lullDetection;
  form.vpdText = p.detection.vpd;
  form.parText = p.detection.par;
  form.vpdLimitText = p.detection.vpdLimit;
  form.parLimitText = p.detection.parLimit;
  form.lullTimeText = p.detection.lullTime;
  // ds.labels may be longer than the table, so at most ds.columns texts are taken.
  form.rowTexts.assign(
      ds.labels.begin(),
      ds.labels.begin() + std::min<std::ptrdiff_t>(ds.columns, std::ptrdiff_t(ds.labels.size())));
  auto zeroBased = [](const std::optional<int>& c) { return c ? *c - 1 : -1; };
  TimeColumns t{zeroBased(p.time.dateCol), zeroBased(p.time.timeCol), zeroBased(p.time.yearCol),
                zeroBased(p.time.secondCol)};
  // Date and time are needed together; with either absent (-1) the time columns in ds stay as they
  // are. ds.dateCol and ds.timeCol count from 1, while the TimeColumns passed on counts from 0.
  if (t.dateCol >= 0 && t.timeCol >= 0) {
    ds.dateCol = int16_t(t.dateCol + 1);
    ds.timeCol = int16_t(t.timeCol + 1);
    setTimeColumns(ds, t);
  }
  // The output's unit is the recipe's: the daily results take it from the columns' records.
  for (int c = 0; c < ds.columns; ++c) {
    if (ds.isParameterColumn(c) || p.dailyOptions.unitId == "g/m2/s") continue;
    ColumnRecord& r = ds.recordOf(c);
    r.unitId = p.dailyOptions.unitId;
    r.unitLabel = p.dailyOptions.unitLabel;
    r.unitFactor = p.dailyOptions.unitFactor;
  }
  // The points of pd and ed come from the readings again, and the points moved, added or deleted
  // by hand move again on them: the readings the file holds already carry the other edits.
  if (!p.method || !(*p.method == ZeroFlowMethod::Predawn || *p.method == ZeroFlowMethod::Environmental))
    return "";
  ZeroFlowFields fields = p.zeroFlow;
  // The name is taken from the method the recipe holds, so the fields cannot ask for a different
  // one.
  fields.method = methodName(*p.method);
  const FieldsCheck check = readZeroFlowFields(fields, ds);
  if (!check.params) return check.message;
  SilentProgress progress;
  // Answers OK to whatever the engine asks, so opening a file shows no dialog from this run.
  class Quiet : public Messages {
  public:
    Answer ask(const std::string&, const std::string&, Buttons, Icon) override { return Answer::OK; }
    void beep() override {}
  } quiet;
  NoHooks hooks;
  EngineContext ctx{quiet, progress, hooks, NumberLocale::c()};
  // The baseline and output the file was saved with stay as they are: only the points come back.
  std::vector<double> planes;
  const std::size_t rows = std::size_t(std::max<int32_t>(ds.lines, 0));
  for (int plane : {kBaseline, kConverted})
    for (int c = 0; c < ds.columns; ++c) {
      // Copies lie plane by plane, then column by column. With 3 columns of 4 rows the baseline
      // fills cells 0 to 11 and the output starts at 12; putBack must walk in this same order.
      const double* v = ds.dataArray.column(plane, c);
      planes.insert(planes.end(), v, v + rows);
    }
  auto putBack = [&] {
    std::size_t at = 0;
    for (int plane : {kBaseline, kConverted})
      for (int c = 0; c < ds.columns; ++c, at += rows)
        std::copy_n(planes.data() + at, rows, ds.dataArray.column(plane, c));
  };
  const ZeroFlowResult result = applyZeroFlow(ds, *check.params, ctx);
  // A run that was not applied may still have touched the planes, so they are restored before its
  // message is returned.
  if (result.status != ZeroFlowStatus::Applied) {
    putBack();
    return result.message;
  }
  ds.workDaily = result.daily;
  // The replay has to follow applyZeroFlow, whose points it edits, and come before the last
  // putBack, which undoes what both wrote to the baseline and output planes. The order of the
  // edits is kept, since a later one may act on a point an earlier one moved.
  std::vector<pipeline::ManualEdit> pointEdits;
  for (const pipeline::ManualEdit& e : p.edits)
    if (e.kind == pipeline::EditKind::AddPoint || e.kind == pipeline::EditKind::MovePoint ||
        e.kind == pipeline::EditKind::DeletePoint)
      pointEdits.push_back(e);
  pipeline::replayEdits(ds, pointEdits);
  putBack();
  return "";
}

}  // namespace xylo
