#pragma once
// --import: INPUT read through the logger-file importer, the files of --join added on time and the
// --vpd-from column, into the window's data set as the desktop's import does.

#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_run.h"
#include "core/seams.h"
#include "io/importer.h"
#include "workspace/workspace.h"

namespace xylo::batch {

// The importer's options from the command line.
ImportOptions importOptionsFrom(const BatchOptions& options, int32_t blank);

// Imports `input` (and the joined files) into ds. On success returns kDone and sets `marked` to
// the "Do not convert" flags the import gives (time and record columns, the VPD column), one per
// column; otherwise the ExitStatus, with the reason printed and ds left without data to write.
int importInput(Workspace& ds, const BatchOptions& options, const std::string& input, RunEnvironment& env,
                const Settings& settings, std::vector<char>& marked);

}  // namespace xylo::batch
