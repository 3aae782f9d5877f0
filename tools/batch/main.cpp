// xylotrace-batch: the desktop program's conversion without a window, for many files and scripts.

#include <cstdio>
#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_run.h"
#include "console_seams.h"
#include "io/temporary_files.h"
#include "system_forms.h"
#include "usage.h"
#include "xylotrace_version.h"

int main(int argc, char** argv) {
  using namespace xylo::batch;
  // A run ended by SIGTERM, SIGINT or SIGHUP leaves no temporary file beside its output.
  xylo::removeTemporaryFilesOnSignals();
  // Equation messages can come once per row; a buffer keeps that from costing a write each.
  static char errBuffer[1 << 16];
  std::setvbuf(stderr, errBuffer, _IOFBF, sizeof errBuffer);

  const ParseResult parsed = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::fputs(usageText().c_str(), stdout);
    return kDone;
  }
  if (parsed.version) {
    std::printf("xylotrace-batch %s\n", XYLOTRACE_VERSION_LINE);
    return kDone;
  }
  auto usageError = [](const std::string& reason) {
    std::fprintf(stderr, "xylotrace-batch: %s\nTry 'xylotrace-batch --help' for more information.\n",
                 reason.c_str());
    return int(kBadUsage);
  };
  if (!parsed.error.empty()) return usageError(parsed.error);
  const BatchOptions& options = parsed.options;
  const std::vector<std::string> collisions = nameCollisions(options);
  if (!collisions.empty()) return usageError(collisions.front());

  ConsoleMessages messages(stderr, options.stopOnError);
  ConsoleProgress progress(stderr, options.quiet);
  RunEnvironment env{messages, progress, stderr, environmentNumberLocale(),
                     options.date ? *options.date : todayLongDate()};
  const int status = runBatch(options, env);
  std::fflush(stderr);
  return status;
}
