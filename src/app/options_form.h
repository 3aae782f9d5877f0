#pragma once
// The options dialog "Options": one for the program, acting on the main window that opened it
// last (parentForm). Change current applies the boxes to that window and saves nothing; Change all
// saves them and applies the equation, the date and time columns and the blank number to every
// open main window.
//
// Main windows register here when they load and unregister when they close; a window that
// unregisters is no longer a target (the dialog hides if it was acting on it).

#include <QDialog>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace xylo::app {

class MainWindowApi;

class frmOptions : public QDialog {
  Q_OBJECT

public:
  // The single dialog, created on first use.
  static frmOptions& instance();
  // mnuToolsOptions and eqButton: parentForm becomes `window`, the boxes are loaded from the
  // settings store unless the dialog is already showing, and it is shown without blocking; with
  // `selectEquation` the whole equation text is selected.
  static void open(MainWindowApi* window, bool selectEquation);

  // The open main windows that Change all updates.
  static void registerWindow(MainWindowApi* window);
  static void unregisterWindow(MainWindowApi* window);
  static std::vector<MainWindowApi*> openWindows();

  // Set by open(); cleared when that window unregisters or is destroyed.
  MainWindowApi* parentForm = nullptr;

  QLineEdit* eqBox = nullptr;
  QLineEdit* dateBox = nullptr;
  QLineEdit* timeBox = nullptr;
  QLineEdit* vpdBox = nullptr;
  QLineEdit* VPDlBox = nullptr;
  QLineEdit* parBox = nullptr;
  QLineEdit* PARlBox = nullptr;
  QLineEdit* timiBox = nullptr;
  QLineEdit* blankBox = nullptr;
  QCheckBox* zeroBox = nullptr;
  QLabel* detectionNote = nullptr;  // which fields the lull detection runs with
  QPushButton* cmdApplyCur = nullptr;
  QPushButton* cmdApplyAll = nullptr;
  QPushButton* cmdCancel = nullptr;

  // Fills every box from the settings store (the dialog's load); the detection fields from the
  // window's column labels dialog once the window has a table.
  void loadBoxes();

  void cmdApplyCur_Click();
  void cmdApplyAll_Click();
  void cmdCancel_Click();

protected:
  void reject() override;  // Esc is Cancel

private:
  frmOptions();
  QMetaObject::Connection parentGone_;
};

}  // namespace xylo::app
