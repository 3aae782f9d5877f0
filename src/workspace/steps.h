#pragma once
// The window's steps over whole columns, each one step of Edit > Undo: blanking flagged readings,
// adding flag columns and a zero-flow method. The engine does the work on the series; these take
// the undo copy around it and tell the window what changed.

#include <vector>

#include "engine/context.h"
#include "engine/gap_filling.h"
#include "engine/quality.h"
#include "engine/zero_flow.h"
#include "workspace/workspace.h"

namespace xylo {

// One step of Edit > Undo over the readings, baselines and outputs of `cols`: taken before a
// blank or a fill, put back by Edit > Undo.
void saveReadingsUndo(Workspace& ds, const std::vector<int>& cols);

// blankFlagged (engine/gap_filling.h) as one step of Edit > Undo. Returns the readings blanked.
int64_t blankFlaggedStep(Workspace& ds, const QcResult& flags, EngineContext& ctx);

// fillShortGaps on the window's series; the data become unsaved when a value was bridged.
ShortFillResult fillShortGapsStep(Workspace& ds, const std::vector<int>& cols, int64_t maxRows,
                                  FillMarks& marks, EngineContext& ctx);

// addFlagColumns as one step of Edit > Undo: Undo takes the appended columns away again
// (undo.addedColumns) and puts back the flag columns that were written over. When the table cannot
// grow nothing changes, the previous undo step included, and false comes back.
bool addFlagColumnsStep(Workspace& ds, const std::vector<int>& cols, const QcResult* flags,
                        const FillMarks* marks, EngineContext& ctx);

// A zero-flow method on the window's series as one undo step over the columns it changes (every
// probe column for the lull detection). pd, ed and the lull detection switch the pointer to the
// automatic mode (lineMode and Sloppy off); the current sensor follows the current column. A
// refused or cancelled run leaves the data, the modes and Edit > Undo as they were.
ZeroFlowResult zeroFlowStep(Workspace& ds, const ZeroFlowParams& params, EngineContext& ctx);

}  // namespace xylo
