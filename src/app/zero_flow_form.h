#pragma once
// Tools > Zero-Flow Method...: the method, its parameters and the columns; OK applies it with a
// progress box whose Cancel puts everything back, and keeps the choices in the settings.

#include <QDialog>

#include "app/window_api.h"
#include "engine/zero_flow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace xylo::app {

class ZeroFlowForm : public QDialog {
  Q_OBJECT
public:
  // Shows the last choices kept in the settings.
  ZeroFlowForm(MainWindowApi& window, QWidget* parent);

  ZeroFlowFields fields() const;
  void showFields(const ZeroFlowFields& fields);

  // OK: checks the fields (a refusal shows its message and keeps the dialog open with what was
  // typed), applies the method, keeps the choices and closes. True when it was applied.
  bool apply();
  const ZeroFlowResult& lastResult() const { return result_; }

  // The controls, named for the tests.
  QComboBox* methodBox = nullptr;
  QLineEdit* windowBox = nullptr;
  QCheckBox* radiationCheck = nullptr;
  QLineEdit* radiationColumnBox = nullptr;
  QLineEdit* radiationLimitBox = nullptr;
  QLineEdit* yearColumnBox = nullptr;
  QLineEdit* daysBox = nullptr;
  QLineEdit* edWindowBox = nullptr;
  QLineEdit* srLimitBox = nullptr;
  QLineEdit* vpdLimitBox = nullptr;
  QLineEdit* cvLimitBox = nullptr;
  QRadioButton* linearChoice = nullptr;
  QRadioButton* stepsChoice = nullptr;
  QRadioButton* currentChoice = nullptr;
  QRadioButton* allChoice = nullptr;
  // The peers' conventions: a package's set (likeBox) or each on its own.
  QComboBox* likeBox = nullptr;
  QComboBox* placeBox = nullptr;
  QComboBox* drDropBox = nullptr;
  QComboBox* windowEndsBox = nullptr;
  QComboBox* segmentsBox = nullptr;
  QLabel* note = nullptr;
  QDialogButtonBox* buttons = nullptr;

private:
  void showStates();  // the fields the chosen method reads are enabled, the note says what it needs

  MainWindowApi& window_;
  ZeroFlowResult result_;
};

}  // namespace xylo::app
