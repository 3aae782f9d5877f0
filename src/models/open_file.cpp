#include "models/open_file.h"

#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/numbers.h"
#include "engine/gap_filling.h"
#include "io/file_bytes.h"
#include "io/sha256.h"
#include "models/label_dialog.h"
#include "models/settings_keys.h"
#include "view/interaction.h"
#include "workspace/work_record.h"

namespace xylo {

namespace {

int32_t settingBlank(const Settings& settings) {
  bool found = false;
  // The leading-number rule of the dialogs, not the window's whole-number read.
  const double v = leadingNumber(settingText(settings, SettingId::Blank), &found);
  // `found` separates a stored 0, which is used, from text without a number, which gives the
  // default.
  return found ? roundToInt32(v) : kDefaultBlank;
}

void show(Messages& messages, const ReadMessage& m) {
  messages.ask(m.text, m.title, Buttons::OK, m.icon);
}

}  // namespace

std::optional<TimeColumns> labelledTimeColumns(const Series& ds) {
  auto named = [&](const char* label) {
    for (int c = 0; c < ds.columns && std::size_t(c) < ds.labels.size(); ++c)
      if (ds.labels[std::size_t(c)] == label) return c;
    return -1;
  };
  const int day = named("DOY"), time = named("Time");
  if (day < 0 || time < 0) return std::nullopt;
  return TimeColumns{day, time, named("Year"), named("Second")};
}

void openRecipeBeside(Workspace& ds, const std::string& path, Messages& messages) {
  const std::string beside = recipePathBeside(path);
  std::ifstream in(beside, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const pipeline::RecipeRead read = pipeline::readRecipe(text.str());
  const std::string refusal = read.ok ? restoreFromRecipe(ds, read.recipe) : read.error;
  if (!refusal.empty())
    messages.ask("The recipe " + beside + " was not applied in full: " + refusal, kAppTitle, Buttons::OK,
                 Icon::Exclamation);
}

ReadOptions readOptionsFor(const Series& data, const OpenOptions& opt, const Settings& settings) {
  ReadOptions read;
  static_cast<OpenOptions&>(read) = opt;
  read.blank = data.blank;
  read.dotsBlank = settingBlank(settings);
  read.zeroOut = data.zeroOut;
  return read;
}

void adoptIntoWindow(Workspace& ds, ParsedFile&& file, const std::string& path, const Settings& settings) {
  // Our own file tells the roles it was saved with: parameter columns are written equal in all
  // three planes, and the header says whether the labels were saved.
  const std::vector<char> parameterColumns = std::move(file.equalPlanes);
  const bool savedWithLabels = !file.foreign && file.labelsInFile;
  if (!adoptParsedFile(ds, std::move(file), path)) ds.automaticMode = false;
  ds.undo = UndoHistory{};
  ds.clock = ClockBasis{};  // an import sets its own after this
  ds.saveName.clear();
  loadLabelsDialog(ds, settings);
  takeRolesFromFile(ds, parameterColumns, savedWithLabels);
  if (savedWithLabels) keepFlagColumnsUnconverted(ds);
  setTimeColumns(ds, labelledTimeColumns(ds).value_or(defaultTimeColumns(ds, ds.dateCol, ds.timeCol)));
  ds.haveLabelForm = true;
  static_cast<Selection&>(ds) = Selection{};
  ds.pickRow = ds.grabRow = ds.dragRow = ds.dropRow = -1;
  ds.curSensor = -1;
  ds.chainOn = false;
  for (PaneState& pane : ds.pane) pane.chosen = 0;
}

namespace {

// The recipe names the file by its SHA-256, one sequential pass over the bytes that takes longer
// than the parse of a large file on every core. It runs on a thread of its own that keeps the
// bytes until it is done; the open does not wait for it, a recipe written before it ends does.
std::shared_future<std::string> digestBeside(const std::shared_ptr<FileBytes>& bytes) {
  std::promise<std::string> promise;
  std::shared_future<std::string> digest = promise.get_future().share();
  try {
    std::thread([held = bytes, promise = std::move(promise)]() mutable {
      std::string hex = sha256Hex(held->bytes());
      held.reset();  // the memory is free (for the next open) once the digest can be had
      promise.set_value(std::move(hex));
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the digest now, as the open used to make it.
    std::promise<std::string> now;
    now.set_value(sha256Hex(bytes->bytes()));
    digest = now.get_future().share();
  }
  return digest;
}

}  // namespace

OpenResult openDataFile(Workspace& ds, const std::string& path, const OpenOptions& opt, Messages& messages,
                        Progress& progress, const Settings& settings) {
  const std::string previousStatus = progress.currentStatus();
  progress.status("Setting up memory");
  auto refuse = [&](const ReadMessage& m) {
    show(messages, m);
    progress.status(previousStatus);
    return OpenResult{};
  };

  auto bytes = std::make_shared<FileBytes>();
  if (!bytes->load(path, opt.threads)) return refuse(ReadMessage{bytes->error()});
  ReadResult result = parseDataFile(bytes->bytes(), readOptionsFor(ds, opt, settings), progress);
  if (auto* rejected = std::get_if<ReadMessage>(&result)) return refuse(*rejected);
  // After the parse, which has every core to itself.
  std::shared_future<std::string> digest = digestBeside(bytes);

  ParsedFile& parsed = std::get<ParsedFile>(result);
  for (const ReadMessage& m : parsed.messages) show(messages, m);
  const bool foreign = parsed.foreign;
  adoptIntoWindow(ds, std::move(parsed), path, settings);
  startWork(ds, pipeline::RecipeInput{path, int64_t(bytes->bytes().size()), {}}, std::move(digest), path,
            opt.delim);
  openRecipeBeside(ds, path, messages);
  progress.status(modeStatusText(ds));
  return OpenResult{true, foreign};
}

}  // namespace xylo
