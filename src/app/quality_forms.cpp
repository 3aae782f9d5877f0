#include "app/quality_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>

#include "app/file_dialogs.h"
#include "app/frm_main.h"
#include "app/qt_seams.h"
#include "core/row_time.h"
#include "io/output_file.h"
#include "io/reports/quality_report.h"
#include "models/quality_dialog.h"
#include "pipeline/steps.h"
#include "view/go_to.h"
#include "workspace/editing.h"
#include "workspace/steps.h"
#include "workspace/work_record.h"

namespace xylo::app {

namespace {

QLineEdit* field(const std::string& text, QWidget* parent) {
  auto* box = new QLineEdit(qs(text), parent);
  // Wide enough for nine digits in the box's own font, whatever text it starts with.
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
  return box;
}

// Starts without rows; the caller sets the row count before filling. Cells can't be edited and
// sorting stays off, so a row number in the table is also the index in the list it was filled
// from, which jumpTo relies on.
QTableWidget* table(const QStringList& headings, QWidget* parent) {
  auto* t = new QTableWidget(0, int(headings.size()), parent);
  t->setHorizontalHeaderLabels(headings);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->setVisible(false);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return t;
}

// The row must exist already, since setItem ignores one outside the table. An item already in a
// cell is deleted by the table when replaced, so refilling doesn't leak.
void setRow(QTableWidget* t, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size(); ++c) t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

namespace {
// The two lookups below return references, so their "nothing found" answer needs an object that
// outlives the call.
const std::vector<uint8_t> kNoMarks;
}

// Marks count only while their length equals the row count asked for: bits made for 100 rows give
// the empty vector when asked with 120, rather than marks on the wrong rows. Callers must test for
// empty before indexing, and not keep the reference past the next check, which replaces the flags.
const std::vector<uint8_t>& QualityMarks::flaggedRows(int col, int32_t rows) const {
  for (const ColumnFlags& f : flags.columns)
    if (f.col == col && f.bits.size() == std::size_t(rows)) return f.bits;
  return kNoMarks;
}

// cols and codes run in parallel, entry i of one belonging to entry i of the other. The length
// rule is that of flaggedRows, and the next fill replaces these vectors.
const std::vector<uint8_t>& QualityMarks::filledRows(int col, int32_t rows) const {
  for (std::size_t i = 0; i < fills.cols.size(); ++i)
    if (fills.cols[i] == col && fills.codes[i].size() == std::size_t(rows)) return fills.codes[i];
  return kNoMarks;
}

std::vector<int> qualityColumns(const Workspace& ds) {
  return pipeline::probeColumns(ds);
}

double windowInterval(const Workspace& ds) {
  return ds.times.intervalMinutes;
}

// ---- Tools > Quality Control... ----

QualityControlForm::QualityControlForm(frmMain* window) : QDialog(window), window_(window) {
  setObjectName(QStringLiteral("QualityControlForm"));
  setWindowTitle(QStringLiteral("Quality Control"));
  const QualityFields fields = loadQualityFields(settingsStore());

  auto* rules = new QGridLayout;
  // The index i is at once the rule's number, its place in the saved fields and its grid row, so
  // the row numbers given to pair below must follow the order of QcRule.
  for (int i = 0; i < kQcRuleCount; ++i) {
    ruleBoxes[std::size_t(i)] = new QCheckBox(QString::fromLatin1(qcRuleTitle(QcRule(i))), this);
    ruleBoxes[std::size_t(i)]->setChecked(fields.on[std::size_t(i)]);
    rules->addWidget(ruleBoxes[std::size_t(i)], i, 0);
  }
  lowBox = field(fields.rangeLow, this);
  highBox = field(fields.rangeHigh, this);
  spikeWindowBox = field(fields.spikeWindow, this);
  spikeKBox = field(fields.spikeK, this);
  powerFractionBox = field(fields.powerFraction, this);
  powerDaysBox = field(fields.powerDays, this);
  flatBox = field(fields.flatLength, this);
  // Puts one or two captioned boxes to the right of a rule's check box, in grid columns 1 to 4. A
  // null boxB ends it after the first, as for the flat line rule.
  auto pair = [&](int row, const QString& a, QLineEdit* boxA, const QString& b, QLineEdit* boxB) {
    rules->addWidget(new QLabel(a, this), row, 1);
    rules->addWidget(boxA, row, 2);
    if (!boxB) return;
    rules->addWidget(new QLabel(b, this), row, 3);
    rules->addWidget(boxB, row, 4);
  };
  pair(0, QStringLiteral("Below"), lowBox, QStringLiteral("Above"), highBox);
  pair(2, QStringLiteral("Window"), spikeWindowBox, QStringLiteral("k"), spikeKBox);
  pair(3, QStringLiteral("Fraction"), powerFractionBox, QStringLiteral("Days"), powerDaysBox);
  pair(4, QStringLiteral("At least"), flatBox, QString(), nullptr);
  lengthsLabel = new QLabel(qs(lengthsNote(windowInterval(window->dataSet()))), this);

  checkButton = new QPushButton(QStringLiteral("&Check"), this);
  countsTable =
      table({QStringLiteral("Column"), QStringLiteral("Out of range"), QStringLiteral("Not positive"),
             QStringLiteral("Spike"), QStringLiteral("Heater or power failure"), QStringLiteral("Flat line"),
             QStringLiteral("Flagged")},
            this);
  countsTable->setObjectName(QStringLiteral("countsTable"));
  stretchesTable = table({QStringLiteral("Column"), QStringLiteral("Start"), QStringLiteral("End"),
                          QStringLiteral("Rule"), QStringLiteral("Count")},
                         this);
  stretchesTable->setObjectName(QStringLiteral("stretchesTable"));
  blankButton = new QPushButton(QStringLiteral("Blank flagged readings"), this);
  exportButton = new QPushButton(QStringLiteral("Export report"), this);
  flagColumnsButton = new QPushButton(QStringLiteral("Add flag columns"), this);
  // Depends on loaded data alone, while blanking and exporting wait for showResult to find
  // something to act on.
  flagColumnsButton->setEnabled(window->dataSet().hasData());
  blankButton->setEnabled(false);
  exportButton->setEnabled(false);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

  auto* actions = new QHBoxLayout;
  actions->addWidget(checkButton);
  actions->addStretch();
  actions->addWidget(blankButton);
  actions->addWidget(exportButton);
  actions->addWidget(flagColumnsButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rules);
  layout->addWidget(lengthsLabel);
  layout->addLayout(actions);
  layout->addWidget(countsTable);
  layout->addWidget(stretchesTable, 1);
  layout->addWidget(close);

  connect(checkButton, &QPushButton::clicked, this, [this] { runCheck(); });
  connect(blankButton, &QPushButton::clicked, this, [this] { blankFlagged(); });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const FileChoice choice = fileDialogs().saveFile(this, QStringLiteral("Export report"),
                                                     QStringLiteral("CSV (*.csv)"), FileChoice{});
    if (!choice.path.isEmpty()) exportReport(choice.path);
  });
  connect(flagColumnsButton, &QPushButton::clicked, this, [this] { addFlagColumns(); });
  connect(stretchesTable, &QTableWidget::cellActivated, this, [this](int row, int) { jumpTo(row); });
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Flags of an earlier check are still held by the window, so a reopened dialog shows them
  // without running the rules again.
  if (!window->quality.flags.columns.empty()) showResult();
}

