// frmMain: construction and load, what the window shows of its data set, and its closing.

#include "app/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/change_form.h"
#include "app/chart_pane.h"
#include "app/file_type_frm.h"
#include "app/forms.h"
#include "app/frm_main_host.h"
#include "app/label_form.h"
#include "app/options_form.h"
#include "app/string_table.h"
#include "app/strip_pane.h"
#include "models/label_text.h"
#include "models/main_layout.h"
#include "models/settings_keys.h"
#include "models/window_settings.h"
#include "view/chart.h"
#include "view/flag_marks.h"
#include "view/interaction.h"
#include "view/readouts.h"
#include "view/viewport.h"

namespace xylo::app {

QString labelText(const std::string& bytes) {
  return QString::fromStdString(labelDisplayText(bytes));
}

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent),
      messages_(this),
      progress_(std::make_unique<WindowProgress>(*this)),
      host_(std::make_unique<Host>(*this)),
      engine_{messages_, *progress_, *host_, systemNumberLocale()},
      view_(ds_, engine_, *host_) {
  setObjectName(QStringLiteral("frmMain"));
  setAttribute(Qt::WA_DeleteOnClose);
  registerForm(this);

  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);
  setAcceptDrops(true);  // a logger file dropped on the window is imported
  // The design places are measured for a small dialog font; the window keeps to it.
  QFont small = client_->font();
  small.setPixelSize(11);
  client_->setFont(small);
  buildMenus();
  buildToolbar(client_);
  buildControls(client_);
  buildStatusBar();
  connectControls();

  edgeTimer_ = new QTimer(this);
  edgeTimer_->setInterval(16);  // the run is paced by time; this is only how often it looks
  connect(edgeTimer_, &QTimer::timeout, this, &frmMain::tickEdgeScroll);

  setMinimumSize(int(std::ceil(kMinMainWidth)), int(std::ceil(kMinMainHeight)));
  Form_Load();
}

frmMain::~frmMain() {
  // The single dialogs no longer act on this window.
  frmOptions::unregisterWindow(this);
  changeForm::unload(this);
  edgeTimer_->stop();
  view_.edge.cancel();
  // Both dialogs go while ds_ still exists, since the destructor of FileTypeFrm writes to it. Left
  // to Qt as child widgets, they would be deleted after the members of this class.
  delete labelFrm_.data();
  delete typeFrm_.data();
  unregisterForm(this);
}

void frmMain::Form_Load() {
  applyResourceCaptions(this);

  const WindowStartSettings s = readWindowSettings(settingsStore());
  applyWindowSettings(ds_, s);
  // The strips as they were left; the stored height already holds them.
  timeAxisOn_ = settingTruth(settingsStore(), SettingId::TimeAxis);
  overviewOn_ = settingTruth(settingsStore(), SettingId::Overview);
  item(QStringLiteral("mnuViewTimeAxis"))->setChecked(timeAxisOn_);
  item(QStringLiteral("mnuViewOverview"))->setChecked(overviewOn_);
  timeAxisStrip->setVisible(timeAxisOn_);
  overviewPane->setVisible(overviewOn_);
  setMinimumSize(minimumWidth(), int(std::ceil(minimumHeightWithStrips(stripPixels()))));
  stripsGrew_ = stripPixels();  // the stored height holds the strips
  move(wholePixels(s.geometry.left), wholePixels(s.geometry.top));
  resize(std::max(minimumWidth(), wholePixels(s.geometry.width)),
         std::max(minimumHeight(), wholePixels(s.geometry.height)));
  FormulaBox->setText(qs(ds_.equation));
  {
    const QSignalBlocker block(refBox);
    refBox->setText(qs(ds_.refText));
  }
  highBox->setChecked(ds_.highBox);

  ds_.viewMode = 1;
  ds_.saveCheck = true;
  item(QStringLiteral("mnuFileSaveAs"))->setEnabled(false);
  showUndoCaption();

  QString caption = QString::fromLatin1(kAppTitle);
  setWindowTitle(setcaption(caption));
  showModeToolTip();
  fitToScreen(this);
  fitDialogsWhenShown();
  layoutControls();
}

// Null for a name that is not in the map. Several callers use the result unchecked, so a key has
// to be changed in all its places together.
QAction* frmMain::item(const QString& name) const {
  auto it = menu.find(name);
  return it == menu.end() ? nullptr : it->second;
}

QString frmMain::statusText() const {
  return panels[0]->text();
}

void frmMain::setStatusPanel(int panel, const QString& text) {
  // Panels count from 1: panel 4 is panels[3]. Other numbers are ignored.
  if (panel >= 1 && panel <= 4) panels[panel - 1]->setText(text);
}

// ---- what the window shows of its data set ----

