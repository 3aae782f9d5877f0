#include "app/frm_splash.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/forms.h"
#include "app/icons.h"
#include "app/startup.h"
#include "app/string_table.h"
#include "core/dataset.h"

namespace xylo::app {
namespace {

QLabel* taggedLabel(QWidget* parent, int number, bool wrap = true) {
  auto* label = new QLabel(QString::number(number), parent);
  label->setProperty("tag", QString::number(number));
  label->setWordWrap(wrap);
  return label;
}

}  // namespace

QString versionText() {
  return QStringLiteral("Version %1.%2.%3")
      .arg(XYLOTRACE_VERSION_MAJOR)
      .arg(XYLOTRACE_VERSION_MINOR)
      .arg(XYLOTRACE_VERSION_PATCH);
}

frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  registerForm(this);
  setFixedWidth(520);

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);

  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setHorizontalSpacing(16);

  auto* logo = new QLabel(frame);
  logo->setObjectName(QStringLiteral("imgLogo"));
  logo->setPixmap(logoPixmap(128));
  logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  grid->addWidget(logo, 0, 0, 6, 1);

  auto* company = taggedLabel(frame, 1047);
  company->setObjectName(QStringLiteral("lblCompanyProduct"));
  grid->addWidget(company, 0, 1);

  lblProductName = taggedLabel(frame, 1048, false);
  lblProductName->setObjectName(QStringLiteral("lblProductName"));
  QFont big = lblProductName->font();
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  lblProductName->setFont(big);
  grid->addWidget(lblProductName, 1, 1);

  lblVersion = taggedLabel(frame, 1045, false);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  grid->addWidget(lblVersion, 2, 1);

  auto* credits = taggedLabel(frame, 1043);
  credits->setObjectName(QStringLiteral("lblCredits"));
  grid->addWidget(credits, 3, 1);

  auto* fairHead = taggedLabel(frame, 1044, false);
  fairHead->setObjectName(QStringLiteral("lblFairUseHeading"));
  QFont bold = fairHead->font();
  bold.setBold(true);
  fairHead->setFont(bold);
  grid->addWidget(fairHead, 4, 1);
  auto* fair = taggedLabel(frame, 1049);
  fair->setObjectName(QStringLiteral("lblFairUse"));
  grid->addWidget(fair, 5, 1);

  auto* contactHead = taggedLabel(frame, 10441, false);
  contactHead->setObjectName(QStringLiteral("lblContactsHeading"));
  contactHead->setFont(bold);
  grid->addWidget(contactHead, 6, 1);
  auto* contacts = taggedLabel(frame, 1046);
  contacts->setObjectName(QStringLiteral("lblContacts"));
  grid->addWidget(contacts, 7, 1);

  auto* copyright = taggedLabel(frame, 1042);
  copyright->setObjectName(QStringLiteral("lblCopyright"));
  QFont small = copyright->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  copyright->setFont(small);
  grid->addWidget(copyright, 8, 0, 1, 2);

  Command1 = new QPushButton(QStringLiteral("OK"), frame);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  grid->addWidget(Command1, 9, 1, Qt::AlignRight);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  // Load: captions from the string table, then the version and the product name.
  applyResourceCaptions(this);
  lblVersion->setText(versionText());
  lblProductName->setText(QString::fromLatin1(kAppTitle));
  adjustSize();
}

frmSplash::~frmSplash() {
  unregisterForm(this);
}

void frmSplash::Command1_Click() {
  hide();
  if (tag.isEmpty()) {
    showMainWindow();
    deleteLater();
  }
}

void frmSplash::closeEvent(QCloseEvent* event) {
  // Closing the start-up splash any other way than OK still shows the main window: otherwise the
  // program would go on running with its only window hidden.
  event->ignore();
  Command1_Click();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Command1_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace xylo::app
