#pragma once
// One batch run: each input's command line as the pipeline's run parameters, run by the pipeline
// that the desktop's commands share.

#include <string>
#include <vector>

#include "batch_options.h"
#include "console_seams.h"
#include "core/numbers.h"
#include "pipeline/run.h"

namespace xylo::batch {

enum ExitStatus : int {
  kDone = pipeline::kDone,
  kBadUsage = pipeline::kBadUsage,
  kInputRejected = pipeline::kInputRejected,
  kOutputNotWritten = pipeline::kOutputNotWritten
};

struct RunEnvironment {
  ConsoleMessages& messages;
  ConsoleProgress& progress;
  std::FILE* err;       // batch's own one-line reasons
  NumberLocale locale;  // the user's number format, as the desktop takes it from the system
  std::string date;     // date text of the header line
  int threads = 0;      // reader threads, 0 = all cores
};

// The file a result is written to, extension forced by the output type.
std::string outputPathFor(const BatchOptions& options, const std::string& input);

// The output and input paths that would collide (one line each), so that no result replaces an
// input (a raw logger file may hold the only copy of the readings) or an earlier result. Empty
// when every name is distinct.
std::vector<std::string> nameCollisions(const BatchOptions& options);

// Converts one input into `output` (already given its forced extension). Returns an ExitStatus.
int convertFile(const BatchOptions& options, const std::string& input, const std::string& output,
                RunEnvironment& env);

// Every input of the command line; the worst status of all of them.
int runBatch(const BatchOptions& options, RunEnvironment& env);

}  // namespace xylo::batch
