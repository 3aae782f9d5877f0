#pragma once
// --import: the importer's options from the command line (the pipeline imports, joins and adds
// the VPD column).

#include <cstdint>

#include "batch_options.h"
#include "io/importer.h"

namespace xylo::batch {

// The importer's options from the command line.
ImportOptions importOptionsFrom(const BatchOptions& options, int32_t blank);

}  // namespace xylo::batch