bool QualityControlForm::runCheck() {
  Workspace& ds = window_->dataSet();
  QualityFields fields;
  for (int i = 0; i < kQcRuleCount; ++i) fields.on[std::size_t(i)] = ruleBoxes[std::size_t(i)]->isChecked();
  fields.rangeLow = ss(lowBox->text().trimmed());
  fields.rangeHigh = ss(highBox->text().trimmed());
  fields.spikeWindow = ss(spikeWindowBox->text().trimmed());
  fields.spikeK = ss(spikeKBox->text().trimmed());
  fields.powerFraction = ss(powerFractionBox->text().trimmed());
  fields.powerDays = ss(powerDaysBox->text().trimmed());
  fields.flatLength = ss(flatBox->text().trimmed());
  const double interval = windowInterval(ds);
  const QualityCheck check = readQualityFields(fields, interval);
  if (!check.rules) return refuse(window_->engineContext().messages, check.message);
  saveQualityFields(settingsStore(), fields);
  if (!ds.hasData()) return refuse(window_->engineContext().messages, "Open a file first.");
  window_->quality.flags = pipeline::checkQuality(ds, *check.rules);
  // The work's recipe runs the same rules (their lengths already in minutes at this interval).
  pipeline::QualityStep step;
  step.rules = *check.rules;
  ds.work.quality = step;
  showResult();
  window_->redraw(0, true);
  return true;
}

