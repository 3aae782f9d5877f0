#pragma once
// Runs an import on a worker thread while the window's events keep running: the importer's status
// texts and row counter reach `shown` (the window's status bar) a few times a second from the
// user-interface thread, and the call returns when the import is done. `bytes` stay valid till
// then.

#include <string_view>

#include "core/seams.h"
#include "io/importer.h"

namespace xylo::app {

ImportResult runImport(std::string_view bytes, const ImportOptions& options, Progress& shown);

}  // namespace xylo::app
