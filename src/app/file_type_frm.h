#pragma once
// The save-contents dialog "Save:" of one main window: which planes go into the file, the header
// line and dots for missing values. Its rules live in the core's SaveContentsModel; the check boxes
// show the model. Hidden, not destroyed, between saves, so its states persist; closing it by its
// frame destroys it (a Cancel), and the next save starts from the defaults.

#include <QDialog>

#include "models/save_contents_dialog.h"

class QCheckBox;
class QFrame;
class QPushButton;

namespace xylo::app {

class MainWindowApi;

class FileTypeFrm : public QDialog {
  Q_OBJECT
public:
  explicit FileTypeFrm(MainWindowApi* parentForm);
  ~FileTypeFrm() override;

  MainWindowApi* parentForm = nullptr;
  const SaveContentsModel& model() const { return model_; }
  // "OK" or "Cancel".
  QString result() const { return QString::fromStdString(model_.result()); }

  // Centred over the active window, the result preset to "Cancel", shown without blocking.
  void showForSave();

  QCheckBox* inCheck = nullptr;
  QCheckBox* baseCheck = nullptr;
  QCheckBox* outCheck = nullptr;
  QFrame* Line1 = nullptr;
  QCheckBox* headerCheck = nullptr;
  QCheckBox* blankCheck = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void OKButton_Click();
  void CancelButton_Click();

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;  // Esc is Cancel

private:
  void showModel();

  SaveContentsModel model_;
  bool placed_ =
      false;  // centred over the active window when first shown; a moved dialog stays where it was put
};

}  // namespace xylo::app
