#pragma once
// The change-value dialog "Change the value": one for the program, opened by the right mouse
// button on a chart. It shows the value "From:" (four decimals) and takes the new one "To:".

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace xylo::app {

class MainWindowApi;

class changeForm : public QDialog {
  Q_OBJECT

public:
  // The single dialog, created on first use.
  static changeForm& instance();
  // Shows `oldText` centred over `window` and waits until the dialog is hidden. Other windows are
  // blocked meanwhile, so the one dialog never serves two windows at once. The text typed after
  // OK, or empty after Cancel. Sets the window's haveChangeForm.
  static std::optional<std::string> ask(MainWindowApi* window, const std::string& oldText);
  // The whole right-button flow at `row` (`position` = first visible row + x / zoomFactor,
  // unrounded): the row check with its beep, the selection and undo copy, the dialog, the new value
  // with the baseline refresh in automatic mode and the redraw.
  static void changeValue(MainWindowApi* window, int32_t row, double position);
  // The window is closing: the dialog no longer acts on it and its haveChangeForm is cleared.
  static void unload(MainWindowApi* window);

  MainWindowApi* parentForm = nullptr;
  QString tag = QStringLiteral("Cancel");  // "OK" or "Cancel"

  QLabel* Label2 = nullptr;
  QLabel* oldValue = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* newValue = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void OKButton_Click();
  void CancelButton_Click();

private:
  changeForm();
};

}  // namespace xylo::app
