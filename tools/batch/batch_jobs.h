#pragma once
// --jobs N: up to N inputs converted at a time, each with an equal share of the cores, and what
// each prints held back until the inputs before it are printed, so that the output, the results
// and the exit status are those of a run one by one. POSIX systems run each input in a process of
// its own (batch_run.cpp); Windows, which has no fork, in threads of this one (jobs_windows.cpp).

#include "batch_options.h"
#include "batch_run.h"

namespace xylo::batch {

// The worst status of all inputs.
int runJobs(const BatchOptions& options, RunEnvironment& env);

}  // namespace xylo::batch
