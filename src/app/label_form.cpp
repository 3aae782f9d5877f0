/*
 * Shows the labels dialog and writes edits into the window's Workspace as they are made, so there
 * is no separate copy to apply at OK. The constructor makes the fixed controls; ensureLoaded loads
 * the dialog state, adds the rows sized by that state and fills the widgets. Signals then carry
 * changes from widget to data set, while showState carries them the other way with the writing
 * signals blocked. OK checks and applies what the data set holds, Cancel hands it to
 * cancelLabelsDialog and shows the result, and both end in hide(), which releases showAndWait.
 * Rows count from 1, the vectors behind them from 0.
 */
#include "app/label_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "app/forms.h"
#include "app/qt_seams.h"
#include "app/window_api.h"
#include "models/column_roles.h"
#include "models/label_dialog.h"
#include "models/label_rows.h"
#include "models/shell_rules.h"

namespace xylo::app {

namespace {

// Design positions are the design's twips over 15, all whole pixels; the rows of the label list
// are laid out in pixels.
constexpr int kRowHeight = 21;
constexpr int kColLabelLeft = 8;
constexpr int kLabelBoxLeft = 32;
constexpr int kLabelBoxWidth = 73;
constexpr int kCheckBoxLeft = 120;
constexpr int kUnitLeft = kCheckBoxLeft + 20;  // right of the check box's square

// The parent owns the label, so callers may drop the pointer. The default height fits one line;
// wrapped text needs its own.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height = 17) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(left, top, width, height);
  return l;
}

QLineEdit* textBox(QWidget* parent, int left, int top, int width) {
  auto* box = new QLineEdit(parent);
  box->setGeometry(left, top, width, kRowHeight);
  return box;
}

}  // namespace

QString labelForm::tipsText() {
  const QString gap = QStringLiteral("\r\n\r\n");
  return QStringLiteral(
             "Check the columns that contain parameters, such as day, time, VPD, temperature, etc. These "
             "columns will be included in the output file unchanged, and cannot be converted or "
             "interpolated.") +
         gap +
         QStringLiteral(
             "Any unchecked columns can be converted and interpolated, and are filled with the designated "
             "blank number (such as 99999) initially.") +
         gap +
         QStringLiteral(
             "Check 'Save labels in iutput file' to save the labels as the first line in the output file "
             "(recommended if you have custom labels). If you do not have custom labels, uncheck this box, "
             "or the first line of the output file will be the same as the first line of the input file.") +
         gap +
         QStringLiteral(
             "Check 'VPD pre-process' to enable automatic detection of zero-flow conditions and automatic "
             "baseline calculation and data conversion.");
}

