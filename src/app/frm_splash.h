#pragma once
// The splash box, which doubles as the About box: logo, product and version, group name,
// ownership notice, credits, fair-use and contacts texts, and its OK button Command1.

#include <QDialog>

class QLabel;
class QPushButton;

namespace xylo::app {

class frmSplash : public QDialog {
  Q_OBJECT
public:
  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  // Empty while the box is the start-up splash; "1" while it is shown as the About box.
  QString tag;

  QPushButton* Command1 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblProductName = nullptr;

  void Command1_Click();

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void fitWrappedTexts();
};

// "Version " + major.minor.revision of the build.
QString versionText();

}  // namespace xylo::app
