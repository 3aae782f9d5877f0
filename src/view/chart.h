#pragma once
// Drawing of one chart pane as a list of primitives, and the View command.

#include <optional>

#include "core/numbers.h"
#include "view/primitives.h"
#include "view/view_context.h"
#include "view/viewport.h"
#include "workspace/workspace.h"

namespace xylo {

// What drawing a pane found for the window to keep: the limits "Auto" filled in (for the pane's
// scale fields) and the scale of a usable range (for yScale). Unset parts keep what they hold.
struct PaneScale {
  std::optional<ScaleTexts> texts;
  std::optional<double> yScale;
};

// `redraw(ai, move)`: fills `out` (cleared first) with the primitives of pane ai (0 upper, 1 lower)
// in drawing order: pen width, scale, Clear when `move`, lull bands (upper pane, automatic mode), reference
// line (lower pane), baseline overlay (upper pane, input view, automatic mode), data line. Returns the
// automatic scale texts and yScale for the caller to store (applyPaneScale). An empty list means
// the pane is not drawn (disabled or no column) and keeps what it shows.
PaneScale redraw(const Series& data, const ViewState& view, const PointerModes& modes,
                 const PointerState& pointer, const Selection& sel, int ai, bool move,
                 const NumberLocale& loc, DrawList& out);
inline PaneScale redraw(const Workspace& ds, int ai, bool move, const NumberLocale& loc, DrawList& out) {
  return redraw(ds, ds, ds, ds, ds, ai, move, loc, out);
}
// Stores what redraw found into pane[ai]'s scale texts and yScale.
void applyPaneScale(ViewState& view, int ai, const PaneScale& scale);

// Status panel 2 texts of the View command.
inline constexpr const char* kViewingInput = "Display: viewing input data";
inline constexpr const char* kViewingOutput = "Display: viewing output data";

// The view button (also Tools > View): switches the upper pane between input and output.
void switchShownPlane(ViewContext& ctx);

// Status panel 2 after a file was opened, in the Open command's own words.
inline constexpr const char* kOpenedInput = "Viewing intput data";
inline constexpr const char* kOpenedOutput = "Viewing output data";
// After a file was opened: panel 2 tells which plane the upper pane shows (viewMode 1 is input).
void showOpenedView(ViewContext& ctx);

}  // namespace xylo
