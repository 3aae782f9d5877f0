// frmMain: the menu and toolbar commands. Each one calls the procedure of the core that does
// the work, or shows the message of a command that is not there.

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "app/change_form.h"
#include "app/chart_pane.h"
#include "app/file_dialogs.h"
#include "app/forms.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/label_form.h"
#include "app/options_form.h"
#include "engine/conversion.h"
#include "engine/editing.h"
#include "view/chart.h"
#include "view/interaction.h"
#include "view/viewport.h"

namespace xylo::app {

void frmMain::showMessage(const QString& text) {
  messages_.ask(ss(text), kAppTitle, Buttons::OK, Icon::None);
}

// ---- File ----

void frmMain::mnuFileNew_Click() {
  newWindow();
}

void frmMain::mnuFileClose_Click() {
  if (reading_) return;
  if (!ds_.saveCheck && !savedialog(QStringLiteral("Close window:"))) return;
  closeLabelForm();
  closeTypeForm();
  // The question was answered for this close; the closing that follows does not ask again.
  closing_ = true;
  if (!close()) closing_ = false;
}

void frmMain::mnuFileSave_Click() {
  saveFile(QStringLiteral("Save:"));
}
void frmMain::mnuFileSaveAs_Click() {
  saveFile(QStringLiteral("Save As:"));
}
void frmMain::mnuFileSaveAll_Click() {
  showMessage(QStringLiteral("Add 'mnuFileSaveAll_Click' code."));
}
void frmMain::mnuFileProperties_Click() {
  showMessage(QStringLiteral("Add 'mnuFileProperties_Click' code."));
}
void frmMain::mnuFilePageSetup_Click() {
  fileDialogs().pageSetup(this, QStringLiteral("Page Setup"));
}
void frmMain::mnuFilePrintPreview_Click() {
  showMessage(QStringLiteral("Add 'mnuFilePrintPreview_Click' code."));
}
void frmMain::mnuFilePrint_Click() {
  showMessage(QStringLiteral("Add 'mnuFilePrint_Click' code."));
}
void frmMain::mnuFileSend_Click() {
  showMessage(QStringLiteral("Add 'mnuFileSend_Click' code."));
}

void frmMain::mnuFileExit_Click() {
  const QString mine = windowTitle();
  const std::vector<QWidget*> forms = loadedForms();
  std::vector<QPointer<QWidget>> others;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (*it != this) others.emplace_back(*it);
  }
  for (const QPointer<QWidget>& w : others) {
    if (w && w->windowTitle() != mine) w->close();
  }
  close();
}

// ---- Edit ----

void frmMain::mnuEditUndo_Click() {
  if (!ds_.undo.valid) return;
  undoCommand(ds_, engine_);
  showUndoCaption();
}

void frmMain::mnuEditCut_Click() {
  showMessage(QStringLiteral("Add 'mnuEditCut_Click' code."));
}
void frmMain::mnuEditCopy_Click() {
  showMessage(QStringLiteral("Add 'mnuEditCopy_Click' code."));
}
void frmMain::mnuEditPaste_Click() {
  showMessage(QStringLiteral("Add 'mnuEditPaste_Click' code."));
}
void frmMain::mnuEditClear_Click() {
  xylo::mnuEditClear_Click(view_);
}
void frmMain::mnuEditSelectAll_Click() {
  xylo::mnuEditSelectAll_Click(view_);
}

// ---- View ----

void frmMain::mnuViewToolbar_Click() {
  QAction* a = item(QStringLiteral("mnuViewToolbar"));
  a->setChecked(!a->isChecked());
  tbToolBar->setVisible(a->isChecked());
}

void frmMain::mnuViewStatusBar_Click() {
  QAction* a = item(QStringLiteral("mnuViewStatusBar"));
  a->setChecked(!a->isChecked());
  sbStatusBar->setVisible(a->isChecked());
}

void frmMain::mnuViewZoomIn_Click() {
  if (!item(QStringLiteral("mnuViewZoomIn"))->isEnabled()) return;
  xylo::mnuViewZoomIn_Click(view_);
}

