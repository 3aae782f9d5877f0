#pragma once
// The parts of frmMain that the core talks to: the view's host (which is also the engine's window
// hooks) and the progress of long operations (status panel 1, the row counter, event processing).

#include "app/frm_main.h"
#include "view/view_host.h"

namespace xylo::app {

class frmMain::Host : public ViewHost {
public:
  explicit Host(frmMain& w) : w_(w) {}
  // WindowHooks
  void redraw(int pane, bool move) override { w_.redraw(pane, move); }
  void skip() override;
  void setBusy(bool busy) override { w_.setBusy(busy); }
  void focusChart() override { w_.focusChart(); }
  void saveStateChanged() override { w_.saveStateChanged(); }
  void undoStateChanged() override { w_.showUndoCaption(); }
  // ViewHost
  void scrollValueChanged() override;
  void scrollRangeChanged() override { w_.showScroll(); }
  void paneEnabledChanged(int pane) override;
  void scaleFieldsChanged(int pane) override { w_.showScaleFields(pane); }
  void setRefBoxEnabled(bool enabled) override;
  void setPointer(PointerShape shape) override;
  void setStatusText(int panel, const std::string& text) override {
    w_.setStatusPanel(panel, qs(text));
    if (panel == 1) w_.showModeToolTip();  // the mode texts are shown on panel 1
  }
  void setToolTip(const std::string& text) override;
  void setZoomMenus(bool zoomInEnabled, bool zoomOutEnabled) override;
  void setConvertEnabled(bool enabled) override;
  void columnListsChanged() override { w_.showColumnLists(); }
  void readoutsChanged() override { w_.showReadouts(); }
  void edgeScrollStarted() override;
  std::optional<std::string> askChangeValue(const std::string& oldText) override;

private:
  frmMain& w_;
};

class frmMain::WindowProgress : public Progress {
public:
  explicit WindowProgress(frmMain& w) : w_(w) {}
  void status(const std::string& text) override { w_.setStatusPanel(1, qs(text)); }
  std::string currentStatus() const override { return ss(w_.statusText()); }
  void rowCounter(int64_t row) override;
  void processEvents() override;

private:
  frmMain& w_;
};

}  // namespace xylo::app
