/*
 * Asks what a save is to contain: which data, a header line, and dots for missing values. The
 * boxes only mirror model_: a click goes to the model, and showModel() then copies its state back
 * into them. The dialog is modeless and reused: OK and Cancel merely hide it, while closing it by
 * its frame deletes it. The window learns whether it exists through haveTypeForm, set in the
 * constructor and cleared in the destructor.
 */
#include "app/file_type_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>

#include "app/forms.h"
#include "app/window_api.h"
#include "models/shell_rules.h"

namespace xylo::app {

// The design's places in twips over 15 are whole pixels here.

FileTypeFrm::FileTypeFrm(MainWindowApi* parent)
    : QDialog(parent ? parent->widget() : nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      parentForm(parent) {
  setObjectName(QStringLiteral("FileTypeFrm"));
  setWindowTitle(QStringLiteral("Save:"));
  setModal(false);
  setFixedSize(282, 166);  // 4230 x 2490 twips

  auto check = [this](const char* name, const char* text, int top, int width, bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(text), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    box->setGeometry(24, top, width, 17);
    return box;
  };
  inCheck = check("inCheck", "unconverted data", 8, 144, false);
  baseCheck = check("baseCheck", "baseline data", 32, 144, false);
  outCheck = check("outCheck", "converted data", 56, 144, true);
  Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  Line1->setGeometry(16, 94, 248, 4);
  headerCheck = check("headerCheck", "Include a header line (recommended)", 112, 252, true);
  headerCheck->setToolTip(
      QStringLiteral("The first line will describe the contents of the file and enable "
                     "Xylotrace to open the file correctly next time"));
  blankCheck = check("blankCheck", "Replace missing values with dots", 136, 252, true);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(176, 16, 89, 25);
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(176, 48, 89, 25);

  // A click goes to the model, which may change the other boxes too.
  const std::pair<QCheckBox*, void (SaveContentsModel::*)(bool)> clicks[] = {
      {inCheck, &SaveContentsModel::clickIn},      {baseCheck, &SaveContentsModel::clickBase},
      {outCheck, &SaveContentsModel::clickOut},    {headerCheck, &SaveContentsModel::clickHeader},
      {blankCheck, &SaveContentsModel::clickDots},
  };
  for (const auto& [box, click] : clicks) {
    // Uses clicked, which setChecked() does not emit, so showModel() can set the boxes without
    // calling the model again. The member pointer is captured by value because the array is gone
    // when the click comes.
    connect(box, &QCheckBox::clicked, this, [this, click = click](bool on) {
      (model_.*click)(on);
      showModel();
    });
  }
  connect(OKButton, &QPushButton::clicked, this, &FileTypeFrm::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &FileTypeFrm::CancelButton_Click);

  registerForm(this);
  if (parentForm) parentForm->dataSet().haveTypeForm = true;
  showModel();
}

// The flag is cleared here and not on hiding, so it stays set while a hidden dialog waits for the
// next save.
FileTypeFrm::~FileTypeFrm() {
  unregisterForm(this);
  if (parentForm) parentForm->dataSet().haveTypeForm = false;
}

void FileTypeFrm::showModel() {
  const SaveContents& c = model_.contents();
  inCheck->setChecked(c.in);
  baseCheck->setChecked(c.base);
  outCheck->setChecked(c.out);
  headerCheck->setChecked(c.header);
  // Whether a header line can be chosen depends on the model's state, so this is set again after
  // each click.
  headerCheck->setEnabled(model_.headerEnabled());
  blankCheck->setChecked(c.dots);
}

// Centres the dialog the first time only; after that it reappears where the user left it.
void FileTypeFrm::showForSave() {
  model_.cancel();
  if (!placed_) {
    QWidget* over = QApplication::activeWindow();
    // With no active window, or when that is this dialog itself, the main window is used instead.
    if (!over || over == this) over = parentForm ? parentForm->widget() : nullptr;
    if (over) centreOver(this, over);
    placed_ = true;
  }
  show();
  // Being modeless, the dialog may already be open behind another window, where show() alone would
  // not bring it forward.
  raise();
  activateWindow();
}

// The model needs the window's messages, so without a parent OK does nothing. When ok() returns
// false the dialog stays open for another try.
void FileTypeFrm::OKButton_Click() {
  if (!parentForm) return;
  if (model_.ok(parentForm->engineContext().messages)) hide();
}

void FileTypeFrm::CancelButton_Click() {
  model_.cancel();
  hide();
}

// Escape arrives here; QDialog's own reject() would hide the dialog without telling the model.
void FileTypeFrm::reject() {
  CancelButton_Click();
}

void FileTypeFrm::closeEvent(QCloseEvent* event) {
  // Closed by its frame: a Cancel, and the dialog goes; the next save makes a new one.
  model_.cancel();
  event->accept();
  hide();
  // Deleted only once control is back in the event loop, because this handler is still running on
  // the object.
  deleteLater();
}

}  // namespace xylo::app