void QualityControlForm::showResult() {
  const Workspace& ds = window_->dataSet();
  const QcResult& flags = window_->quality.flags;
  const auto counts = qualityCountRows(flags, ds);
  countsTable->setRowCount(int(counts.size()));
  int64_t flagged = 0;
  for (std::size_t r = 0; r < counts.size(); ++r) {
    QStringList cells{qs(counts[r].label)};
    for (int64_t n : counts[r].counts) cells << QString::number(n);
    cells << QString::number(counts[r].flagged);
    setRow(countsTable, int(r), cells);
    flagged += counts[r].flagged;
  }
  const auto stretches = qualityStretchRows(flags, ds, ds.times);
  stretchesTable->setRowCount(int(stretches.size()));
  for (std::size_t r = 0; r < stretches.size(); ++r)
    setRow(stretchesTable, int(r),
           {qs(stretches[r].column), qs(stretches[r].start), qs(stretches[r].end), qs(stretches[r].rule),
            qs(stretches[r].count)});
  blankButton->setEnabled(flagged > 0);
  exportButton->setEnabled(!flags.columns.empty());
}

void QualityControlForm::blankFlagged() {
  Workspace& ds = window_->dataSet();
  blankFlaggedStep(ds, window_->quality.flags, window_->engineContext());
  recordQualityBlank(ds);
  blankButton->setEnabled(false);
  window_->redraw(0, true);
  window_->redraw(1, true);
}

bool QualityControlForm::addFlagColumns() {
  if (!window_->addQualityFlagColumns()) return false;
  window_->redraw(0, true);
  window_->redraw(1, true);
  return true;
}

bool QualityControlForm::exportReport(const QString& path) {
  const Workspace& ds = window_->dataSet();
  const std::string target = ss(path);
  int error = 0;
  if (!writeWholeFile(target, qcReportCsv(window_->quality.flags, ds, ds.times), &error))
    return refuse(window_->engineContext().messages,
                  "The report could not be written to " + target + ": " + std::strerror(error));
  return true;
}

void QualityControlForm::jumpTo(int index) {
  const Workspace& ds = window_->dataSet();
  const auto stretches = qualityStretchRows(window_->quality.flags, ds, ds.times);
  if (index < 0 || std::size_t(index) >= stretches.size()) return;
  const QualityStretchRow& s = stretches[std::size_t(index)];
  if (window_->varList[0]->currentIndex() != s.col && s.col < window_->varList[0]->count()) {
    window_->varList[0]->setCurrentIndex(s.col);
    window_->varListChange(0);
  }
  goToRow(window_->viewContext(), s.firstRow);
}

// ---- Tools > Fill Gaps... ----