void frmMain::redraw(int pane, bool move) {
  if (pane < 0 || pane > 1) return;
  DrawList list;
  applyPaneScale(ds_, pane, xylo::redraw(ds_, pane, move, engine_.locale, list));
  if (pane == 0 && !list.empty() && item(QStringLiteral("mnuViewShowFlags"))->isChecked()) {
    const int col = paneColumn(ds_, 0);
    const std::vector<uint8_t>& filled = quality.filledRows(col, ds_.lines);
    colourFilledRows(ds_, filled, list);
    appendRowMarks(ds_, quality.flaggedRows(col, ds_.lines), filled, list);
    // The work's own daily table: Undo and Redo of a zero-flow run take its marks with it.
    appendDtmaxJumps(ds_, ds_.workDaily, col, list);
  }
  Picture1[pane]->paintList(list);
  showScaleFields(pane);  // an automatic scale found its limits
  // The strips follow their pane; a redraw that is not a scroll or zoom may show changed data.
  if (pane == 0) {
    if (move && !navigating_) overviewStale_ = true;
    scheduleOverview();
  } else {
    drawTimeAxis();
  }
}

void frmMain::showScroll() {
  const ScrollState& s = ds_.scroll;
  // Raised before setRange(), which can itself change the value by clamping it to the new range.
  settingScroll_ = true;
  // An empty range stays valid: a minimum of 0 with a maximum of -1 becomes 0 to 0.
  HScroll1->setRange(s.min, std::max(s.min, s.max));
  HScroll1->setSingleStep(std::max(1, s.smallChange));
  HScroll1->setPageStep(std::max(1, s.largeChange));
  HScroll1->setValue(s.value);
  settingScroll_ = false;
  HScroll1->setVisible(s.visible);
  HScroll1->setEnabled(s.enabled && !reading_);
}

void frmMain::showScaleFields(int pane) {
  if (pane < 0 || pane > 1) return;
  const PaneState& p = ds_.pane[pane];
  {
    // Showing the state must not act like a click on the box.
    const QSignalBlocker block(scaleBox[pane]);
    scaleBox[pane]->setChecked(p.scaleAuto);
  }
  const QString minText = qs(p.minText), maxText = qs(p.maxText);
  // Shown from their first character: the start of a long number says more than its end.
  for (auto [field, text] : {std::pair{minLabel[pane], minText}, std::pair{maxLabel[pane], maxText}}) {
    // An equal text is left alone, which keeps the cursor and selection of a field in use.
    if (field->text() == text) continue;
    field->setText(text);
    if (!field->hasFocus()) field->setCursorPosition(0);
  }
}

void frmMain::showColumnLists() {
  const std::vector<std::string> items = columnListItems(ds_);
  for (QComboBox* list : varList) {
    const QSignalBlocker block(list);
    // Items are replaced in place, so the chosen item stays chosen.
    const int keep = list->currentIndex();
    while (list->count() > int(items.size())) list->removeItem(list->count() - 1);
    for (int i = 0; i < int(items.size()); ++i) {
      const QString text = labelText(items[std::size_t(i)]);
      if (i < list->count()) {
        list->setItemText(i, text);
      } else {
        list->addItem(text);
      }
    }
    list->setCurrentIndex(keep < list->count() ? keep : -1);
  }
  colLabel->setText(QString::number(ds_.columns));
  showFirstSteps();
}

void frmMain::showReadouts() {
  const ReadoutTexts& r = view_.readouts;
  // Each readout text is paired with its label here; a new readout shows up only once it has a
  // pair.
  const std::pair<QLabel*, const std::string*> pairs[] = {
      {inLabel, &r.inLabel},     {baseLabel, &r.baseLabel}, {outLabel, &r.outLabel},
      {dateLabel, &r.dateLabel}, {timeLabel, &r.timeLabel}, {slLabel, &r.slLabel},
      {ldLabel, &r.ldLabel},     {ltLabel, &r.ltLabel},     {srLabel, &r.srLabel},
      {rdLabel, &r.rdLabel},     {rtLabel, &r.rtLabel}};
  for (const auto& [label, text] : pairs) {
    const QString t = qs(*text);
    if (label->text() != t) label->setText(t);
  }
}

void frmMain::showUndoCaption() {
  QAction* undo = item(QStringLiteral("mnuEditUndo"));
  // A step with a name says it; the legacy steps keep the plain caption.
  const QString name = qs(ds_.undo.name);
  undo->setText(!ds_.undo.valid  ? resString(10141)
                : name.isEmpty() ? resString(1014)
                                 : resString(1014) + QLatin1Char(' ') + name);
  undo->setEnabled(ds_.undo.valid);
  if (QAction* redo = item(QStringLiteral("mnuEditRedo"))) {
    const bool can = ds_.undo.canRedo();
    const QString next = can ? qs(ds_.undo.redo.back().name) : QString();
    redo->setText(!can             ? QStringLiteral("Can't Redo")
                  : next.isEmpty() ? QStringLiteral("&Redo")
                                   : QStringLiteral("&Redo ") + next);
    redo->setEnabled(can);
  }
}

