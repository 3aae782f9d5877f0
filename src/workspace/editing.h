#pragma once
// Editing of readings and of baseline points, and the levels of Edit > Undo and Edit > Redo.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/blank_number.h"
#include "engine/context.h"
#include "engine/edit_rules.h"
#include "workspace/workspace.h"

namespace xylo {

// The data changed since the last save: File > Save becomes enabled.
inline void markUnsaved(ShellState& shell, EngineContext& ctx) {
  shell.saveCheck = false;
  ctx.hooks.saveStateChanged();
}

// Adds (dlt false, moving from fromPoint when it is not -1) or deletes (dlt true) a baseline point
// of the current sensor in the current column and recomputes what depends on it.
void setPoint(Workspace& ds, int32_t toPoint, int32_t fromPoint, bool dlt);

// A new step of Edit > Undo begins: the one there goes a level down (the oldest levels go when
// the copies would hold too much memory) and what Redo had is dropped.
void beginUndoStep(Workspace& ds);
// The step on top is discarded without being restored: the one below it comes up.
void dropUndoStep(Workspace& ds);

// A step over the selected rows of column `col`: their three planes.
void undoSave(Workspace& ds, int col);
// A snapshot of whole columns (baseline and output planes) and of the automatic-mode state, for a
// step that changes several columns at once; Edit > Undo restores it.
void saveColumnsUndo(Workspace& ds, const std::vector<int32_t>& cols);
// Puts such a snapshot back now and discards it (the step below comes up); false (nothing
// restored) when it no longer fits.
bool restoreColumnsUndo(Workspace& ds);
// Edit > Undo: takes the step on top back (a step of rows selects them), keeps it for Redo,
// redraws. A step that no longer fits the table beeps and ends every level.
void undoCommand(Workspace& ds, EngineContext& ctx);
// Edit > Redo: does the last step undone again; beeps when there is none.
void redoCommand(Workspace& ds, EngineContext& ctx);

// The automatic mode's point edits as steps of their own ("Add Point", "Move Point", "Delete
// Point"): setPoint on the current sensor, the copy holding only the rows it changes.
void pointEditCommand(Workspace& ds, int32_t toPoint, int32_t fromPoint, bool dlt, EngineContext& ctx);

// Sets plane `dimension` of the selected rows of curCol to blank and redraws pane 0.
void deleteValues(Workspace& ds, int dimension, EngineContext& ctx);
// Tools > Delete selection (also Edit > Clear and the Delete key).
void deleteSelectionCommand(Workspace& ds, EngineContext& ctx);

// Bridges the selection in the displayed plane; beeps on a one-row selection.
void interpolate(Workspace& ds, EngineContext& ctx);
// Tools > Interpolate: beep on a parameter column, otherwise undo snapshot, interpolate, redraw.
void interpolateCommand(Workspace& ds, EngineContext& ctx);

// Change value, first half: false (and a beep) when `position` (first + x / zoomFactor, unrounded)
// lies beyond the last row; otherwise selects `row`, takes the undo snapshot and returns the
// value text for the dialog in `text` (four decimals, leading zero, "." and no grouping).
bool beginChangeValue(Workspace& ds, int32_t row, double position, std::string& text, EngineContext& ctx);
// Change value, second half after OK: the shown plane at `row` becomes the leading number of
// `typed`; refreshes the baseline in automatic mode, redraws, marks unsaved.
void finishChangeValue(Workspace& ds, int32_t row, const std::string& typed, EngineContext& ctx);
// The value text of the change-value dialog: 0.5000, 12.3400, -1.2500.
std::string changeValueText(double v);

// Paste: `values` (one per selected row, missing ones as the blank number) written into the shown
// plane of the selected rows of curCol, as one step of Undo. Returns false, changing nothing, when
// the selection does not fit or the counts differ.
bool pasteValues(Workspace& ds, const std::vector<double>& values, EngineContext& ctx);

}  // namespace xylo
