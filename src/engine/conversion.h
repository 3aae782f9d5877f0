#pragma once
// Convert (a straight baseline over the selection through the user equation) and recalculation.

#include "core/dataset.h"
#include "engine/context.h"

namespace xylo {

// The procedure `convButton_Click`: shrinks the selection past blank ends, takes the undo
// snapshot, lays the straight baseline and converts; advances the selection (hooks.skip) in the
// select mode. Returns true when rows were converted.
bool convertSelection(DataSet& ds, EngineContext& ctx);

// Tools > Convert: beep on a parameter column, otherwise convertSelection.
void convertCommand(DataSet& ds, EngineContext& ctx);

// `recalculate(col)`: col 0-based, or -1 for every column.
void recalculate(DataSet& ds, int col, EngineContext& ctx);

// The three Recalculate commands with their redraw, saveCheck and Save enabling.
void recalculateCurrentCommand(DataSet& ds, EngineContext& ctx);
void recalculateAllCommand(DataSet& ds, EngineContext& ctx);
void recalculateSelectionCommand(DataSet& ds, EngineContext& ctx);

}  // namespace xylo
