#include "app/options_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <optional>

#include "app/forms.h"
#include "app/qt_seams.h"
#include "app/window_api.h"
#include "models/options.h"
#include "models/shell_rules.h"

namespace xylo::app {

namespace {

// Each window with its widget, so that a window destroyed without unregistering is dropped
// rather than called.
struct OpenWindow {
  MainWindowApi* window;
  QPointer<QWidget> widget;
};

std::vector<OpenWindow>& windows() {
  static std::vector<OpenWindow> list;
  return list;
}

// Hourglass while blank numbers are re-marked.
class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

void applyTo(MainWindowApi* window, const OptionsBoxes& boxes, double blank, bool applyZero) {
  Workspace& ds = window->dataSet();
  {
    WaitCursor wait;
    applyOptions(ds, boxes, blank, applyZero);
  }
  window->equationChanged();
  if (ds.hasData()) {
    // Baseline and output cells may carry the new blank number now.
    window->redraw(0, true);
    window->redraw(1, true);
  }
}

// The text boxes: the settings they show, and their captions in the dialog's grid (the caption
// at row, column; the box right of it).
struct Field {
  QLineEdit* frmOptions::*box;
  std::string OptionsBoxes::*value;
  const char* name;
  const char* caption;
  int row, column;
  int width;  // fixed width; 0 for the equation, at least 300 wide over the other three columns
};
const Field kFields[] = {
    {&frmOptions::eqBox, &OptionsBoxes::equation, "eqBox", "Equation", 0, 0, 0},
    {&frmOptions::dateBox, &OptionsBoxes::date, "dateBox", "Date column", 1, 0, 60},
    {&frmOptions::timeBox, &OptionsBoxes::time, "timeBox", "Time column", 2, 0, 60},
    {&frmOptions::vpdBox, &OptionsBoxes::vpd, "vpdBox", "VPD column", 3, 0, 60},
    {&frmOptions::VPDlBox, &OptionsBoxes::vpdLimit, "VPDlBox", "VPD limit", 3, 2, 60},
    {&frmOptions::parBox, &OptionsBoxes::par, "parBox", "PAR column", 4, 0, 60},
    {&frmOptions::PARlBox, &OptionsBoxes::parLimit, "PARlBox", "PAR limit", 4, 2, 60},
    {&frmOptions::timiBox, &OptionsBoxes::lullTime, "timiBox", "Minimum time intervals", 5, 2, 60},
    {&frmOptions::blankBox, &OptionsBoxes::blank, "blankBox", "Number for missing values", 6, 0, 80},
};

}  // namespace

// Top level and never parented to a window, since it outlives the window that opened it. It is
// left to the end of the program rather than destroyed after the application object.
static QPointer<frmOptions>& theDialog() {
  static QPointer<frmOptions> dialog;
  return dialog;
}

frmOptions& frmOptions::instance() {
  if (!theDialog()) theDialog() = new frmOptions;
  return *theDialog();
}

void frmOptions::registerWindow(MainWindowApi* window) {
  if (!window) return;
  auto& list = windows();
  const bool known =
      std::any_of(list.begin(), list.end(), [window](const OpenWindow& w) { return w.window == window; });
  if (known) return;
  QWidget* widget = window->widget();
  list.push_back({window, widget});
  // Only the pointer is compared once the window is going away.
  if (widget) QObject::connect(widget, &QObject::destroyed, [window] { unregisterWindow(window); });
}

void frmOptions::unregisterWindow(MainWindowApi* window) {
  auto& list = windows();
  list.erase(
      std::remove_if(list.begin(), list.end(), [window](const OpenWindow& w) { return w.window == window; }),
      list.end());
  if (frmOptions* dialog = theDialog(); dialog && dialog->parentForm == window) {
    dialog->parentForm = nullptr;
    dialog->hide();
  }
}

std::vector<MainWindowApi*> frmOptions::openWindows() {
  std::vector<MainWindowApi*> out;
  for (const OpenWindow& w : windows()) {
    if (w.widget) out.push_back(w.window);
  }
  return out;
}

void frmOptions::open(MainWindowApi* window, bool selectEquation) {
  frmOptions& dialog = instance();
  dialog.parentForm = window;
  // The dialog lets go of a window that is destroyed while it acts on it.
  QObject::disconnect(dialog.parentGone_);
  if (QWidget* widget = window ? window->widget() : nullptr) {
    dialog.parentGone_ = QObject::connect(widget, &QObject::destroyed, &dialog, [window] {
      if (frmOptions* d = theDialog(); d && d->parentForm == window) {
        d->parentForm = nullptr;
        d->hide();
      }
    });
  }
  if (!dialog.isVisible()) dialog.loadBoxes();
  dialog.show();
  fitToScreen(&dialog);
  dialog.raise();
  dialog.activateWindow();
  if (selectEquation) {
    dialog.eqBox->setFocus(Qt::OtherFocusReason);
    dialog.eqBox->selectAll();
  }
}

frmOptions::frmOptions() : QDialog(nullptr) {
  setWindowTitle(QStringLiteral("Options"));
  setModal(false);

  for (const Field& f : kFields) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(f.name));
    if (f.width > 0) {
      edit->setFixedWidth(f.width);
    } else {
      edit->setMinimumWidth(300);
    }
    this->*f.box = edit;
  }
  // No cut at the line edit's usual 32767 characters: a longer equation is kept whole, and one
  // too long to evaluate is refused at OK with its length.
  eqBox->setMaxLength(std::numeric_limits<int>::max());
  zeroBox = new QCheckBox(QStringLiteral("initiallize with zeros"), this);
  zeroBox->setObjectName(QStringLiteral("zeroBox"));

  cmdApplyCur = new QPushButton(QStringLiteral("Change current"), this);
  cmdApplyCur->setObjectName(QStringLiteral("cmdApplyCur"));
  cmdApplyCur->setToolTip(QStringLiteral("Changes will affect current window only and won't be saved"));
  cmdApplyCur->setDefault(true);
  cmdApplyAll = new QPushButton(QStringLiteral("Change &all"), this);
  cmdApplyAll->setObjectName(QStringLiteral("cmdApplyAll"));
  cmdApplyAll->setToolTip(QStringLiteral("Changes will affect all open windows and will be saved"));
  cmdApplyAll->setAutoDefault(false);
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* grid = new QGridLayout;
  for (const Field& f : kFields) {
    grid->addWidget(new QLabel(QString::fromLatin1(f.caption), this), f.row, f.column);
    grid->addWidget(this->*f.box, f.row, f.column + 1, 1, f.width > 0 ? 1 : 3);
  }
  grid->addWidget(zeroBox, 6, 2, 1, 2);
  detectionNote = new QLabel(QString::fromLatin1(kDetectionNote), this);
  detectionNote->setObjectName(QStringLiteral("detectionNote"));
  detectionNote->setWordWrap(true);
  grid->addWidget(detectionNote, 7, 0, 1, 4);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdApplyCur);
  buttons->addWidget(cmdApplyAll);
  buttons->addWidget(cmdCancel);

  auto* layout = new QGridLayout(this);
  layout->addLayout(grid, 0, 0);
  layout->addLayout(buttons, 1, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* order[] = {eqBox,       dateBox,     timeBox,   vpdBox,  parBox,  blankBox, zeroBox,
                      cmdApplyCur, cmdApplyAll, cmdCancel, PARlBox, VPDlBox, timiBox};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(cmdApplyCur, &QPushButton::clicked, this, &frmOptions::cmdApplyCur_Click);
  connect(cmdApplyAll, &QPushButton::clicked, this, &frmOptions::cmdApplyAll_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
}

void frmOptions::loadBoxes() {
  OptionsBoxes boxes = loadOptions(settingsStore());
  if (parentForm) showWindowDetection(parentForm->dataSet(), boxes);
  for (const Field& f : kFields) (this->*f.box)->setText(qs(boxes.*f.value));
  zeroBox->setChecked(boxes.zero);
}

namespace {

OptionsBoxes readBoxes(const frmOptions& d) {
  OptionsBoxes boxes;
  for (const Field& f : kFields) boxes.*f.value = ss((d.*f.box)->text());
  boxes.zero = d.zeroBox->isChecked();
  return boxes;
}

// The messages of the window acted on, or the dialog's own without one.
Messages& messagesFor(const frmOptions& d, QtMessages& own) {
  return d.parentForm ? d.parentForm->engineContext().messages : static_cast<Messages&>(own);
}

struct CheckedBoxes {
  OptionsBoxes boxes;
  double blank;
};

// The boxes as typed, checked and normalised in the number forms of the window acted on (the
// system's without one), the normalised equation shown back. Nothing when a box is refused.
std::optional<CheckedBoxes> checkedBoxes(frmOptions& d, Messages& messages) {
  const NumberLocale locale = d.parentForm ? d.parentForm->engineContext().locale : systemNumberLocale();
  OptionsBoxes boxes = readBoxes(d);
  const std::optional<double> blank = checkAndNormalise(boxes, messages, locale);
  if (!blank) return std::nullopt;
  d.eqBox->setText(qs(boxes.equation));
  return CheckedBoxes{std::move(boxes), *blank};
}

}  // namespace

void frmOptions::cmdApplyCur_Click() {
  QtMessages own(this);
  const std::optional<CheckedBoxes> checked = checkedBoxes(*this, messagesFor(*this, own));
  if (!checked) return;
  if (parentForm) applyTo(parentForm, checked->boxes, checked->blank, true);
  hide();
}

void frmOptions::cmdApplyAll_Click() {
  QtMessages own(this);
  Messages& messages = messagesFor(*this, own);
  const std::optional<CheckedBoxes> checked = checkedBoxes(*this, messages);
  if (!checked) return;
  saveOptions(settingsStore(), checked->boxes);

  std::vector<MainWindowApi*> targets = openWindows();
  if (parentForm && std::find(targets.begin(), targets.end(), parentForm) == targets.end()) {
    targets.push_back(parentForm);
  }
  int failed = 0;
  for (MainWindowApi* window : targets) {
    // One window that cannot take the change does not keep the others from getting it.
    try {
      applyTo(window, checked->boxes, checked->blank, false);
    } catch (const std::exception&) {
      ++failed;
    }
  }
  if (failed > 0) {
    messages.ask(optionsNotAppliedText(failed), kAppTitle, Buttons::OK, Icon::Exclamation);
  }
  hide();
}

void frmOptions::cmdCancel_Click() {
  hide();
}

void frmOptions::reject() {
  cmdCancel_Click();
}

}  // namespace xylo::app