FillGapsForm::FillGapsForm(frmMain* window) : QDialog(window), window_(window) {
  setObjectName(QStringLiteral("FillGapsForm"));
  setWindowTitle(QStringLiteral("Fill Gaps"));
  const FillFields fields = loadFillFields(settingsStore());
  const Workspace& ds = window->dataSet();
  shortBox = new QCheckBox(QStringLiteral("&Short gaps in the readings, by a straight line, up to"), this);
  shortBox->setChecked(fields.shortGaps);
  shortLimitBox = field(fields.shortLimit, this);
  longBox = new QCheckBox(QStringLiteral("&Long gaps in the output, by similar conditions, up to"), this);
  longBox->setChecked(fields.longGaps);
  longLimitBox = field(fields.longLimit, this);
  const auto [radiation, vpd] =
      ds.hasData() ? proposedFillColumns(ds) : std::pair<std::string, std::string>{};
  radiationBox = field(radiation, this);
  vpdBox = field(vpd, this);
  noteLabel = new QLabel(this);
  noteLabel->setWordWrap(true);
  progress = new QProgressBar(this);
  progress->setRange(0, 2);
  progress->setValue(0);

  auto* form = new QGridLayout;
  form->addWidget(shortBox, 0, 0);
  form->addWidget(shortLimitBox, 0, 1);
  form->addWidget(longBox, 1, 0);
  form->addWidget(longLimitBox, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("Radiation column (within 50 of its unit)"), this), 2, 0);
  form->addWidget(radiationBox, 2, 1);
  form->addWidget(new QLabel(QStringLiteral("VPD column, kPa (within 0.5)"), this), 3, 0);
  form->addWidget(vpdBox, 3, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  fillButton = buttons->addButton(QStringLiteral("&Fill"), QDialogButtonBox::AcceptRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("Columns: every probe column (not \"Do not convert\")."), this));
  layout->addLayout(form);
  layout->addWidget(noteLabel);
  layout->addWidget(progress);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(fillButton, &QPushButton::clicked, this, [this] {
    if (fill()) accept();
  });
  for (QLineEdit* box : {radiationBox, vpdBox})
    connect(box, &QLineEdit::textChanged, this, [this] { showNote(); });
  connect(longBox, &QCheckBox::toggled, this, [this] { showNote(); });
  showNote();
}

void FillGapsForm::showNote() {
  const Workspace& ds = window_->dataSet();
  const double interval = windowInterval(ds);
  QString note = qs(lengthsNote(interval));
  if (longBox->isChecked() &&
      (radiationBox->text().trimmed().isEmpty() || vpdBox->text().trimmed().isEmpty()))
    note += QStringLiteral(
        " Without the radiation and VPD columns only the mean at the same clock time applies.");
  noteLabel->setText(note);
}

bool FillGapsForm::fill() {
  Workspace& ds = window_->dataSet();
  FillFields fields;
  fields.shortGaps = shortBox->isChecked();
  fields.shortLimit = ss(shortLimitBox->text().trimmed());
  fields.longGaps = longBox->isChecked();
  fields.longLimit = ss(longLimitBox->text().trimmed());
  fields.radiationColumn = ss(radiationBox->text().trimmed());
  fields.vpdColumn = ss(vpdBox->text().trimmed());
  const double interval = windowInterval(ds);
  const FillCheck check = readFillFields(fields, ds.columns, interval);
  EngineContext& ctx = window_->engineContext();
  if (!check.ok) return refuse(ctx.messages, check.message);
  saveFillFields(settingsStore(), fields);
  if (!ds.hasData()) return refuse(ctx.messages, "Open a file first.");
  const std::vector<int> cols = qualityColumns(ds);
  saveReadingsUndo(ds, cols);  // both kinds are one step of Edit > Undo
  FillMarks& marks = window_->quality.fills;
  marks = FillMarks{};
  if (check.shortRows > 0) fillShortGapsStep(ds, cols, check.shortRows, marks, ctx);
  progress->setValue(1);
  if (fields.longGaps) {
    const LongFillResult r = pipeline::fillLong(
        ds, pipeline::longFillAt(ds, check.longMinutes, check.radiationCol, check.vpdCol), marks);
    if (r.byCode[0] + r.byCode[1] + r.byCode[2] > 0) markUnsaved(ds, ctx);
    // The work's recipe fills the same gaps after its conversion.
    ds.work.fill.longGaps = Duration{check.longMinutes, false};
    ds.work.fill.radiationCol = check.radiationCol + 1;
    ds.work.fill.vpdCol = check.vpdCol + 1;
  }
  progress->setValue(2);
  ctx.hooks.undoStateChanged();
  window_->redraw(0, true);
  window_->redraw(1, true);
  return true;
}

}  // namespace xylo::app