// No rows yet: they depend on the data set, which is first read in ensureLoaded. A null parentForm
// is tolerated for the QDialog parent only; the handlers and both ways of showing the dialog need
// a window.
labelForm::labelForm(MainWindowApi* parentForm)
    : QDialog(parentForm ? parentForm->widget() : nullptr), parentForm_(parentForm) {
  setWindowTitle(QStringLiteral("File contents"));
  // The twip layout was made for an 8-point dialog font.
  QFont small = font();
  // Set before the controls are made, because the detection frame measures a caption in this font
  // to place the box beside it.
  small.setPointSizeF(8);
  setFont(small);
  setFixedSize(490, 462);  // 7350 x 6930 twips
  setModal(false);

  label(this, QStringLiteral("Column"), 8, 16, 45);
  label(this, QStringLiteral("Label"), 56, 16, 60);
  auto* label3 = label(this, QStringLiteral("Do not convert"), 128, 8, 60, 30);
  label3->setObjectName(QStringLiteral("Label3"));
  label3->setWordWrap(true);  // two lines over the check boxes

  formPicture_ = new QWidget(this);
  formPicture_->setObjectName(QStringLiteral("formPicture"));
  formPicture_->setGeometry(8, 40, 169, 416);
  formPicture_->setFocusPolicy(Qt::ClickFocus);  // takes the focus after scrolling, not on Tab
  // Sends the wheel events of the row area through eventFilter, which passes them on to the scroll
  // bar.
  formPicture_->installEventFilter(this);

  VScroll1_ = new QScrollBar(Qt::Vertical, this);
  VScroll1_->setObjectName(QStringLiteral("VScroll1"));
  VScroll1_->setGeometry(176, 40, 17, 417);
  VScroll1_->setFocusPolicy(Qt::NoFocus);
  // Stays hidden until buildRows knows whether there are enough rows to scroll.
  VScroll1_->hide();
  connect(VScroll1_, &QScrollBar::valueChanged, this, &labelForm::VScroll1_Change);

  saveBox_ = new QCheckBox(QStringLiteral("Save labels in output file"), this);
  saveBox_->setObjectName(QStringLiteral("saveBox"));
  saveBox_->setGeometry(208, 16, 240, 17);
  // toggled also fires for setChecked from code. The row boxes rely on that when they check this
  // box after an edit; showState blocks it.
  connect(saveBox_, &QCheckBox::toggled, this, [this](bool on) { parentForm_->dataSet().saveLabels = on; });

  turboCheck_ = new QCheckBox(QStringLiteral("VPD pre-process"), this);
  turboCheck_->setObjectName(QStringLiteral("turboCheck"));
  turboCheck_->setGeometry(208, 32, 240, 17);

  paramFrame_ = new QGroupBox(this);
  paramFrame_->setObjectName(QStringLiteral("paramFrame"));
  paramFrame_->setGeometry(200, 56, 281, 97);
  label(paramFrame_, QStringLiteral("VPD column"), 8, 16, 72);
  // The box starts 2 pixels above its caption to line up with it: the caption spans 16 to 33 and
  // the 21-pixel box 14 to 35, both centred on 24.5.
  vpdBox_ = textBox(paramFrame_, 80, 16 - 2, 50);
  label(paramFrame_, QStringLiteral("VPD limit"), 160, 16, 56);
  VPDlBox_ = textBox(paramFrame_, 216, 16 - 2, 55);
  label(paramFrame_, QStringLiteral("PAR column"), 8, 40, 72);
  parBox_ = textBox(paramFrame_, 80, 40 - 2, 50);
  label(paramFrame_, QStringLiteral("PAR limit"), 160, 40, 56);
  PARlBox_ = textBox(paramFrame_, 216, 40 - 2, 55);
  auto* label4 = label(paramFrame_, QStringLiteral("Minimum time intervals"), 8, 72, 112);
  // Shrinks or widens the label to its text, so that its right edge can be used below. With the
  // edge at 130 the time box starts at 136; with a short text it stays at 120.
  label4->adjustSize();
  // Right of its label however wide the font draws it.
  timeBox_ = textBox(paramFrame_, std::max(120, label4->geometry().right() + 6), 72 - 2, 50);
  vpdBox_->setObjectName(QStringLiteral("vpdBox"));
  VPDlBox_->setObjectName(QStringLiteral("VPDlBox"));
  parBox_->setObjectName(QStringLiteral("parBox"));
  PARlBox_->setObjectName(QStringLiteral("PARlBox"));
  timeBox_->setObjectName(QStringLiteral("timeBox"));
  // Ties a box to one string of the dialog state through a member pointer. textEdited fires for
  // typing but not for setText, so showState can fill these boxes without writing back. The data
  // set is looked up at each edit, not held.
  auto bindField = [this](QLineEdit* box, std::string LabelDialogState::*field) {
    connect(box, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { parentForm_->dataSet().labelForm.*field = ss(text); });
  };
  bindField(vpdBox_, &LabelDialogState::vpdText);
  bindField(VPDlBox_, &LabelDialogState::vpdLimitText);
  bindField(parBox_, &LabelDialogState::parText);
  bindField(PARlBox_, &LabelDialogState::parLimitText);
  bindField(timeBox_, &LabelDialogState::lullTimeText);
  paramFrame_->setToolTip(QString::fromLatin1(kLabelsDetectionTip));
  for (QLineEdit* box : {vpdBox_, VPDlBox_, parBox_, PARlBox_, timeBox_})
    box->setToolTip(QString::fromLatin1(kLabelsDetectionTip));
  connect(turboCheck_, &QCheckBox::toggled, this, [this](bool on) {
    parentForm_->dataSet().labelForm.vpdPreProcess = on;
    paramFrame_->setEnabled(on);
  });

  tipLabel_ = new QLabel(tipsText(), this);
  tipLabel_->setObjectName(QStringLiteral("tipLabel"));
  // Down to the buttons: the four paragraphs need a little more than the design height here.
  tipLabel_->setGeometry(208, 168, 265, 432 - 168 - 2);
  tipLabel_->setWordWrap(true);
  tipLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  CancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton_->setObjectName(QStringLiteral("CancelButton"));
  CancelButton_->setGeometry(304, 432, 81, 25);
  OKButton_ = new QPushButton(QStringLiteral("OK"), this);
  OKButton_->setObjectName(QStringLiteral("OKButton"));
  OKButton_->setGeometry(400, 432, 81, 25);
  // Enter in a label box must not confirm the whole dialog.
  CancelButton_->setAutoDefault(false);
  OKButton_->setAutoDefault(false);
  connect(CancelButton_, &QPushButton::clicked, this, &labelForm::CancelButton_Click);
  connect(OKButton_, &QPushButton::clicked, this, &labelForm::OKButton_Click);
}

