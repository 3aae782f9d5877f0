/*
 * Builds a modal dialog with two lists of the same columns and reports the pair chosen; computing
 * the new column is left to the caller. Items stand in label order, so a list index is also the
 * 0-based column number, although the user sees them counted from 1.
 */
#include "app/vpd_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace xylo::app {

VpdForm::VpdForm(QWidget* parent, const QStringList& labels, int temperature, int humidity)
    : QDialog(parent) {
  setObjectName(QStringLiteral("VpdForm"));
  setWindowTitle(QStringLiteral("Add VPD Column"));
  setModal(true);
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel(QStringLiteral("VPD (kPa) from the air temperature and the relative humidity of "
                                         "each row; a missing input gives a missing value."),
                          this));
  // A start outside the labels, such as -1, falls back to the first column, so without any
  // suggestion both boxes begin on column 1.
  auto box = [&](const char* name, int start) {
    auto* b = new QComboBox(this);
    b->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < labels.size(); ++i) b->addItem(QStringLiteral("%1: %2").arg(i + 1).arg(labels[i]));
    b->setCurrentIndex(start >= 0 && start < labels.size() ? start : 0);
    return b;
  };
  temperatureBox = box("temperatureBox", temperature);
  humidityBox = box("humidityBox", humidity);
  form->addRow(QStringLiteral("Air &temperature (\u00b0C):"), temperatureBox);
  form->addRow(QStringLiteral("Relative &humidity (%):"), humidityBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  okButton = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

// Gives -1 when there were no labels, since an empty combo box has no current item.
int VpdForm::temperatureColumn() const {
  return temperatureBox->currentIndex();
}
int VpdForm::humidityColumn() const {
  return humidityBox->currentIndex();
}

}  // namespace xylo::app
