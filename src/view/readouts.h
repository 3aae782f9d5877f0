#pragma once
// Column choice and readouts: the column lists, what a column choice sets, the Convert button's
// enabling, and the value readouts around the panes (texts in ViewContext::readouts).

#include <cstdint>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "view/readout_texts.h"
#include "view/view_context.h"
#include "workspace/workspace.h"

namespace xylo {

// Items of both column lists, one per column: the labels (ds.listsShowLabels: "show" checked, or
// labels just taken from the dialog), else the column numbers 1, 2, 3, ... A column without a
// label shows its number.
std::vector<std::string> columnListItems(const Workspace& ds);

// Text of plane `plane`, column `col`, row `row` in the four-decimal or the plain format; empty
// when the cell lies outside the table.
std::string fixed4Cell(const Series& data, int plane, int col, int32_t row, const NumberLocale& loc);
std::string plainCell(const Series& data, int plane, int col, int32_t row, const NumberLocale& loc);

// The selection readouts (Left/Right rows) for 0 <= selStart <= selEnd <= lines - 1; otherwise the
// texts stay as they are. Returns whether they were written.
bool fillSelectionReadouts(const Workspace& ds, const NumberLocale& loc, ReadoutTexts& out);
// The pointer readouts (In, Base, Out, DOY, Time) of row `row`; nothing when the row is outside.
void fillPointerReadouts(const Workspace& ds, int32_t row, const NumberLocale& loc, ReadoutTexts& out);

// A pane's column list chose an item: applies ds.pane[index].chosen (set by the desktop from the
// list).
void paneColumnChosen(ViewContext& ctx, int index);
// `updateCues`: selection readouts refreshed and shown.
void updateCues(ViewContext& ctx);
// Pointer readouts of the upper pane for pixel x (row limited to the data), shown.
void showPointerReadouts(ViewContext& ctx, float x);
// `updateLabels`: the labels dialog's row texts become the labels and the list items.
void updateLabels(ViewContext& ctx);
// The "show" labels box clicked: ds.showLabels already holds the new state; the list items follow.
void showLabelsClicked(ViewContext& ctx);

}  // namespace xylo