labelForm::~labelForm() = default;

// Before ensureLoaded has run rows() is 0, so this and the three lookups below give nullptr for
// every index.
QLineEdit* labelForm::labelBox(int i) const {
  return i >= 1 && i <= rows() ? labelBoxes_[i - 1] : nullptr;
}
QCheckBox* labelForm::checkBox(int i) const {
  return i >= 1 && i <= rows() ? checkBoxes_[i - 1] : nullptr;
}
QLabel* labelForm::colLabel(int i) const {
  return i >= 1 && i <= rows() ? colLabels_[i - 1] : nullptr;
}
QLabel* labelForm::unitLabel(int i) const {
  return i >= 1 && i <= rows() ? unitLabels_[i - 1] : nullptr;
}

// The order matters: buildRows takes its row count from labelForm.rowTexts, so the state must be
// loaded first, and showState needs the row widgets to exist. Later calls return at once, which
// keeps typed text and prevents a second set of rows.
void labelForm::ensureLoaded() {
  if (loaded_) return;
  Workspace& ds = parentForm_->dataSet();
  if (labelsDialogNeedsLoad(ds)) loadLabelsDialog(ds, settingsStore());
  ds.haveLabelForm = true;
  buildRows();
  loaded_ = true;
  showState();
}

// Appends to the row vectors without clearing them, so it must run once per dialog; loaded_ sees
// to that.
void labelForm::buildRows() {
  const Workspace& ds = parentForm_->dataSet();
  const int n = int(ds.labelForm.rowTexts.size());
  colLabels_.reserve(std::size_t(n));
  // Filled with nullptr up front so that a row without a unit still holds its place and one index
  // serves all four vectors.
  unitLabels_.assign(std::size_t(n), nullptr);
  // With the row area 169 wide and units starting at 140, this leaves 28 pixels.
  const int unitWidth = formPicture_->width() - kUnitLeft - 1;
  labelBoxes_.reserve(std::size_t(n));
  checkBoxes_.reserve(std::size_t(n));
  QWidget* previous = nullptr;
  for (int i = 1; i <= n; ++i) {
    auto* number = new QLabel(QString::number(i), formPicture_);
    number->setGeometry(kColLabelLeft, labelCueTop(i, 0), kLabelBoxLeft - kColLabelLeft - 2, 17);
    auto* box = new QLineEdit(formPicture_);
    box->setGeometry(kLabelBoxLeft, labelBoxTop(i, 0), kLabelBoxWidth, kRowHeight);
    auto* check = new QCheckBox(QStringLiteral(" "), formPicture_);
    check->setGeometry(kCheckBoxLeft, labelCueTop(i, 0), 40, 17);
    if (const QString unit = qs(columnUnitText(ds, std::size_t(i) - 1)); !unit.isEmpty()) {
      // Read-only; a unit longer than the room left shows in full in its tool tip.
      auto* text = new QLabel(formPicture_);
      text->setGeometry(kUnitLeft, labelCueTop(i, 0), unitWidth, 17);
      text->setText(text->fontMetrics().elidedText(unit, Qt::ElideRight, unitWidth));
      text->setToolTip(unit);
      unitLabels_[std::size_t(i) - 1] = text;
    }
    box->installEventFilter(this);
    check->installEventFilter(this);
    // The row number is captured by value, since i goes on changing in the loop. Checking saveBox_
    // after typing also sets saveLabels through its toggled signal, if it was not checked already.
    connect(box, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      setLabelRowText(parentForm_->dataSet(), i, ss(text));
      saveBox_->setChecked(true);
    });
    connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
      auto& checks = parentForm_->dataSet().doNotConvert;
      // A row beyond the end of doNotConvert is ignored rather than growing the vector; showState
      // shows such a row unchecked.
      if (std::size_t(i) <= checks.size()) checks[std::size_t(i) - 1] = on ? 1 : 0;
    });
    // clicked comes from the user's click and not from setChecked, so filling the rows leaves the
    // flag alone. checkBox_GotFocus passes it to the scroll rule.
    connect(check, &QCheckBox::clicked, this, [this] { clickFlag_ = true; });
    colLabels_.push_back(number);
    labelBoxes_.push_back(box);
    checkBoxes_.push_back(check);
    // Row by row, the text box before the check box.
    if (previous) setTabOrder(previous, box);
    setTabOrder(box, check);
    previous = check;
  }
  // Continues the Tab order from the last row's check box. Without rows, previous is still null
  // and the chain starts at saveBox_.
  QWidget* chain[] = {saveBox_, CancelButton_, OKButton_, turboCheck_, vpdBox_,
                      VPDlBox_, parBox_,       PARlBox_,  timeBox_};
  for (QWidget* w : chain) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }

  const LabelRowsScroll range = labelRowsScroll(n);
  // The rows already stand where scroll value 0 puts them. Unblocked, setting the range or value
  // could run VScroll1_Change, which also moves the focus to formPicture_.
  const QSignalBlocker block(VScroll1_);
  VScroll1_->setRange(range.min, range.max);
  VScroll1_->setSingleStep(range.smallStep);
  VScroll1_->setPageStep(range.largeStep);
  VScroll1_->setValue(0);
  VScroll1_->setVisible(range.visible);
}

