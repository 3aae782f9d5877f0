/*
 * Runs one conversion and records it as a recipe or methods paragraph, or replays a conversion
 * from a recipe. runRecipe reads the recipe, checks names and hashes, lays this command line's
 * outputs over the stored parameters and hands them to runAndRecord, which ordinary conversions go
 * through as well. Failures found here are told on env.err and returned as an exit status. The
 * recipe and the paragraph are written only after the run has ended in kDone.
 */
#include "batch_recipe.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "batch_plot.h"
#include "io/file_bytes.h"
#include "io/file_types.h"
#include "io/output_file.h"
#include "io/writer.h"
#include "pipeline/methods_text.h"

namespace xylo::batch {

namespace {

namespace fs = std::filesystem;

void say(RunEnvironment& env, const std::string& text) {
  std::fprintf(env.err, "xylotrace-batch: %s\n", text.c_str());
}

// Gives nothing when the file cannot be opened. Binary mode keeps line ends as they stand on
// Windows.
std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The recipe's input where it names one relative to the recipe's own folder.
std::string inputBeside(const std::string& recipeFile, const std::string& name) {
  const fs::path given(name);
  if (given.is_absolute()) return name;
  const fs::path beside = fs::path(recipeFile).parent_path() / given;
  // With an error code, a folder that cannot be looked into counts as "not there" instead of
  // throwing, and the name is then tried from the current directory.
  std::error_code ec;
  return fs::exists(beside, ec) ? beside.string() : name;
}

bool writeText(RunEnvironment& env, const std::string& path, const std::string& text, const char* what) {
  int error = 0;
  if (writeWholeFile(path, text, &error)) return true;
  say(env, std::string("the ") + what + " could not be written to " + path + ": " + std::strerror(error));
  return false;
}

}  // namespace

std::string utcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#ifdef _WIN32
  // The two platform calls take their arguments in opposite order; both fill our own struct rather
  // than a shared static one.
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

int runAndRecord(const BatchOptions& o, pipeline::RunParameters& p, RunEnvironment& env) {
  // The figure step, the summary and the callback below are locals that p points to or captures,
  // so p must not be run again after this function returns.
  PlotStep plot(o);
  if (o.plot) p.figure = &plot;
  std::optional<pipeline::Recipe> recipe;
  std::string unreadable;
  pipeline::RunSummary found;
  p.summary = &found;
  if (o.writeRecipe || o.methodsText) {
    // The recipe needs the series as opened, hence a callback. It has no way to return a failure,
    // so the reason is kept in unreadable and reported once the run is over.
    p.opened = [&](const Series& opened) {
      FileBytes bytes;
      if (!bytes.load(p.input, p.threads)) {
        unreadable = bytes.error();
        return;
      }
      recipe = pipeline::recipeOf(p, opened, pipeline::describeInput(p.input, bytes.bytes()),
                                  "xylotrace-batch", utcNowText());
    };
  }
  pipeline::RunEnvironment run{env.messages, env.progress,
                               [&](const std::string& line) { std::fprintf(env.err, "%s\n", line.c_str()); },
                               [&](const std::string& line) { env.progress.note(line); }};
  run.locale = env.locale;
  run.quiet = o.quiet;
  Series series;
  const int status = pipeline::run(p, run, series);
  if (status != kDone || !(o.writeRecipe || o.methodsText)) return status;
  if (!recipe) {
    say(env, p.input + ": " + unreadable);
    return kInputRejected;
  }
  // The conversion itself is done by now; a failure here still changes the exit status, and the
  // methods paragraph is then not attempted.
  if (o.writeRecipe && !writeText(env, *o.writeRecipe, pipeline::writeRecipe(*recipe), "recipe"))
    return kOutputNotWritten;
  if (o.methodsText) {
    // The match is exact: notes.md gives Markdown, notes.MD and notes.txt plain text.
    const bool markdown = fs::path(*o.methodsText).extension() == ".md";
    const std::string text = pipeline::methodsText(
        *recipe, &found, markdown ? pipeline::TextStyle::Markdown : pipeline::TextStyle::Plain);
    if (!writeText(env, *o.methodsText, text, "methods paragraph")) return kOutputNotWritten;
  }
  return kDone;
}

int runRecipe(const BatchOptions& o, RunEnvironment& env) {
  const std::optional<std::string> text = readText(*o.recipe);
  if (!text) {
    say(env, "the recipe " + *o.recipe + " cannot be read");
    return kBadUsage;
  }
  const pipeline::RecipeRead read = pipeline::readRecipe(*text);
  if (!read.ok) {
    say(env, *o.recipe + ": " + read.error);
    return kBadUsage;
  }
  const pipeline::Recipe& recipe = read.recipe;
  // An input on the command line is taken as typed; only the recipe's own name is looked up beside
  // the recipe.
  const std::string input = o.inputs.empty() ? inputBeside(*o.recipe, recipe.input.name) : o.inputs.front();
  if (input.empty()) {
    say(env, *o.recipe + " names no input: give --recipe FILE INPUT OUTPUT");
    return kBadUsage;
  }
  // The same safety as any run: no result replaces the input or the recipe.
  BatchOptions names = o;
  // nameCollisions walks the inputs list, which is empty when the input comes from the recipe;
  // without this line that input would not be compared with the outputs.
  names.inputs = {input};
  std::vector<std::string> collisions = nameCollisions(names);
  std::error_code ec;
  // Compared as resolved paths, so two spellings of one file still match; weakly_canonical also
  // accepts results that do not exist yet.
  for (const auto& written : {std::optional<std::string>(o.output), o.writeRecipe, o.methodsText})
    if (written && fs::weakly_canonical(*written, ec) == fs::weakly_canonical(*o.recipe, ec))
      collisions.push_back("the result " + *written + " would replace the recipe " + *o.recipe);
  if (!collisions.empty()) {
    say(env, collisions.front());
    return kBadUsage;
  }
  FileBytes bytes;
  if (!bytes.load(input, env.threads)) {
    say(env, input + ": " + bytes.error());
    return kInputRejected;
  }
  const pipeline::RecipeInput found = pipeline::describeInput(input, bytes.bytes());
  // A recipe without a hash has nothing to compare. With --ignore-hash the difference is still
  // told, but the replay goes on.
  if (!recipe.input.sha256.empty() && found.sha256 != recipe.input.sha256) {
    say(env, input + ": its SHA-256 is not the one " + *o.recipe + " was made from (" + recipe.input.name +
                 (o.ignoreHash ? "); replayed all the same (--ignore-hash)"
                               : "); --ignore-hash replays the recipe all the same"));
    if (!o.ignoreHash) return kInputRejected;
  }
  // Joined files are checked as the input is.
  if (recipe.run.import) {
    const pipeline::ImportStep& s = *recipe.run.import;
    // The hash list may be shorter than the joins; a join without a hash is not compared.
    for (std::size_t i = 0; i < s.joins.size() && i < s.joinHashes.size(); ++i) {
      FileBytes joined;
      if (!joined.load(s.joins[i], env.threads)) continue;  // the join reports it
      if (s.joinHashes[i].empty() ||
          pipeline::describeInput(s.joins[i], joined.bytes()).sha256 == s.joinHashes[i])
        continue;
      say(env, s.joins[i] + ": its SHA-256 is not the one " + *o.recipe + " was made from" +
                   (o.ignoreHash ? "; replayed all the same (--ignore-hash)"
                                 : "; --ignore-hash replays the recipe all the same"));
      if (!o.ignoreHash) return kInputRejected;
    }
  }

  // What the window did that a replay does otherwise: said on every replay, not only in the file.
  for (const std::string& note : recipe.run.replayNotes) say(env, *o.recipe + ": " + note);

  // Starts from a copy of the recorded parameters; what follows replaces the file names, locale
  // and threads, and the type and date when given.
  pipeline::RunParameters p = recipe.run;
  p.input = input;
  p.output = o.output;
  if (o.outType) p.outputDelim = delimiterForSaveType(int(*o.outType));
  p.open.locale = env.locale;
  p.open.threads = env.threads;
  p.threads = env.threads;
  if (o.date) p.headerDate = *o.date;
  // A side output not named on the command line keeps what the recipe holds for it.
  for (const auto& [given, into] :
       {std::pair{&o.daily, &p.daily}, std::pair{&o.dailyDtmax, &p.dailyDtmax},
        std::pair{&o.qcReport, &p.qcReport}, std::pair{&o.fillReport, &p.fillReport},
        std::pair{&o.treeDaily, &p.treeDaily}, std::pair{&o.uncertaintyOut, &p.uncertaintyOut}})
    if (*given) *into = *given;
  env.progress.note(*o.recipe + ": " + input + " -> " + o.output);
  const int status = runAndRecord(o, p, env);
  // runBatch returns straight from a replay, so the per-file end of messages its own loop would
  // call is done here.
  env.messages.endFile();
  return status;
}

}  // namespace xylo::batch
