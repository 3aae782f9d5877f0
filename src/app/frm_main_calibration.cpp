// frmMain: Tools > Calibration..., the calibration curves and the heartwood correction, and
// Tools > Probe Table..., the probes' table beside the data file.

#include <QAction>
#include <QMenu>

#include "app/calibration_form.h"
#include "app/frm_main.h"
#include "app/probe_table_form.h"

namespace xylo::app {

// Adds two commands to the Tools menu and opens a modal dialog for each. Both actions are inserted
// before the same mnuToolsBar1 entry, so the one added second ends up below the first. That entry
// and mnuTools must already be in the menu map when this runs, and the new actions are put into
// the map under their object names. The queued connections run the handlers from the event loop,
// after the triggering call has returned.
void frmMain::buildCalibrationMenu() {
  QMenu* tools = menu[QStringLiteral("mnuTools")]->menu();
  auto* a = new QAction(QStringLiteral("&Calibration..."), tools);
  a->setObjectName(QStringLiteral("mnuToolsCalibration"));
  tools->insertAction(menu[QStringLiteral("mnuToolsBar1")], a);
  menu[QStringLiteral("mnuToolsCalibration")] = a;
  connect(a, &QAction::triggered, this, &frmMain::mnuToolsCalibration_Click, Qt::QueuedConnection);
  auto* probes = new QAction(QStringLiteral("Probe &Table..."), tools);
  probes->setObjectName(QStringLiteral("mnuToolsProbeTable"));
  tools->insertAction(menu[QStringLiteral("mnuToolsBar1")], probes);
  menu[QStringLiteral("mnuToolsProbeTable")] = probes;
  connect(
      probes, &QAction::triggered, this,
      [this] {
        if (!ds_.hasData()) {
          messages_.beep();
          return;
        }
        ProbeTableForm dialog(*this, this);
        dialog.exec();
      },
      Qt::QueuedConnection);
}

void frmMain::mnuToolsCalibration_Click() {
  if (!ds_.hasData()) {
    messages_.beep();
    return;
  }
  CalibrationForm dialog(*this, this);
  dialog.exec();
}

}  // namespace xylo::app
