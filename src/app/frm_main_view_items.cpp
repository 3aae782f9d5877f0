// View > Show Gaps: missing readings drawn as breaks in the line, kept in the settings.

#include <QAction>
#include <QMenu>

#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "models/settings_keys.h"

namespace xylo::app {

void frmMain::buildShowGapsItem() {
  QMenu* view = menu[QStringLiteral("mnuView")]->menu();
  auto* gaps = new QAction(QStringLiteral("Show &Gaps"), view);
  gaps->setObjectName(QStringLiteral("mnuViewShowGaps"));
  gaps->setCheckable(true);
  // Off by default: the legacy line to the top edge stays until the user asks otherwise.
  ds_.showGaps = settingTruth(settingsStore(), SettingId::ShowGaps);
  gaps->setChecked(ds_.showGaps);
  view->insertAction(menu[QStringLiteral("mnuViewWebBrowser")], gaps);
  menu[QStringLiteral("mnuViewShowGaps")] = gaps;
  connect(
      gaps, &QAction::triggered, this,
      [this, gaps](bool checked) {
        gaps->setChecked(!checked);  // the handler turns the mark over itself
        mnuViewShowGaps_Click();
      },
      Qt::QueuedConnection);
}

void frmMain::mnuViewShowGaps_Click() {
  ds_.showGaps = !ds_.showGaps;
  item(QStringLiteral("mnuViewShowGaps"))->setChecked(ds_.showGaps);
  saveSettingTruth(settingsStore(), SettingId::ShowGaps, ds_.showGaps);
  redraw(0, true);
  redraw(1, true);
}

}  // namespace xylo::app
