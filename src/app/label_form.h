#pragma once
// The column labels dialog "File contents" of one main window: a row per column (number, label
// text, "Do not convert", and right of it the column's unit when its file gave one), "Save labels in output
// file", "VPD pre-process" with its five fields, OK and Cancel. Its state lives in the window's Workspace
// (ds.labelForm); the widgets show and edit it.
//
// The window creates one at every open (deleting the previous one) and on labelButton_Click when
// none exists, and deletes it when it closes; it sets haveLabelForm false itself when it deletes
// the dialog (the dialog's destructor does not touch a window that may be half destroyed).

#include <QDialog>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace xylo::app {

class MainWindowApi;

class labelForm : public QDialog {
  Q_OBJECT

public:
  explicit labelForm(MainWindowApi* parentForm);
  ~labelForm() override;

  MainWindowApi* parentForm() const { return parentForm_; }

  // The open path of a file without the program's header: shown without blocking, centred over
  // the window, and waited for (events keep running) until hidden. Also returns when the dialog
  // is destroyed meanwhile.
  void showAndWait();
  // labelButton_Click: centred over the window, the focus to the upper chart, shown without
  // blocking.
  void showModeless();

  // Builds the rows from the window's data set if not done yet (the first showing does it).
  void ensureLoaded();

  // The four paragraphs of the tips text joined with CR LF CR LF.
  static QString tipsText();

  // Controls, 1-based rows as the data set names them (nullptr outside 1..rows).
  int rows() const { return int(labelBoxes_.size()); }
  QLineEdit* labelBox(int i) const;
  QCheckBox* checkBox(int i) const;
  QLabel* colLabel(int i) const;
  QLabel* unitLabel(int i) const;  // nullptr as well for a row without a unit
  QWidget* formPicture() const { return formPicture_; }
  QScrollBar* VScroll1() const { return VScroll1_; }
  QCheckBox* saveBox() const { return saveBox_; }
  QCheckBox* turboCheck() const { return turboCheck_; }
  QGroupBox* paramFrame() const { return paramFrame_; }
  QLineEdit* vpdBox() const { return vpdBox_; }
  QLineEdit* VPDlBox() const { return VPDlBox_; }
  QLineEdit* parBox() const { return parBox_; }
  QLineEdit* PARlBox() const { return PARlBox_; }
  QLineEdit* timeBox() const { return timeBox_; }
  QLabel* tipLabel() const { return tipLabel_; }
  QPushButton* OKButton() const { return OKButton_; }
  QPushButton* CancelButton() const { return CancelButton_; }

  void OKButton_Click();
  void CancelButton_Click();

signals:
  void hidden();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc is Cancel

private:
  void buildRows();
  void showState();  // widgets from ds.labelForm
  void centreOverWindow();
  void VScroll1_Change(int value);
  void labelBox_GotFocus(int i);
  void checkBox_GotFocus(int i);

  MainWindowApi* parentForm_;
  bool loaded_ = false;
  bool clickFlag_ = false;

  QWidget* formPicture_ = nullptr;
  QScrollBar* VScroll1_ = nullptr;
  std::vector<QLabel*> colLabels_;
  std::vector<QLineEdit*> labelBoxes_;
  std::vector<QCheckBox*> checkBoxes_;
  std::vector<QLabel*> unitLabels_;  // nullptr where the column has no unit
  QCheckBox* saveBox_ = nullptr;
  QCheckBox* turboCheck_ = nullptr;
  QGroupBox* paramFrame_ = nullptr;
  QLineEdit* vpdBox_ = nullptr;
  QLineEdit* VPDlBox_ = nullptr;
  QLineEdit* parBox_ = nullptr;
  QLineEdit* PARlBox_ = nullptr;
  QLineEdit* timeBox_ = nullptr;
  QLabel* tipLabel_ = nullptr;
  QPushButton* OKButton_ = nullptr;
  QPushButton* CancelButton_ = nullptr;
};

}  // namespace xylo::app