void frmMain::mnuViewZoomOut_Click() {
  if (!item(QStringLiteral("mnuViewZoomOut"))->isEnabled()) return;
  xylo::mnuViewZoomOut_Click(view_);
}

void frmMain::mnuViewRefresh_Click() {
  redraw(0, false);
  redraw(1, false);
}

void frmMain::mnuViewLabels_Click() {
  labelButton_Click();
}
void frmMain::mnuViewWebBrowser_Click() {
  showMessage(QStringLiteral("Add 'mnuViewWebBrowser_Click' code."));
}

// ---- Tools ----

void frmMain::mnuToolsMode_Click() {
  xylo::mnuToolsMode_Click(view_);
}
void frmMain::mnuToolsView_Click() {
  viewButton_Click();
}
void frmMain::mnuToolsInterpolate_Click() {
  interpolateCommand(ds_, engine_);
}
void frmMain::mnuToolsConvert_Click() {
  convertCommand(ds_, engine_);
}
void frmMain::mnuToolsDelete_Click() {
  deleteSelectionCommand(ds_, engine_);
}
void frmMain::mnuToolsBreak_Click() {
  xylo::mnuToolsBreak_Click(view_);
}
void frmMain::mnuToolsRecalculateSelection_Click() {
  recalculateSelectionCommand(ds_, engine_);
}
void frmMain::mnuToolsRecalculate_Click() {
  recalculateCurrentCommand(ds_, engine_);
}
void frmMain::mnuToolsRecalculateAll_Click() {
  recalculateAllCommand(ds_, engine_);
}
void frmMain::mnuToolsOptions_Click() {
  frmOptions::open(this, false);
}

// ---- Help ----

void frmMain::mnuHelpContents_Click() {
  messages_.ask("Unable to display Help Contents. There is no Help associated with this project.",
                ss(windowTitle()), Buttons::OK, Icon::Information);
}

void frmMain::mnuHelpSearchForHelpOn_Click() {
  mnuHelpContents_Click();
}

void frmMain::mnuHelpAbout_Click() {
  frmSplash about(this);
  about.tag = QStringLiteral("1");
  about.exec();
  about.tag.clear();
}

// ---- toolbar and buttons ----

void frmMain::tbToolBar_ButtonClick(QAction* button) {
  if (!button) return;
  const QString key = button->property("key").toString();
  if (key == QLatin1String("New")) {
    mnuFileNew_Click();
  } else if (key == QLatin1String("Open")) {
    mnuFileOpen_Click();
  } else if (key == QLatin1String("Save")) {
    if (item(QStringLiteral("mnuFileSave"))->isEnabled()) {
      mnuFileSave_Click();
    } else {
      mnuFileSaveAs_Click();
    }
  } else if (key == QLatin1String("Print")) {
    mnuFilePrint_Click();
  } else if (key == QLatin1String("Cut")) {
    mnuEditCut_Click();
  } else if (key == QLatin1String("Copy")) {
    mnuEditCopy_Click();
  } else if (key == QLatin1String("Paste")) {
    mnuEditPaste_Click();
  } else if (key == QLatin1String("Bold") || key == QLatin1String("Italic") ||
             key == QLatin1String("Underline") || key == QLatin1String("Align Left") ||
             key == QLatin1String("Center") || key == QLatin1String("Align Right")) {
    showMessage(QStringLiteral("Add '%1' button code.").arg(key));
  }
  // "Mode" and any other key do nothing.
}

void frmMain::convButton_Click() {
  convertSelection(ds_, engine_);
}
void frmMain::viewButton_Click() {
  xylo::viewButton_Click(view_);
}
void frmMain::eqButton_Click() {
  frmOptions::open(this, true);
}

void frmMain::labelButton_Click() {
  if (!ds_.hasData()) return;
  if (!labelFrm_ || !ds_.haveLabelForm) {
    delete labelFrm_.data();
    labelFrm_ = new labelForm(this);
    ds_.haveLabelForm = true;
  }
  labelFrm_->showModeless();
}

void frmMain::closeChangeForm() {
  changeForm::unload(this);
}

}  // namespace xylo::app
