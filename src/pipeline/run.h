#pragma once
// One run of the whole path, below both programs: open or import -> quality control -> blanking
// -> zero flow -> conversion -> fills -> save -> reports -> figure -> daily results -> trees ->
// uncertainty. Each step reads the series' row times, made once after the series is read. The
// run talks to its caller through the usual seams (messages, progress) and a log of one-line
// reports; it never touches a window.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/seams.h"
#include "core/series.h"
#include "io/import_table.h"
#include "pipeline/run_parameters.h"

namespace xylo::pipeline {

// How a run ended, as the batch converter's exit status.
enum RunStatus : int { kDone = 0, kBadUsage = 1, kInputRejected = 2, kOutputNotWritten = 3 };

struct RunEnvironment {
  Messages& messages;
  Progress& progress;
  // One line of the run's log (the batch converter's standard error), without its line end.
  std::function<void(const std::string&)> log;
  // A line that heads a part of the progress texts ("pd: 560 baseline points").
  std::function<void(const std::string&)> note;
  std::string programName = "xylotrace-batch";  // what the log's reasons start with
  NumberLocale locale = NumberLocale::english();
  bool quiet = false;  // no import summaries
};

// The status the window shows after an open: its pointer starts in the select mode.
inline constexpr const char* kOpenedStatus = "Mode: select data";

// Reads the series of `p.input` (File > Open, or the importer with its joins and VPD column):
// the table, the column roles it gives (an import's time and record columns; our own file's
// parameter columns) and nothing else. False, with the message shown, when it was refused;
// `status` then says how.
struct Opened {
  std::vector<char> marked;                     // per column: "Do not convert" from the file itself
  std::optional<ImportTimeColumns> importTime;  // an import's own time columns
};
bool openSeries(Series& series, const RunParameters& p, RunEnvironment& env, Opened& opened, int& status);

// The time columns of the run (0-based) for the opened series: those given, else the import's,
// else the defaults.
TimeColumns timeColumnsOf(const Series& series, const RunParameters& p, const Opened& opened);

// The whole run on one input. `series` receives the result (for the caller's own figure).
int run(const RunParameters& p, RunEnvironment& env, Series& series);

// The steps of a run after the open, on a series already read (a recipe applied in the window):
// roles, row times, quality control, zero flow, edits, conversion, fills, and what is written.
int runSteps(const RunParameters& p, RunEnvironment& env, Series& series, const Opened& opened);

}  // namespace xylo::pipeline