void frmMain::showModeToolTip() {
  toolButtons[QStringLiteral("Mode")]->setToolTip(qs(modeButtonToolTip(ds_)));
}

void frmMain::setPanePointer(Qt::CursorShape shape) {
  // Remembered so that setBusy(false) can bring it back after the wait cursor.
  paneCursor_ = shape;
  Picture1[0]->setCursor(shape);
}

// ---- MainWindowApi ----

void frmMain::varListChange(int index) {
  if (index < 0 || index > 1) return;
  ds_.pane[index].chosen = varList[index]->currentIndex();
  xylo::paneColumnChosen(view_, index);
}

void frmMain::updateLabels() {
  xylo::updateLabels(view_);
}

void frmMain::setModeChangeEnabled(bool enabled) {
  item(QStringLiteral("mnuToolsMode"))->setEnabled(enabled);
}

void frmMain::equationChanged() {
  FormulaBox->setText(qs(ds_.equation));
}

void frmMain::saveStateChanged() {
  item(QStringLiteral("mnuFileSave"))->setEnabled(!ds_.saveCheck);
}

// The upper pane has a cursor of its own, which would hide the window's wait cursor, so both are
// changed. Calls are not counted: the first setBusy(false) ends the busy state.
void frmMain::setBusy(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
    Picture1[0]->setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
    Picture1[0]->setCursor(paneCursor_);
  }
}

void frmMain::focusChart() {
  if (Picture1[0]->isEnabled()) Picture1[0]->setFocus();
}

// ---- windows ----

PixelRect frmMain::pixelGeometry() const {
  return PixelRect{double(pos().x()), double(pos().y()), double(width()), double(height())};
}

// True means the caller may go on. No goes on with the changes unsaved, and Cancel stops.
bool frmMain::savedialog(const QString& title) {
  const Answer a = messages_.ask("Do you want to save the current file?", ss(title), Buttons::YesNoCancel,
                                 Icon::Exclamation);
  if (a == Answer::Cancel) return false;
  if (a == Answer::Yes) {
    mnuFileSaveAs_Click();
    // Save As can itself be cancelled; only saveCheck tells whether the data was saved.
    return ds_.saveCheck;
  }
  return true;
}

frmMain* frmMain::newWindow() {
  const QScreen* s = screen() ? screen() : QApplication::primaryScreen();
  const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
  const PixelRect next = newWindowGeometry(pixelGeometry(), area.width(), area.height());
  writeNewWindowGeometry(settingsStore(), next);
  auto* w = new frmMain();
  w->show();
  return w;
}

// Deleting the dialog clears the QPointer, so a second call finds nothing to delete. The flag is
// cleared even when there was no dialog; closeTypeForm() works the same way.
void frmMain::closeLabelForm() {
  if (labelFrm_) {
    labelFrm_->hide();
    delete labelFrm_.data();
  }
  ds_.haveLabelForm = false;
}

void frmMain::closeTypeForm() {
  if (typeFrm_) {
    typeFrm_->hide();
    delete typeFrm_.data();
  }
  ds_.haveTypeForm = false;
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Form_Unload. A window that is reading or writing a file closes when that is done.
  if (reading_) {
    event->ignore();
    return;
  }
  if (!closing_ && !ds_.saveCheck && !savedialog(QStringLiteral("Close window:"))) {
    event->ignore();
    return;
  }
  closing_ = false;
  closeLabelForm();
  closeTypeForm();
  if (ds_.haveChangeForm) closeChangeForm();
  writeClosingSettings(settingsStore(), ds_, isMinimized() ? std::nullopt : std::optional(pixelGeometry()));
  edgeTimer_->stop();
  view_.edge.cancel();
  quality = QualityMarks{};  // the marks go with the data they belong to
  event->accept();
  unregisterForm(this);
  // The last main window takes the remaining dialogs with it, so that the program ends.
  bool another = false;
  for (QWidget* w : loadedForms()) another = another || (w != this && qobject_cast<frmMain*>(w));
  if (!another) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != this && w->isVisible() && !qobject_cast<frmMain*>(w)) w->close();
    }
  }
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layoutControls();
}

void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Once shown, the frame (title bar, borders) is known: the whole of it goes on the screen.
  if (!fittedOnShow_) {
    fittedOnShow_ = true;
    fitToScreen(this);
    // Some platforms tell the frame only after the show: fitted once more then.
    QTimer::singleShot(0, this, [this] { fitToScreen(this); });
  }
  layoutControls();
}

// Minimising is passed over, since there is nothing to lay out until the window comes back.
void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A restore lays the window out again.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) layoutControls();
}

}  // namespace xylo::app
