// frmMain: the zero-flow methods (Tools > Zero-Flow Method..., Daily dTmax Table...) and
// View > Show Baseline.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "app/daily_table_form.h"
#include "app/frm_main.h"
#include "app/zero_flow_form.h"
#include "models/settings_keys.h"
#include "models/zero_flow_dialog.h"
#include "view/go_to.h"

namespace xylo::app {

// Adds three menu items and handles their clicks. The zero-flow dialog holds the program until it
// closes, and the row count is refreshed after it; the daily table is computed at the click and
// its window opened without waiting. The baseline flag lives in ds_, and each click brings its
// mark and its stored setting into line with it.
void frmMain::buildZeroFlowMenus() {
  auto addBefore = [this](const char* menuName, const char* before, const char* name,
                          const QString& caption) {
    QMenu* m = menu[QString::fromLatin1(menuName)]->menu();
    auto* a = new QAction(caption, m);
    a->setObjectName(QString::fromLatin1(name));
    m->insertAction(menu[QString::fromLatin1(before)], a);
    menu[QString::fromLatin1(name)] = a;
    return a;
  };
  QAction* method =
      addBefore("mnuTools", "mnuToolsBar1", "mnuToolsZeroFlow", QStringLiteral("&Zero-Flow Method..."));
  connect(method, &QAction::triggered, this, &frmMain::mnuToolsZeroFlow_Click, Qt::QueuedConnection);
  QAction* daily =
      addBefore("mnuTools", "mnuToolsBar1", "mnuToolsDailyTable", QStringLiteral("Daily d&Tmax Table..."));
  connect(daily, &QAction::triggered, this, &frmMain::mnuToolsDailyTable_Click, Qt::QueuedConnection);

  // Off by default; the mark follows the data set's flag, which the settings keep.
  QAction* baseline =
      addBefore("mnuView", "mnuViewWebBrowser", "mnuViewShowBaseline", QStringLiteral("Show &Baseline"));
  baseline->setCheckable(true);
  ds_.showBaseline = settingTruth(settingsStore(), SettingId::ShowBaseline);
  baseline->setChecked(ds_.showBaseline);
  // Qt has turned the mark before this runs. With the flag false, a click arrives as true, the
  // mark goes back to false, and the handler then sets flag and mark to true. setChecked does not
  // emit triggered, so the click is handled once.
  connect(
      baseline, &QAction::triggered, this,
      [this, baseline](bool checked) {
        baseline->setChecked(!checked);  // the handler turns the mark over itself
        mnuViewShowBaseline_Click();
      },
      Qt::QueuedConnection);
}

void frmMain::mnuToolsZeroFlow_Click() {
  ZeroFlowForm dialog(*this, this);
  dialog.exec();
  rowLabel->setText(QString::number(ds_.lines));  // the run counted rows of every probe there
  showModeToolTip();  // the Mode button names the automatic mode that pd and ed switch on
}

void frmMain::mnuToolsDailyTable_Click() {
  // The fields come from the settings, not from an open dialog. When they give no usable
  // parameters, params is empty and message holds the text to show.
  const FieldsCheck check = checkZeroFlowDialog(loadZeroFlowFields(settingsStore()), ds_);
  if (!check.params) {
    refuse(messages_, check.message);
    return;
  }
  if (check.params->method == ZeroFlowMethod::Lull) {
    refuse(messages_,
           "The daily dTmax table belongs to the predawn, environmental, moving window and double "
           "regression methods; choose one in Tools > Zero-Flow Method.");
    return;
  }
  auto* dialog = new DailyTableForm(
      dailyTableOf(ds_, *check.params), ds_, messages_,
      [this](int col, int32_t row) {
        // The column is switched before the move to the row, and only when it differs, so that a
        // jump within the same column skips varListChange.
        if (ds_.pane[0].chosen != col && col < varList[0]->count()) {
          varList[0]->setCurrentIndex(col);
          varListChange(0);
        }
        goToRow(view_, row);
      },
      this);
  dialog->setWindowTitle(
      QStringLiteral("Daily dTmax (%1)").arg(QString::fromLatin1(methodName(check.params->method))));
  // Nothing waits for this window, so it deletes itself when closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

void frmMain::mnuViewShowBaseline_Click() {
  ds_.showBaseline = !ds_.showBaseline;
  item(QStringLiteral("mnuViewShowBaseline"))->setChecked(ds_.showBaseline);
  saveSettingTruth(settingsStore(), SettingId::ShowBaseline, ds_.showBaseline);
  redraw(0, true);
}

}  // namespace xylo::app