void labelForm::showState() {
  const Workspace& ws = parentForm_->dataSet();
  const LabelDialogState& form = ws.labelForm;
  for (int i = 1; i <= rows(); ++i) {
    const QSignalBlocker blockText(labelBoxes_[i - 1]);
    // Without this, setChecked would fire toggled and write to doNotConvert while it is being read
    // for display.
    const QSignalBlocker blockCheck(checkBoxes_[i - 1]);
    labelBoxes_[i - 1]->setText(qs(form.rowTexts[std::size_t(i) - 1]));
    checkBoxes_[i - 1]->setChecked(std::size_t(i) <= ws.doNotConvert.size() &&
                                   ws.doNotConvert[std::size_t(i) - 1] != 0);
  }
  const std::pair<QLineEdit*, const std::string*> fields[] = {{vpdBox_, &form.vpdText},
                                                              {VPDlBox_, &form.vpdLimitText},
                                                              {parBox_, &form.parText},
                                                              {PARlBox_, &form.parLimitText},
                                                              {timeBox_, &form.lullTimeText}};
  for (const auto& [box, text] : fields) box->setText(qs(*text));
  const QSignalBlocker blockSave(saveBox_);
  saveBox_->setChecked(ws.saveLabels);
  const QSignalBlocker blockTurbo(turboCheck_);
  turboCheck_->setChecked(form.vpdPreProcess);
  // Set here directly because the blocked turboCheck_ signal, which otherwise enables the frame,
  // does not arrive.
  paramFrame_->setEnabled(form.vpdPreProcess);
}

void labelForm::centreOverWindow() {
  if (QWidget* window = parentForm_->widget()) centreOver(this, window);
}

void labelForm::showAndWait() {
  ensureLoaded();
  centreOverWindow();
  show();
  raise();
  activateWindow();
  // Events handled while showing could destroy the dialog, so self is tested before isVisible()
  // touches it. Nothing after the loop uses a member, as the dialog may be gone by then.
  QPointer<labelForm> self(this);
  QEventLoop loop;
  connect(this, &labelForm::hidden, &loop, &QEventLoop::quit);
  // Needed beside hidden: that signal comes from labelForm's own hideEvent, which is no longer
  // reached once the base destructors run, and the loop would never end.
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  // If the dialog was already hidden, the loop must not start: a quit sent before exec() has no
  // effect, and no second one would come.
  if (self && isVisible()) loop.exec();
}

void labelForm::showModeless() {
  ensureLoaded();
  centreOverWindow();
  parentForm_->focusChart();
  show();
  raise();
}

