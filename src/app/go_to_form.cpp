/*
 * Asks where to go, either by row or by day and time, and leaves the answer in its fields. One
 * radio button decides which fields can be edited, and showChoice brings them in line whenever the
 * choice changes. The texts are neither parsed nor checked against the row count here, so whoever
 * opens the dialog has to do that after it is accepted.
 */
#include "app/go_to_form.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/forms.h"

namespace xylo::app {

GoToForm::GoToForm(QWidget* parent, int rows, bool dayAndTime) : QDialog(parent) {
  setObjectName(QStringLiteral("GoToForm"));
  setWindowTitle(QStringLiteral("Go To"));
  auto* grid = new QGridLayout(this);

  rowChoice = new QRadioButton(QStringLiteral("&Row (1 to %1):").arg(rows), this);
  rowBox = new QLineEdit(this);
  rowBox->setObjectName(QStringLiteral("rowBox"));
  grid->addWidget(rowChoice, 0, 0);
  grid->addWidget(rowBox, 0, 1, 1, 3);

  dayChoice = new QRadioButton(QStringLiteral("&Day:"), this);
  dayBox = new QLineEdit(this);
  dayBox->setObjectName(QStringLiteral("dayBox"));
  timeBox = new QLineEdit(this);
  timeBox->setObjectName(QStringLiteral("timeBox"));
  timeBox->setPlaceholderText(QStringLiteral("hhmm"));
  auto* timeLabel = new QLabel(QStringLiteral("&Time:"), this);
  timeLabel->setBuddy(timeBox);
  grid->addWidget(dayChoice, 1, 0);
  grid->addWidget(dayBox, 1, 1);
  grid->addWidget(timeLabel, 1, 2);
  grid->addWidget(timeBox, 1, 3);
  // With the day choice disabled, the row choice is the one checked below, and the day and time
  // fields stay disabled with it.
  if (!dayAndTime) {
    dayChoice->setEnabled(false);
    dayChoice->setToolTip(QStringLiteral("Set the date and time columns under Tools > Options."));
  }

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 2, 0, 1, 4);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  (dayAndTime ? dayChoice : rowChoice)->setChecked(true);
  // One connection is enough: the two buttons exclude each other, so rowChoice also toggles when
  // dayChoice is picked. It is made after the first choice is set, hence the explicit call of
  // showChoice below.
  connect(rowChoice, &QRadioButton::toggled, this, &GoToForm::showChoice);
  connect(rowBox, &QLineEdit::textEdited, this, [this] { rowChoice->setChecked(true); });
  connect(dayBox, &QLineEdit::textEdited, this, [this] {
    if (dayChoice->isEnabled()) dayChoice->setChecked(true);
  });
  showChoice();
  adjustSize();
  if (parent) centreOver(this, parent->window());
}

void GoToForm::showChoice() {
  const bool byRow = rowChoice->isChecked();
  // The fields are enabled before the focus moves, because a disabled field cannot take it.
  rowBox->setEnabled(byRow);
  dayBox->setEnabled(!byRow);
  timeBox->setEnabled(!byRow);
  (byRow ? rowBox : dayBox)->setFocus();
}

}  // namespace xylo::app
