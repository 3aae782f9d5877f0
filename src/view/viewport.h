#pragma once
// The viewport of the two chart panes: visible rows, row/pixel and value/pixel mappings, the
// vertical scale, the reference line, the scroll range, zoom, selection follow-up, and the small
// handlers of the scroll bar, the scale fields and the reference box.
// W and H are ds.paneWidth and ds.paneHeight; first is ds.scroll.value.

#include <cstdint>
#include <optional>
#include <string>

#include "core/numbers.h"
#include "view/view_context.h"
#include "workspace/workspace.h"

namespace xylo {

// ---- horizontal mapping ----

// First visible row: the scroll position, limited to the rows of the table.
int32_t firstVisibleRow(const Series& data, const ViewState& view);
inline int32_t firstVisibleRow(const Workspace& ds) {
  return firstVisibleRow(ds, ds);
}
// Last visible row: rounded(first + W / zoomFactor) while that lies inside the data, else lines - 1.
// A partly visible row at the right edge counts.
int32_t lastVisibleRow(const Series& data, const ViewState& view);
inline int32_t lastVisibleRow(const Workspace& ds) {
  return lastVisibleRow(ds, ds);
}
// x(r) = (r - first) * zoomFactor.
float xOfRow(const Workspace& ds, int32_t row);
// Row under pixel x: rounded(first + x / zoomFactor), halves to even, not limited.
int32_t rowAtX(const Workspace& ds, float x);
// The same, limited to 0 .. lines - 1 (the pointer row used as an index).
int32_t pointerRow(const Workspace& ds, float x);
// Unrounded first + x / zoomFactor, for the "right of the anchor" and "beyond the last row" tests.
double positionAtX(const Workspace& ds, float x);
// Rows per screen W / zoomFactor.
double rowsPerScreen(const ViewState& view);

// ---- vertical scale ----

// Column and plane a pane shows: pane 0 the chosen column in plane viewMode (1 or 3), pane 1 the
// chosen column in plane 1. Column -1 when none is chosen or the choice lies outside the table.
int paneColumn(const Series& data, const ViewState& view, int pane);
inline int paneColumn(const Workspace& ds, int pane) {
  return paneColumn(ds, ds, pane);
}
int panePlane(const ViewState& view, int pane);

// The limits "Auto" found for a pane's scale fields.
struct ScaleTexts {
  std::string minText;
  std::string maxText;
};

struct VerticalScale {
  bool usable = false;  // hi - lo > 0 and both limits are numbers
  double lo = 0, hi = 0;
  double yScale = 0;  // pixels per data unit
  float yBase = 0;    // lo * yScale + 0.95 * H, single precision as drawn
  // Set when "Auto" is checked and the rows lie in the table: the texts the pane's fields take.
  std::optional<ScaleTexts> autoTexts;
};

// The vertical scale for the rows first..last of the pane's column. The limits: with "Auto"
// checked, the visible min and max as texts with four decimals in the locale (or "0" and "0" when
// no usable value is in view), returned in autoTexts; otherwise the texts typed into
// pane[pane].minText/maxText. The limits are then read back from those texts in the locale form,
// grouping accepted, so the scale is exactly what the fields show. A text that is not a number
// (half-typed) makes the scale unusable: the pane is then cleared, nothing fails. Writes nothing;
// the caller puts autoTexts into the pane's fields.
VerticalScale fitVerticalScale(const Series& data, const ViewState& view, int pane, int32_t first,
                               int32_t last, const NumberLocale& loc);
// y(v) = yBase - v * yScale, clamped to -64000 .. 64000 (NaN reads as 64000).
float yOfValue(const VerticalScale& s, double v);
// Height of the lower pane's reference line: set when refCheck is checked, refText is a number
// ref and lo < ref < hi.
std::optional<float> referenceLineY(const ViewState& view, const VerticalScale& s, const NumberLocale& loc);

// ---- scroll range and zoom ----

// `scrollset`: Max, LargeChange, SmallChange and Value for the data set, pane width and zoom.
// Max is at least 0 and both steps at least 1. In the automatic mode with a picked point the view is
// centred on it. Tells the host about the range, then (if it moved) the value.
void scrollset(ViewContext& ctx);
// Sets the scroll position (limited to min..max); when it changed, tells the host, which runs
// scrollBarChanged. Returns whether it changed.
bool setScrollValue(ViewContext& ctx, int32_t value);

// A stored zoom factor made usable: 1, 2, 4 or 8 (other values go to the nearest power of two
// below, at least 1, at most 8).
int16_t validZoomFactor(int value);
// zoomLevel for a factor: the number of halvings that bring it down to 1.
int16_t zoomLevelFor(int16_t zoomFactor);
// Sets zoomFactor (made valid) and derives zoomLevel; for the window start.
void setZoomFactor(Workspace& ds, int value);
// Enabled states of the zoom items: a table is loaded and the factor can still double / halve.
bool zoomInEnabled(const Workspace& ds);
bool zoomOutEnabled(const Workspace& ds);
void updateZoomMenus(ViewContext& ctx);
void mnuViewZoomIn_Click(ViewContext& ctx);
void mnuViewZoomOut_Click(ViewContext& ctx);

// ---- selection follow-up and edge scrolling ----

// `ExtendSelection(X)`: moves one end of the selection to first + rounded(X / zoomFactor), kept
// within the rows, and refreshes the selection readouts.
void ExtendSelection(ViewContext& ctx, float x);
// `doScroll(X, extend)`: starts edge scrolling (ctx.edge, see edge_scroll.h).
void doScroll(ViewContext& ctx, float x, bool extend);

// ---- handlers ----

// Redraws the lower pane clearing, then focuses and redraws the upper pane when it is enabled.
void scrollBarChanged(ViewContext& ctx);
// Thumb dragged: redraw upper then lower, clearing.
void scrollBarDragged(ViewContext& ctx);
// Chart pane `index` changed size: it redraws, clearing.
void chartPaneResize(ViewContext& ctx, int index);
// "Auto" clicked (ds.pane[index].scaleAuto already holds the new state): refit when checked.
void autoScaleClicked(ViewContext& ctx, int index);
// A character typed into minLabel(index) or maxLabel(index): "Auto" is unchecked.
void limitFieldTyped(ViewContext& ctx, int index);
// A key released in a limit field (its text already in ds.pane[index]): redraw when the text
// of that field is a number. `maxField` tells which of the two fields.
void limitFieldKeyReleased(ViewContext& ctx, int index, bool maxField);
// The reference value typed (refBox): the lower pane redraws.
void referenceValueChanged(ViewContext& ctx);
// The reference line box clicked; ds.refCheck already holds the new state.
void referenceLineClicked(ViewContext& ctx);

}  // namespace xylo
