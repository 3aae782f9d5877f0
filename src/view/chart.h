#pragma once
// Drawing of one chart pane as a list of primitives, and the View command.

#include "core/dataset.h"
#include "core/numbers.h"
#include "view/primitives.h"
#include "view/view_context.h"

namespace xylo {

// `redraw(ai, move)`: fills `out` (cleared first) with the primitives of pane ai (0 upper, 1 lower)
// in drawing order: pen width, scale, Clear when `move`, lull bands (upper pane, Turbo), reference
// line (lower pane), baseline overlay (upper pane, input view, Turbo), data line. Writes the
// automatic scale texts into ds.pane[ai] and sets ds.yScale. An empty list means the pane is not
// drawn (disabled or no column) and keeps what it shows. Never changes data, selection or modes.
void redraw(DataSet& ds, int ai, bool move, const NumberLocale& loc, DrawList& out);

// Status panel 2 texts of the View command.
inline constexpr const char* kViewingInput = "Display: viewing input data";
inline constexpr const char* kViewingOutput = "Display: viewing output data";

// `viewButton_Click` (also mnuToolsView_Click): switches the upper pane between input and output.
void viewButton_Click(ViewContext& ctx);

// Status panel 2 after a file was opened, in the Open command's own words.
inline constexpr const char* kOpenedInput = "Viewing intput data";
inline constexpr const char* kOpenedOutput = "Viewing output data";
// After a file was opened: panel 2 tells which plane the upper pane shows (viewMode 1 is input).
void showOpenedView(ViewContext& ctx);

}  // namespace xylo
