/*
 * Lets the user choose a zero-flow method with its parameters, runs it on the window's data set
 * and reports the outcome. While the dialog is open the controls hold the state: fields() reads
 * them into a ZeroFlowFields, showFields() writes one back, and showStates() enables controls and
 * words the note to suit the method. OK leads to apply(), which checks the fields, runs
 * zeroFlowStep() with a progress box added to the window's own progress, then saves the choices
 * and tells the window to update. A refused or cancelled run returns before anything is saved.
 */
#include "app/zero_flow_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/forms.h"
#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "models/zero_flow_dialog.h"
#include "view/time_axis.h"
#include "workspace/steps.h"

namespace xylo::app {

namespace {

// The window's status texts and row counter, plus a progress box whose Cancel stops the run. The
// box is window-modal: the window repaints while the run goes on, but takes no commands.
class DialogProgress : public Progress {
public:
  // `total` is the number of rows the run is expected to count, over its columns together. It is
  // 64-bit and can pass the int range of QProgressDialog, so the box counts in units of scale_
  // rows.
  DialogProgress(Progress& window, QWidget* parent, int64_t total) : window_(window), box_(parent) {
    box_.setWindowTitle(QStringLiteral("Zero-Flow Method"));
    box_.setWindowModality(Qt::WindowModal);
    box_.setMinimumDuration(300);
    // Reaching the maximum would otherwise reset and hide the box, though the run may still have
    // work to do after its last counted row.
    box_.setAutoClose(false);
    box_.setAutoReset(false);
    // Whole-number division keeps the range below 2,000,000 steps: a total of 2,500,000 gives a
    // scale of 2 and a range of 1,250,000, while 900,000 keeps a scale of 1. Without the lower
    // bound of 1, small totals would divide by zero.
    scale_ = std::max<int64_t>(1, total / 1000000);
    box_.setRange(0, int(std::max<int64_t>(1, total / scale_)));
    box_.setValue(0);
  }
  // The window gets the text too, since currentStatus() reads it back from there.
  void status(const std::string& text) override {
    window_.status(text);
    box_.setLabelText(qs(text));
  }
  std::string currentStatus() const override { return window_.currentStatus(); }
  void rowCounter(int64_t row) override {
    window_.rowCounter(row);
    // A row past the expected total stops at the maximum, and the limit is applied before the cast
    // to int. With a modal box setValue() also processes events, so a click on Cancel can be taken
    // in here.
    box_.setValue(int(std::min<int64_t>(row / scale_, box_.maximum())));
  }
  void processEvents() override { QApplication::processEvents(); }
  // The box remembers the click, so the run may ask some time after it and still learn of it.
  bool cancelRequested() override { return box_.wasCanceled(); }

private:
  // Borrowed: the window's progress must outlive this object.
  Progress& window_;
  // A member that also has a Qt parent: it must be destroyed before that parent, which holds in
  // apply(), where the whole object lives on the stack.
  QProgressDialog box_;
  int64_t scale_ = 1;
};

// A width of 0 leaves the minimum width alone. The parent owns the returned box.
QLineEdit* box(QWidget* parent, const char* name, int width) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(QString::fromLatin1(name));
  if (width > 0) b->setMinimumWidth(width);
  return b;
}

}  // namespace

