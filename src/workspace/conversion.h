#pragma once
// Convert (a straight baseline over the selection through the user equation) and recalculation.

#include "engine/context.h"
#include "workspace/workspace.h"

namespace xylo {

// The procedure `convButton_Click`: shrinks the selection past blank ends, takes the undo
// snapshot, lays the straight baseline and converts; advances the selection (hooks.skip) in the
// select mode. Returns true when rows were converted.
bool convertSelection(Workspace& ds, EngineContext& ctx);

// Tools > Convert: beep on a parameter column, otherwise convertSelection.
void convertCommand(Workspace& ds, EngineContext& ctx);

// `recalculate(col)`: col 0-based, or -1 for every column.
void recalculate(Workspace& ds, int col, EngineContext& ctx);

// The three Recalculate commands with their redraw, saveCheck and Save enabling.
void recalculateCurrentCommand(Workspace& ds, EngineContext& ctx);
void recalculateAllCommand(Workspace& ds, EngineContext& ctx);
void recalculateSelectionCommand(Workspace& ds, EngineContext& ctx);

}  // namespace xylo
