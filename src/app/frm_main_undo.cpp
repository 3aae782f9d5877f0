// Edit > Redo beside Edit > Undo: the last step undone done again.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "app/frm_main.h"
#include "workspace/editing.h"

namespace xylo::app {

// Adds Redo to the Edit menu and carries out its click. The Edit menu must already be entered in
// menu, since its entry is followed without a test.
void frmMain::buildRedoItem() {
  QMenu* edit = menu[QStringLiteral("mnuEdit")]->menu();
  auto* redo = new QAction(QStringLiteral("Can't Redo"), edit);
  redo->setObjectName(QStringLiteral("mnuEditRedo"));
  redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
  redo->setEnabled(false);
  edit->insertAction(menu[QStringLiteral("mnuEditBar0")], redo);
  menu[QStringLiteral("mnuEditRedo")] = redo;
  connect(redo, &QAction::triggered, this, &frmMain::mnuEditRedo_Click, Qt::QueuedConnection);
}

void frmMain::mnuEditRedo_Click() {
  // The click arrives queued, so canRedo is asked again when it is handled.
  if (!ds_.undo.canRedo()) return;
  redoCommand(ds_, engine_);
  showUndoCaption();
}

}  // namespace xylo::app