ZeroFlowForm::ZeroFlowForm(MainWindowApi& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName(QStringLiteral("ZeroFlowForm"));
  setWindowTitle(QStringLiteral("Zero-Flow Method"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // The buddy takes the focus when the label's & letter is used as a shortcut. Callers pass the
  // current row, so the caption has to come before the addWidget() that does row++.
  auto caption = [&](const QString& text, QWidget* buddy, int r, int c) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    grid->addWidget(l, r, c);
    return l;
  };

  methodBox = new QComboBox(this);
  methodBox->setObjectName(QStringLiteral("methodBox"));
  // The entries keep the order of methodChoices(), because fields() uses the index of the chosen
  // entry to look up the method in that list.
  for (const MethodChoice& m : methodChoices()) methodBox->addItem(QString::fromLatin1(m.caption));
  caption(QStringLiteral("&Method:"), methodBox, row, 0);
  grid->addWidget(methodBox, row++, 1, 1, 3);

  windowBox = box(this, "windowBox", 100);
  windowBox->setToolTip(
      QStringLiteral("HH:MM-HH:MM, both ends included; a start after the end wraps midnight; auto: "
                     "found from each column's daily cycle"));
  caption(QStringLiteral("Predawn &window:"), windowBox, row, 0);
  grid->addWidget(windowBox, row, 1);
  yearColumnBox = box(this, "yearColumnBox", 50);
  yearColumnBox->setPlaceholderText(QStringLiteral("\"Year\""));
  yearColumnBox->setToolTip(QStringLiteral("Empty: the column labelled Year, if there is one"));
  caption(QStringLiteral("&Year column:"), yearColumnBox, row, 2);
  grid->addWidget(yearColumnBox, row++, 3);

  radiationCheck = new QCheckBox(QStringLiteral("Only rows with &radiation below"), this);
  radiationCheck->setObjectName(QStringLiteral("radiationCheck"));
  radiationLimitBox = box(this, "radiationLimitBox", 50);
  grid->addWidget(radiationCheck, row, 0);
  grid->addWidget(radiationLimitBox, row, 1);
  radiationColumnBox = box(this, "radiationColumnBox", 50);
  caption(QStringLiteral("in c&olumn:"), radiationColumnBox, row, 2);
  grid->addWidget(radiationColumnBox, row++, 3);

  daysBox = box(this, "daysBox", 50);
  caption(QStringLiteral("&Days (N):"), daysBox, row, 0);
  grid->addWidget(daysBox, row, 1);
  // Radio buttons with the same parent exclude one another. This pair gets a parent of its own,
  // and the column choice further down has its group box, so a click in one pair does not clear
  // the other.
  auto* steps = new QWidget(this);
  auto* stepsRow = new QHBoxLayout(steps);
  stepsRow->setContentsMargins(0, 0, 0, 0);
  linearChoice = new QRadioButton(QStringLiteral("&Linear"), steps);
  linearChoice->setObjectName(QStringLiteral("linearChoice"));
  stepsChoice = new QRadioButton(QStringLiteral("Daily &steps"), steps);
  stepsChoice->setObjectName(QStringLiteral("stepsChoice"));
  stepsRow->addWidget(linearChoice);
  stepsRow->addWidget(stepsChoice);
  grid->addWidget(steps, row++, 2, 1, 2);

  edWindowBox = box(this, "edWindowBox", 50);
  caption(QStringLiteral("&Environmental window (minutes):"), edWindowBox, row, 0);
  grid->addWidget(edWindowBox, row++, 1);
  srLimitBox = box(this, "srLimitBox", 50);
  caption(QStringLiteral("Radiation l&imit:"), srLimitBox, row, 0);
  grid->addWidget(srLimitBox, row, 1);
  vpdLimitBox = box(this, "vpdLimitBox", 50);
  caption(QStringLiteral("&VPD limit:"), vpdLimitBox, row, 2);
  grid->addWidget(vpdLimitBox, row++, 3);
  cvLimitBox = box(this, "cvLimitBox", 50);
  caption(QStringLiteral("C&V limit (%):"), cvLimitBox, row, 0);
  grid->addWidget(cvLimitBox, row++, 1);

  // The conventions of the published packages; choosing a package sets its four.
  auto choices = [&](const char* name, ZeroFlowField field) {
    auto* b = new QComboBox(this);
    b->setObjectName(QString::fromLatin1(name));
    // The field's placeholder lists its words with | between them: "a|b" would give the two
    // entries a and b. fields() stores the chosen word itself, so these are also the values that
    // the check receives.
    for (const QString& word : QString::fromLatin1(zeroFlowField(field).placeholder).split(QLatin1Char('|')))
      b->addItem(word);
    return b;
  };
  likeBox = new QComboBox(this);
  likeBox->setObjectName(QStringLiteral("likeBox"));
  // The blank first entry lets the box name no package.
  likeBox->addItem(QString());
  for (const PeerConventions& peer : peerConventions()) likeBox->addItem(QString::fromLatin1(peer.name));
  caption(QStringLiteral("Conventions &like:"), likeBox, row, 0);
  grid->addWidget(likeBox, row, 1);
  placeBox = choices("placeBox", ZeroFlowField::Place);
  caption(QStringLiteral("&Place at point:"), placeBox, row, 2);
  grid->addWidget(placeBox, row++, 3);
  drDropBox = choices("drDropBox", ZeroFlowField::DrDrop);
  caption(QStringLiteral("dr d&rops by:"), drDropBox, row, 0);
  grid->addWidget(drDropBox, row, 1);
  windowEndsBox = choices("windowEndsBox", ZeroFlowField::WindowEnds);
  caption(QStringLiteral("Window e&nds:"), windowEndsBox, row, 2);
  grid->addWidget(windowEndsBox, row++, 3);
  segmentsBox = choices("segmentsBox", ZeroFlowField::Segments);
  segmentsBox->setToolTip(
      QStringLiteral("trex: TREX's segments at gaps and its moving-window fault, for comparison only"));
  caption(QStringLiteral("Se&gments:"), segmentsBox, row, 0);
  grid->addWidget(segmentsBox, row++, 1);

  auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
  auto* columnsRow = new QHBoxLayout(columns);
  currentChoice = new QRadioButton(QStringLiteral("&Current column"), columns);
  currentChoice->setObjectName(QStringLiteral("currentChoice"));
  allChoice = new QRadioButton(QStringLiteral("&All probe columns"), columns);
  allChoice->setObjectName(QStringLiteral("allChoice"));
  columnsRow->addWidget(currentChoice);
  columnsRow->addWidget(allChoice);
  grid->addWidget(columns, row++, 0, 1, 4);

  note = new QLabel(this);
  note->setObjectName(QStringLiteral("note"));
  note->setWordWrap(true);
  grid->addWidget(note, row++, 0, 1, 4);

  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, row++, 0, 1, 4);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (apply()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(methodBox, &QComboBox::currentIndexChanged, this, &ZeroFlowForm::showStates);
  connect(radiationCheck, &QCheckBox::toggled, this, &ZeroFlowForm::showStates);
  // activated is sent for the user's own choice, unlike currentIndexChanged, so the
  // setCurrentText() in showFields() does not start this again. The present entries are read
  // first, so what the package does not set is written back as it was.
  connect(likeBox, &QComboBox::activated, this, [this] {
    ZeroFlowFields f = fields();
    if (applyLike(f, ss(likeBox->currentText()))) showFields(f);
  });

  // Comes after the connections and before the size is fitted, because the note's text and
  // visibility, set through showStates(), affect the height.
  showFields(loadZeroFlowFields(settingsStore()));
  adjustSize();
  if (parent) centreOver(this, parent->window());
}

ZeroFlowFields ZeroFlowForm::fields() const {
  ZeroFlowFields f;
  // An index of -1, when nothing is selected, is read as the first method. The list must hold at
  // least one entry.
  f.method =
      methodChoices()[std::size_t(std::clamp(methodBox->currentIndex(), 0, int(methodChoices().size()) - 1))]
          .name;
  // Texts are passed on as typed, without the blanks around them. Whether they make valid numbers
  // or times is decided by checkZeroFlowDialog() in apply().
  f.window = ss(windowBox->text().trimmed());
  f.radiationCondition = radiationCheck->isChecked();
  f.radiationColumn = ss(radiationColumnBox->text().trimmed());
  f.radiationLimit = ss(radiationLimitBox->text().trimmed());
  f.days = ss(daysBox->text().trimmed());
  f.edWindow = ss(edWindowBox->text().trimmed());
  f.srLimit = ss(srLimitBox->text().trimmed());
  f.vpdLimit = ss(vpdLimitBox->text().trimmed());
  f.cvLimit = ss(cvLimitBox->text().trimmed());
  f.dailySteps = stepsChoice->isChecked();
  f.yearColumn = ss(yearColumnBox->text().trimmed());
  f.allColumns = allChoice->isChecked();
  f.place = ss(placeBox->currentText());
  f.drDrop = ss(drDropBox->currentText());
  f.windowEnds = ss(windowEndsBox->currentText());
  f.segments = ss(segmentsBox->currentText());
  // The package is named while its conventions stand.
  ZeroFlowFields like = f;
  // The package is applied to a copy and both sets of conventions are compared as text. If the
  // user picks a package and then changes one of its conventions by hand, the texts differ and
  // f.like keeps its default.
  if (applyLike(like, ss(likeBox->currentText())) && conventionsText(like) == conventionsText(f))
    f.like = like.like;
  return f;
}

void ZeroFlowForm::showFields(const ZeroFlowFields& f) {
  methodBox->setCurrentIndex(methodChoiceIndex(f.method));
  windowBox->setText(qs(f.window));
  radiationCheck->setChecked(f.radiationCondition);
  radiationColumnBox->setText(qs(f.radiationColumn));
  radiationLimitBox->setText(qs(f.radiationLimit));
  daysBox->setText(qs(f.days));
  edWindowBox->setText(qs(f.edWindow));
  srLimitBox->setText(qs(f.srLimit));
  vpdLimitBox->setText(qs(f.vpdLimit));
  cvLimitBox->setText(qs(f.cvLimit));
  (f.dailySteps ? stepsChoice : linearChoice)->setChecked(true);
  yearColumnBox->setText(qs(f.yearColumn));
  (f.allColumns ? allChoice : currentChoice)->setChecked(true);
  // These boxes are not editable, so a text that matches no entry leaves the present choice
  // standing.
  placeBox->setCurrentText(qs(f.place));
  drDropBox->setCurrentText(qs(f.drDrop));
  windowEndsBox->setCurrentText(qs(f.windowEnds));
  segmentsBox->setCurrentText(qs(f.segments));
  likeBox->setCurrentText(qs(f.like));
  // Needed even though the signals above may have run it already: setting a control to the value
  // it has sends no signal, and the earlier runs saw controls that were not yet filled.
  showStates();
}

void ZeroFlowForm::showStates() {
  const ZeroFlowFields f = fields();
  // Fields the method does not read are disabled but keep their contents, so they come back
  // unchanged when the user returns to a method that reads them.
  const ZeroFlowFieldStates s = fieldStates(f.method);
  for (QWidget* w : {static_cast<QWidget*>(windowBox), static_cast<QWidget*>(yearColumnBox),
                     static_cast<QWidget*>(radiationCheck)})
    w->setEnabled(s.window);
  // These two need both a method that uses the window and the ticked condition, which is why
  // toggling the check box runs this function as well.
  radiationLimitBox->setEnabled(s.window && f.radiationCondition);
  radiationColumnBox->setEnabled(s.window && f.radiationCondition);
  daysBox->setEnabled(s.days);
  linearChoice->setEnabled(s.steps);
  stepsChoice->setEnabled(s.steps);
  for (QLineEdit* b : {edWindowBox, srLimitBox, vpdLimitBox, cvLimitBox}) b->setEnabled(s.edFields);
  currentChoice->setEnabled(s.columns);
  allChoice->setEnabled(s.columns);
  placeBox->setEnabled(s.place);
  drDropBox->setEnabled(s.drDrop);
  windowEndsBox->setEnabled(s.windowEnds);
  segmentsBox->setEnabled(s.segments);
  likeBox->setEnabled(s.place || s.segments);

  const Workspace& ds = window_.dataSet();
  QString current = QStringLiteral("&Current column");
  // curCol is 0-based and shown 1-based: curCol 3 with an empty label gives "(4)". When it lies
  // outside the columns the caption stays without a number.
  if (ds.curCol >= 0 && ds.curCol < ds.columns) {
    const std::size_t c = std::size_t(ds.curCol);
    current += QStringLiteral(" (%1").arg(ds.curCol + 1);
    // The list of labels may be shorter than the number of columns, so the index is checked first.
    if (c < ds.labels.size() && !ds.labels[c].empty())
      current += QStringLiteral(", ") + labelText(ds.labels[c]);
    current += QLatin1Char(')');
  }
  currentChoice->setText(current);
  QString text;
  // At most one note is shown, and the order decides which: a data set without row times gets that
  // message even when the method also has environmental fields.
  if (f.method == "lull") {
    text = QStringLiteral(
        "The lull detection uses the VPD and PAR columns and limits of the labels dialog, "
        "on every probe column.");
  } else if (!hasRowTimes(ds)) {
    text = QString::fromLatin1(kNeedsDateAndTime);
  } else if (s.edFields) {
    text = QStringLiteral(
               "The environmental limits apply to VPD column %1 and radiation column %2 "
               "(Tools > Options).")
               .arg(ds.vpdCol + 1)
               .arg(ds.parCol + 1);
  }
  note->setText(text);
  // A hidden label takes no space in the grid.
  note->setVisible(!text.isEmpty());
}

bool ZeroFlowForm::apply() {
  Workspace& ds = window_.dataSet();
  EngineContext& ctx = window_.engineContext();
  // One snapshot of the controls serves both the check and the saving after the run.
  const ZeroFlowFields f = fields();
  const FieldsCheck check = checkZeroFlowDialog(f, ds);
  if (!check.params) {
    refuse(ctx.messages, check.message);
    return false;
  }
  const int64_t columns = int64_t(probeColumns(ds, *check.params).size());
  // The product is formed in 64 bits: 3,000 columns of 1,000,000 rows make 3,000,000,000, beyond
  // int32_t. Counting at least one column and one row keeps the total above zero.
  DialogProgress progress(ctx.progress, this, std::max<int64_t>(1, columns) * std::max<int32_t>(1, ds.lines));
  // The run shares the window's messages, hooks and locale. Its progress alone is replaced, so
  // that the step sees the Cancel of the box.
  EngineContext run{ctx.messages, progress, ctx.hooks, ctx.locale};
  // Stored before the status is looked at, so lastResult() also tells about a refused or cancelled
  // run.
  result_ = zeroFlowStep(ds, *check.params, run);
  if (result_.status != ZeroFlowStatus::Applied) {
    // A refusal says why (the lull detection has said so itself); a Cancel has put everything back.
    if (!result_.message.empty()) refuse(ctx.messages, result_.message);
    return false;
  }
  saveZeroFlowFields(settingsStore(), f);
  // automaticMode is read after the step has worked on ds, so the menu follows the state the step
  // left.
  window_.setModeChangeEnabled(!ds.automaticMode);
  // The upper pane finds its sensor again and both panes show the new baseline.
  window_.varListChange(0);
  window_.varListChange(1);
  // The summary is shown once the window is up to date; the dialog closes after it is answered,
  // when apply() returns true.
  const std::string summary = appliedSummary(ds, result_);
  if (!summary.empty()) ctx.messages.ask(summary, kAppTitle, Buttons::OK, Icon::Information);
  return true;
}

}  // namespace xylo::app
