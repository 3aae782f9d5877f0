#pragma once
// What the dialogs (labels, options, change value, save contents) need from their main window.
// frmMain implements it; the dialogs hold a pointer to it as their parentForm.

#include "core/numbers.h"
#include "core/seams.h"
#include "engine/context.h"
#include "engine/zero_flow.h"
#include "workspace/workspace.h"

class QWidget;

namespace xylo::app {

class MainWindowApi {
public:
  virtual ~MainWindowApi() = default;
  virtual QWidget* widget() = 0;  // the main window itself (for centring and parenting)
  virtual Workspace& dataSet() = 0;
  virtual EngineContext& engineContext() = 0;  // messages, progress, hooks, locale of this window
  // Column choice of a pane (varList_Change) and the labels taken from the labels dialog
  // (updateLabels).
  virtual void varListChange(int index) = 0;
  virtual void updateLabels() = 0;
  // Enables or disables Tools > Mode Change.
  virtual void setModeChangeEnabled(bool enabled) = 0;
  // The equation label FormulaBox shows ds.equation; call after changing it.
  virtual void equationChanged() = 0;
  // Redraws a pane (move = clear first).
  virtual void redraw(int pane, bool move) = 0;
  // saveCheck changed: File > Save follows it.
  virtual void saveStateChanged() = 0;
  // The busy pointer on the window and the upper chart.
  virtual void setBusy(bool busy) = 0;
  // Focus to the upper chart pane.
  virtual void focusChart() = 0;
};

}  // namespace xylo::app
