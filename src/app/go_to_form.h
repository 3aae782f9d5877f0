#pragma once
// Edit > Go To...: a small dialog that asks for a row, or for a day and a time when the window's
// date and time columns are set.

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace xylo::app {

class GoToForm : public QDialog {
  Q_OBJECT
public:
  // `rows`: the rows of the data set; `dayAndTime`: whether a day and a time can be looked up.
  GoToForm(QWidget* parent, int rows, bool dayAndTime);

  QRadioButton* rowChoice = nullptr;
  QLineEdit* rowBox = nullptr;
  QRadioButton* dayChoice = nullptr;
  QLineEdit* dayBox = nullptr;
  QLineEdit* timeBox = nullptr;
  QDialogButtonBox* buttons = nullptr;

private:
  void showChoice();
};

}  // namespace xylo::app