// Places each row from the scroll value itself rather than by the distance moved, so positions
// cannot drift and repeated calls do no harm.
void labelForm::VScroll1_Change(int value) {
  for (int i = 1; i <= rows(); ++i) {
    colLabels_[i - 1]->move(kColLabelLeft, labelCueTop(i, value));
    labelBoxes_[i - 1]->move(kLabelBoxLeft, labelBoxTop(i, value));
    checkBoxes_[i - 1]->move(kCheckBoxLeft, labelCueTop(i, value));
    if (QLabel* unit = unitLabels_[i - 1]) unit->move(kUnitLeft, labelCueTop(i, value));
  }
  // Takes the focus away from the row being edited. The two GotFocus handlers therefore give it
  // back after they scroll.
  formPicture_->setFocus(Qt::OtherFocusReason);
}

// Scrolls a row reached by Tab into view. Changing the value moves the focus to formPicture_, so
// the box takes it again; that raises a second FocusIn, now judged at the new scroll value.
void labelForm::labelBox_GotFocus(int i) {
  QLineEdit* box = labelBoxes_[i - 1];
  box->selectAll();
  if (const auto s = scrollToShowRow(i, VScroll1_->value())) {
    VScroll1_->setValue(*s);
    box->setFocus(Qt::OtherFocusReason);
  }
}

void labelForm::checkBox_GotFocus(int i) {
  if (const auto s = scrollForCheckBoxFocus(i, VScroll1_->value(), clickFlag_)) {
    VScroll1_->setValue(*s);
    checkBoxes_[i - 1]->setFocus(Qt::OtherFocusReason);
  }
}

// Wheel turns over the row area go to the scroll bar and stop here, but only while it is visible.
// FocusIn is merely observed: after the handler it goes on to the base class, so the control still
// gets its own event.
bool labelForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == formPicture_ && event->type() == QEvent::Wheel && VScroll1_->isVisible()) {
    QApplication::sendEvent(VScroll1_, event);
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    for (int i = 1; i <= rows(); ++i) {
      if (watched == labelBoxes_[i - 1]) {
        labelBox_GotFocus(i);
        break;
      }
      if (watched == checkBoxes_[i - 1]) {
        checkBox_GotFocus(i);
        break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The steps run in a fixed order: check, take over the labels, refresh, then accept. The detection
// fields are checked only with VPD pre-process on, so their contents do not hold up OK otherwise.
void labelForm::OKButton_Click() {
  Workspace& ds = parentForm_->dataSet();
  EngineContext& ctx = parentForm_->engineContext();
  // Refused fields leave everything as it was and the dialog open with what was typed.
  if (ds.labelForm.vpdPreProcess && !validateDetectionFields(ds, ctx.messages)) return;
  parentForm_->updateLabels();
  ds.saveCheck = false;
  parentForm_->saveStateChanged();
  parentForm_->varListChange(0);
  // A false result keeps the dialog open, with the label update and the cleared saveCheck above
  // still in force.
  if (!acceptLabelsDialog(ds, ctx)) return;
  // Read after acceptLabelsDialog, so the mode is the one in force once the dialog's choices are
  // accepted.
  parentForm_->setModeChangeEnabled(!ds.automaticMode);
  if (ds.automaticMode) {
    // The sensor list was rebuilt: the upper pane finds its sensor again and both panes show the
    // points and the zero-flow rows.
    parentForm_->varListChange(0);
    parentForm_->varListChange(1);
  }
  hide();
}

// Hiding alone would not do, since edits reached the data set as they were made. showState comes
// after cancelLabelsDialog so that the widgets match what it leaves, as the same dialog can be
// shown again.
void labelForm::CancelButton_Click() {
  cancelLabelsDialog(parentForm_->dataSet());
  showState();
  hide();
}

// QDialog's own reject would hide the dialog without calling cancelLabelsDialog and leave the
// typed values in the data set.
void labelForm::reject() {
  CancelButton_Click();
}

void labelForm::closeEvent(QCloseEvent* event) {
  // The close box keeps the dialog (and with it the parameter columns) like Cancel does.
  event->ignore();
  CancelButton_Click();
}

// The single place that emits hidden, so OK, Cancel, Esc and the close box all release showAndWait
// without each having to signal it.
void labelForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  emit hidden();
}

}  // namespace xylo::app
