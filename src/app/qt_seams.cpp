/*
 * Lets the core ask questions, keep settings and read the number format through Qt without seeing
 * Qt types. Text crosses over in qs and ss as UTF-8. A settings call opens a short-lived QSettings
 * on the same store, so settingsStore can share one object that holds no state of its own.
 */
#include "app/qt_seams.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>

namespace xylo::app {

Answer QtMessages::ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon) {
  QMessageBox box(parent_);
  box.setWindowTitle(qs(title));
  box.setText(qs(text));
  switch (icon) {
    case Icon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case Icon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case Icon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case Icon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  switch (buttons) {
    case Buttons::OK:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case Buttons::OKCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Enter on an untouched box answers No, so agreeing takes a deliberate choice.
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer::OK;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // Cancel lands here. Qt maps Esc to Cancel where there is one, to No in a Yes/No box and to
    // the sole button of an OK box, which therefore answers OK even when dismissed.
    default:
      return Answer::Cancel;
  }
}

void QtMessages::beep() {
  QApplication::beep();
}

std::unique_ptr<QSettings> openSettingsStore() {
  return std::make_unique<QSettings>(QStringLiteral("Xylotrace"), QStringLiteral("Xylotrace"));
}

std::optional<std::string> QtSettings::read(const std::string& key) const {
  const auto store = openSettingsStore();
  store->beginGroup(QStringLiteral("Settings"));
  const QString k = qs(key);
  // Tells a key that was never saved (nullopt) from one saved as an empty text.
  if (!store->contains(k)) return std::nullopt;
  return ss(store->value(k).toString());
}

void QtSettings::save(const std::string& key, const std::string& value) {
  // Its destructor at the end of the call writes the change out, so a later read through a new
  // object finds it.
  const auto store = openSettingsStore();
  store->beginGroup(QStringLiteral("Settings"));
  store->setValue(qs(key), qs(value));
}

Settings& settingsStore() {
  static QtSettings store;
  return store;
}

NumberLocale systemNumberLocale() {
  const QLocale loc = QLocale::system();
  NumberLocale n;
  n.decimalPoint = ss(loc.decimalPoint());
  n.groupSeparator = ss(loc.groupSeparator());
  n.negativeSign = ss(loc.negativeSign());
  // Digits are grouped when the locale allows it and also names a separator; an empty separator
  // turns grouping off.
  n.groupDigits = !(loc.numberOptions() & QLocale::OmitGroupSeparator) && !n.groupSeparator.empty();
  return n;
}

}  // namespace xylo::app
