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
#include <optional>

#include "app/qt_seams.h"
#include "app/window_api.h"
#include "engine/options.h"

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
  DataSet& ds = window->dataSet();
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

  auto box = [this](const char* name, int width) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(width);
    return edit;
  };
  eqBox = new QLineEdit(this);
  eqBox->setObjectName(QStringLiteral("eqBox"));
  eqBox->setMinimumWidth(300);
  dateBox = box("dateBox", 60);
  timeBox = box("timeBox", 60);
  vpdBox = box("vpdBox", 60);
  VPDlBox = box("VPDlBox", 60);
  parBox = box("parBox", 60);
  PARlBox = box("PARlBox", 60);
  timiBox = box("timiBox", 60);
  blankBox = box("blankBox", 80);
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
  auto text = [this](const char* caption) { return new QLabel(QString::fromLatin1(caption), this); };
  grid->addWidget(text("Equation"), 0, 0);
  grid->addWidget(eqBox, 0, 1, 1, 3);
  grid->addWidget(text("Date column"), 1, 0);
  grid->addWidget(dateBox, 1, 1);
  grid->addWidget(text("Time column"), 2, 0);
  grid->addWidget(timeBox, 2, 1);
  grid->addWidget(text("VPD column"), 3, 0);
  grid->addWidget(vpdBox, 3, 1);
  grid->addWidget(text("VPD limit"), 3, 2);
  grid->addWidget(VPDlBox, 3, 3);
  grid->addWidget(text("PAR column"), 4, 0);
  grid->addWidget(parBox, 4, 1);
  grid->addWidget(text("PAR limit"), 4, 2);
  grid->addWidget(PARlBox, 4, 3);
  grid->addWidget(text("Minimum time intervals"), 5, 2);
  grid->addWidget(timiBox, 5, 3);
  grid->addWidget(text("Number for missing values"), 6, 0);
  grid->addWidget(blankBox, 6, 1);
  grid->addWidget(zeroBox, 6, 2, 1, 2);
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
  const OptionsBoxes boxes = loadOptions(settingsStore());
  eqBox->setText(qs(boxes.equation));
  dateBox->setText(qs(boxes.date));
  timeBox->setText(qs(boxes.time));
  vpdBox->setText(qs(boxes.vpd));
  VPDlBox->setText(qs(boxes.vpdLimit));
  parBox->setText(qs(boxes.par));
  PARlBox->setText(qs(boxes.parLimit));
  timiBox->setText(qs(boxes.lullTime));
  blankBox->setText(qs(boxes.blank));
  zeroBox->setChecked(boxes.zero);
}

namespace {

OptionsBoxes readBoxes(const frmOptions& d) {
  OptionsBoxes boxes;
  boxes.equation = ss(d.eqBox->text());
  boxes.date = ss(d.dateBox->text());
  boxes.time = ss(d.timeBox->text());
  boxes.vpd = ss(d.vpdBox->text());
  boxes.vpdLimit = ss(d.VPDlBox->text());
  boxes.par = ss(d.parBox->text());
  boxes.parLimit = ss(d.PARlBox->text());
  boxes.lullTime = ss(d.timiBox->text());
  boxes.blank = ss(d.blankBox->text());
  boxes.zero = d.zeroBox->isChecked();
  return boxes;
}

}  // namespace

void frmOptions::cmdApplyCur_Click() {
  QtMessages own(this);
  Messages& messages = parentForm ? parentForm->engineContext().messages : static_cast<Messages&>(own);
  const NumberLocale locale = parentForm ? parentForm->engineContext().locale : systemNumberLocale();
  OptionsBoxes boxes = readBoxes(*this);
  const std::optional<double> blank = checkAndNormalise(boxes, messages, locale);
  if (!blank) return;
  eqBox->setText(qs(boxes.equation));
  if (parentForm) applyTo(parentForm, boxes, *blank, true);
  hide();
}

void frmOptions::cmdApplyAll_Click() {
  QtMessages own(this);
  Messages& messages = parentForm ? parentForm->engineContext().messages : static_cast<Messages&>(own);
  const NumberLocale locale = parentForm ? parentForm->engineContext().locale : systemNumberLocale();
  OptionsBoxes boxes = readBoxes(*this);
  const std::optional<double> blank = checkAndNormalise(boxes, messages, locale);
  if (!blank) return;
  eqBox->setText(qs(boxes.equation));
  saveOptions(settingsStore(), boxes);

  std::vector<MainWindowApi*> targets = openWindows();
  if (parentForm && std::find(targets.begin(), targets.end(), parentForm) == targets.end()) {
    targets.push_back(parentForm);
  }
  int failed = 0;
  for (MainWindowApi* window : targets) {
    // One window that cannot take the change does not keep the others from getting it.
    try {
      applyTo(window, boxes, *blank, false);
    } catch (const std::exception&) {
      ++failed;
    }
  }
  if (failed > 0) {
    messages.ask("The new options were saved but could not be applied to " + std::to_string(failed) +
                     (failed == 1 ? " open window." : " open windows."),
                 kAppTitle, Buttons::OK, Icon::Exclamation);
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
