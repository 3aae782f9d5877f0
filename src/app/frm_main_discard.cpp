// Tools > Discard Probe Column: the upper chart's probe column discarded (a dead or erratic
// sensor), or taken back.

#include <QAction>
#include <QMenu>

#include "app/frm_main.h"
#include "view/viewport.h"
#include "workspace/discard.h"

namespace xylo::app {

void frmMain::buildDiscardItem() {
  QMenu* tools = menu[QStringLiteral("mnuTools")]->menu();
  auto* discard = tools->addAction(QStringLiteral("Disc&ard Probe Column"));
  discard->setObjectName(QStringLiteral("mnuToolsDiscardColumn"));
  discard->setCheckable(true);
  discard->setToolTip(
      QStringLiteral("A dead or erratic sensor: no step converts, checks or fills the upper "
                     "chart's column, and the daily results list it as discarded"));
  menu[QStringLiteral("mnuToolsDiscardColumn")] = discard;
  // The mark follows the column the upper chart shows when the menu opens.
  connect(tools, &QMenu::aboutToShow, this, [this, discard] {
    const int col = ds_.hasData() ? paneColumn(ds_, 0) : -1;
    discard->setEnabled(col >= 0 && (ds_.isDiscarded(col) || !ds_.isParameterColumn(col)));
    discard->setChecked(col >= 0 && ds_.isDiscarded(col));
  });
  connect(
      discard, &QAction::triggered, this,
      [this, discard](bool checked) {
        discard->setChecked(!checked);  // the handler sets the mark itself
        mnuToolsDiscardColumn_Click();
      },
      Qt::QueuedConnection);
}

void frmMain::mnuToolsDiscardColumn_Click() {
  if (!ds_.hasData()) return;
  const int col = paneColumn(ds_, 0);
  const bool on = !ds_.isDiscarded(col);
  if (!discardColumn(ds_, col, on, engine_)) return;
  item(QStringLiteral("mnuToolsDiscardColumn"))->setChecked(on);
  redraw(0, true);
  redraw(1, true);
}

}  // namespace xylo::app
