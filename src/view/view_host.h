#pragma once
// What the chart view needs from the window that shows it. The desktop implements it with its
// widgets; tests implement it with a recorder. It extends the engine's WindowHooks, so one object
// serves as EngineContext::hooks and as the view's host:
//   redraw(pane, move)  run xylo::redraw (chart.h) for that pane, store the scale it returns
//                       (applyPaneScale), paint the list (an empty list leaves the pane as it is)
//                       and show ds.pane[pane]'s scale texts
//   skip()              run xylo::skip (interaction.h) on this window's ViewContext
//   setBusy(b)          the busy pointer on the window and the upper pane
//   focusChart()        keyboard focus to the upper pane
// The view changes the Workspace first and then tells the host what to show again.

#include <cstdint>
#include <optional>
#include <string>

#include "core/seams.h"

namespace xylo {

// Pointer shapes of the upper pane; the toolkit's nearest cursors stand for them.
enum class PointerShape { Crosshair, NorthSouth, FourWay, Busy };

class ViewHost : public WindowHooks {
public:
  // ds.scroll.value was changed by the view. Move the scroll bar to it without re-entering the
  // view, then run scrollBarChanged (viewport.h), which redraws the panes. Only called when the
  // value really changed.
  virtual void scrollValueChanged() = 0;
  // ds.scroll's range, steps, visible or enabled flags changed: show them. No redraw.
  virtual void scrollRangeChanged() = 0;
  // ds.pane[pane].enabled changed: enable or disable that chart pane.
  virtual void paneEnabledChanged(int pane) = 0;
  // ds.pane[pane].scaleAuto, minText or maxText changed: show them in scaleBox, minLabel, maxLabel.
  virtual void scaleFieldsChanged(int pane) = 0;
  // refBox enabled while refCheck is checked.
  virtual void setRefBoxEnabled(bool enabled) = 0;
  // Pointer shape over the upper pane.
  virtual void setPointer(PointerShape shape) = 0;
  // Status bar panel text: 1 = pointer mode, 2 = what the upper pane displays.
  virtual void setStatusText(int panel, const std::string& text) = 0;
  // Tooltip of the upper pane; empty = none.
  virtual void setToolTip(const std::string& text) = 0;
  // Enabled states of View > Zoom In and View > Zoom Out.
  virtual void setZoomMenus(bool zoomInEnabled, bool zoomOutEnabled) = 0;
  // Enabled state of the Convert button.
  virtual void setConvertEnabled(bool enabled) = 0;
  // The items of both column lists (columnListItems in readouts.h) changed; chosen items stay.
  virtual void columnListsChanged() = 0;
  // ViewContext::readouts changed: show the label texts.
  virtual void readoutsChanged() = 0;
  // An edge-scroll run started (ViewContext::edge). Call ctx.edge.step(ctx) from a short timer
  // (the run is paced by its clock), letting input events run between calls, until it returns false.
  virtual void edgeScrollStarted() = 0;
  // The change-value dialog "Change the value", showing oldText in oldValue and newValue.
  // Returns the text of newValue after OK, nothing after Cancel.
  virtual std::optional<std::string> askChangeValue(const std::string& oldText) = 0;
};

}  // namespace xylo
