#pragma once
// Discarding a whole probe column (a dead or erratic sensor): from then on no step converts,
// checks, fills or counts it, and the daily results name it as discarded.

#include "engine/context.h"
#include "workspace/workspace.h"

namespace xylo {

// Marks probe column `col` (0-based) discarded, or with `on` false takes it back as a probe. A
// change of the column roles as the labels dialog makes them: no step of Edit > Undo; the data
// become unsaved. False, changing nothing, for a column beyond the table or one that is no probe
// (a time or met column, "Do not convert" without being discarded).
bool discardColumn(Workspace& ds, int col, bool on, EngineContext& ctx);

}  // namespace xylo
