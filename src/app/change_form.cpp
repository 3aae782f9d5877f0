/*
 * Lets the user replace one chart value through a single modal dialog shared by the windows.
 * changeValue gets the text to show from beginChangeValue, passes it through ask, and hands the
 * typed text to finishChangeValue. The buttons only record the outcome; ask reads it from tag and
 * newValue once exec returns. Because parentForm is a bare pointer to the window, a closing window
 * has to call unload.
 */
#include "app/change_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/forms.h"
#include "app/qt_seams.h"
#include "app/window_api.h"
#include "workspace/editing.h"

namespace xylo::app {

// Top level, shared by the windows; left to the end of the program like the options dialog.
static QPointer<changeForm>& theDialog() {
  static QPointer<changeForm> dialog;
  return dialog;
}

changeForm& changeForm::instance() {
  // The QPointer turns null if the dialog is destroyed, so the next call builds a new one instead
  // of returning a dead object.
  if (!theDialog()) theDialog() = new changeForm;
  return *theDialog();
}

changeForm::changeForm() : QDialog(nullptr) {
  setWindowTitle(QStringLiteral("Change the value"));
  setWindowModality(Qt::ApplicationModal);

  Label2 = new QLabel(QStringLiteral("From:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  oldValue = new QLabel(this);
  oldValue->setObjectName(QStringLiteral("oldValue"));
  oldValue->setMinimumWidth(120);
  Label3 = new QLabel(QStringLiteral("To:"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  newValue = new QLineEdit(this);
  newValue->setObjectName(QStringLiteral("newValue"));
  newValue->setMinimumWidth(120);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(oldValue, 0, 1);
  grid->addWidget(Label3, 1, 0);
  grid->addWidget(newValue, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QGridLayout(this);
  layout->addLayout(grid, 0, 0);
  layout->addLayout(buttons, 1, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(OKButton, &QPushButton::clicked, this, &changeForm::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &changeForm::CancelButton_Click);
}

void changeForm::OKButton_Click() {
  tag = QStringLiteral("OK");
  accept();
}

void changeForm::CancelButton_Click() {
  reject();
}

std::optional<std::string> changeForm::ask(MainWindowApi* window, const std::string& oldText) {
  changeForm& dialog = instance();
  dialog.parentForm = window;
  if (window) window->dataSet().haveChangeForm = true;
  // Cancel, Escape and the title bar's close box leave tag alone, so it starts as "Cancel" and
  // only the OK button changes it.
  dialog.tag = QStringLiteral("Cancel");
  dialog.oldValue->setText(qs(oldText));
  dialog.newValue->setText(qs(oldText));
  dialog.adjustSize();
  if (QWidget* w = window ? window->widget() : nullptr) centreOver(&dialog, w);
  dialog.newValue->setFocus(Qt::OtherFocusReason);
  dialog.newValue->selectAll();
  // exec runs its own event loop, in which the dialog itself may be destroyed; alive then becomes
  // null and is tested before any member is read.
  QPointer<changeForm> alive(&dialog);
  dialog.exec();
  if (!alive || alive->tag != QStringLiteral("OK")) return std::nullopt;
  // The window may have closed while the dialog was open.
  if (alive->parentForm != window) return std::nullopt;
  return ss(alive->newValue->text());
}

void changeForm::changeValue(MainWindowApi* window, int32_t row, double position) {
  Workspace& ds = window->dataSet();
  EngineContext& ctx = window->engineContext();
  std::string text;
  // On a refused row nothing is asked. After a cancelled dialog finishChangeValue is not reached,
  // which also keeps ds and ctx untouched if the window closed meanwhile.
  if (!beginChangeValue(ds, row, position, text, ctx)) return;
  const std::optional<std::string> typed = ask(window, text);
  if (!typed) return;
  finishChangeValue(ds, row, *typed, ctx);
}

void changeForm::unload(MainWindowApi* window) {
  if (!window) return;
  window->dataSet().haveChangeForm = false;
  // parentForm is cleared before reject, so that ask, resuming from exec, finds a different window
  // and returns no text. A dialog serving another window is left open.
  if (changeForm* dialog = theDialog(); dialog && dialog->parentForm == window) {
    dialog->parentForm = nullptr;
    if (dialog->isVisible()) dialog->reject();
  }
}

}  // namespace xylo::app
