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
#include "workspace/workspace.h"

namespace xylo::app {
namespace {

enum class Face { Plain, Title, Heading, Fine };

// A text of the box: its string number (the caption until the string table replaces it), its
// face and its cell right of the logo; the copyright line runs under the logo too.
struct SplashText {
  const char* name;
  int number;
  bool wrap;
  Face face;
  int row, column, columnSpan;
  QLabel* frmSplash::*field = nullptr;
};
const SplashText kTexts[] = {
    {"lblCompanyProduct", 1047, true, Face::Plain, 0, 1, 1},
    {"lblProductName", 1048, false, Face::Title, 1, 1, 1, &frmSplash::lblProductName},
    {"lblVersion", 1045, false, Face::Plain, 2, 1, 1, &frmSplash::lblVersion},
    {"lblCredits", 1043, true, Face::Plain, 3, 1, 1},
    {"lblFairUseHeading", 1044, false, Face::Heading, 4, 1, 1},
    {"lblFairUse", 1049, true, Face::Plain, 5, 1, 1},
    {"lblContactsHeading", 10441, false, Face::Heading, 6, 1, 1},
    {"lblContacts", 1046, true, Face::Plain, 7, 1, 1},
    {"lblCopyright", 1042, true, Face::Fine, 8, 0, 2},
};

void setFace(QLabel* label, Face face) {
  if (face == Face::Plain) return;
  QFont f = label->font();
  if (face == Face::Title) f.setPointSizeF(f.pointSizeF() * 2.2);
  if (face == Face::Title || face == Face::Heading) f.setBold(true);
  if (face == Face::Fine) f.setPointSizeF(f.pointSizeF() * 0.9);
  label->setFont(f);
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
  frame->setObjectName(QStringLiteral("box"));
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
  grid->setColumnStretch(1, 1);  // the texts take the width the logo leaves

  for (const SplashText& t : kTexts) {
    auto* label = new QLabel(QString::number(t.number), frame);
    label->setObjectName(QString::fromLatin1(t.name));
    label->setProperty("tag", QString::number(t.number));
    label->setWordWrap(t.wrap);
    setFace(label, t.face);
    grid->addWidget(label, t.row, t.column, 1, t.columnSpan);
    if (t.field) this->*t.field = label;
  }

  Command1 = new QPushButton(QStringLiteral("OK"), frame);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  grid->addWidget(Command1, 9, 1, Qt::AlignRight);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  // Load: captions from the string table, then the version and the product name.
  applyResourceCaptions(this);
  lblVersion->setText(versionText());
  lblProductName->setText(QString::fromLatin1(kAppTitle));
  fitWrappedTexts();
  fitToScreen(this);
}

void frmSplash::fitWrappedTexts() {
  // A wrapped label is given the height of its text at the width of its column: left to itself
  // the grid sizes it for a wider line and cuts the paragraph short.
  ensurePolished();
  auto* grid = findChild<QGridLayout*>();
  const QLabel* logo = findChild<QLabel*>(QStringLiteral("imgLogo"));
  const QMargins margins = grid->contentsMargins();
  const int inner = width() - 2 * findChild<QFrame*>(QStringLiteral("box"))->frameWidth() - margins.left() -
                    margins.right();
  const int textColumn = inner - logo->sizeHint().width() - grid->horizontalSpacing();
  for (const SplashText& t : kTexts) {
    if (!t.wrap) continue;
    auto* label = findChild<QLabel*>(QString::fromLatin1(t.name));
    label->setMinimumHeight(label->heightForWidth(t.columnSpan == 2 ? inner : textColumn));
  }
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
