/*
 * Shows a window's daily sap flow results, with a chart, a table and a tree table, and runs the
 * uncertainty calculation whose band is drawn over the bars. DailyResultsForm::refresh recomputes
 * metrics_ from the workspace, then showColumn and showTrees draw from it. The chosen unit is not
 * held in the form: it lives in the settings store, is written by unitChosen and is read back
 * wherever it is needed. UncertaintyForm::run reads its fields, calculates with a cancellable
 * progress dialog, and passes the finished result to the daily form through setBand. Both forms
 * are children of the main window's widget, found again by object name.
 */
#include "app/daily_results_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>

#include "app/figure/primitive_painter.h"
#include "app/forms.h"
#include "app/qt_seams.h"
#include "engine/units.h"
#include "io/output_file.h"
#include "io/reports/daily_report.h"
#include "io/reports/tree_report.h"
#include "io/reports/uncertainty_report.h"
#include "models/daily_results.h"
#include "models/tree_tables.h"
#include "pipeline/steps.h"
#include "view/figure_labels.h"
#include "view/time_axis.h"

namespace xylo::app {
namespace {

// Replaces the whole content of the view. clear() drops items and headings but keeps the old
// dimensions, so both counts are set again before the cells are filled. The column count comes
// from the headings, so a row longer than the headings would lose its extra cells. The view owns
// the new items.
void fillTable(QTableWidget* view, const TextTable& t) {
  view->clear();
  view->setColumnCount(int(t.headings.size()));
  view->setRowCount(int(t.rows.size()));
  QStringList headings;
  for (const std::string& h : t.headings) headings << qs(h);
  view->setHorizontalHeaderLabels(headings);
  for (std::size_t r = 0; r < t.rows.size(); ++r)
    for (std::size_t c = 0; c < t.rows[r].size(); ++c)
      view->setItem(int(r), int(c), new QTableWidgetItem(qs(t.rows[r][c])));
  view->resizeColumnsToContents();
}

// Returns an empty string on success, otherwise a sentence ready to show; callers test only for
// emptiness.
QString writeText(const QString& path, const std::string& text) {
  int error = 0;
  // The two-argument form of arg fills both places in one pass, so a path that itself contains
  // "%2" is shown unchanged.
  if (!writeWholeFile(ss(path), text, &error))
    return QStringLiteral("%1 could not be written: %2")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
  return {};
}

// Item data of the last entry of unitBox. unitChosen compares with it to decide whether the unit
// comes from the list or from factorBox, so it must differ from the ids in outputUnits().
constexpr const char* kOther = "other";

}  // namespace

void PrimitivesView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintPrimitives(p, list, PaintOptions{palette().color(QPalette::Base), QRectF(rect()), false});
}

// The primitives are laid out for a given pixel size, so a resize has to have them built again;
// the form connects this signal to showColumn.
void PrimitivesView::resizeEvent(QResizeEvent*) {
  emit resized();
}

DailyResultsForm::DailyResultsForm(QWidget* parent, MainWindowApi& window)
    : QDialog(parent), window_(window) {
  setObjectName(QStringLiteral("DailyResultsForm"));
  setWindowTitle(QStringLiteral("Daily Results"));
  setModal(false);

  unitBox = new QComboBox(this);
  unitBox->setObjectName(QStringLiteral("unitBox"));
  for (const OutputUnit& u : outputUnits())
    unitBox->addItem(QString::fromLatin1(u.label), QString::fromLatin1(u.id));
  // Added after the listed units and therefore last; the constructor selects it below as count() -
  // 1.
  unitBox->addItem(QStringLiteral("other (factor to g m-2 s-1)"), QString::fromLatin1(kOther));
  factorBox = new QLineEdit(this);
  factorBox->setObjectName(QStringLiteral("factorBox"));
  factorBox->setFixedWidth(80);
  columnBox = new QComboBox(this);
  columnBox->setObjectName(QStringLiteral("columnBox"));
  exportButton = new QPushButton(QStringLiteral("&Export CSV..."), this);
  exportButton->setObjectName(QStringLiteral("exportButton"));
  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setWordWrap(true);

  table = new QTableWidget(this);
  table->setObjectName(QStringLiteral("dailyTable"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  chart = new PrimitivesView(this);
  chart->setObjectName(QStringLiteral("totalsChart"));
  chart->setMinimumHeight(160);  // the bars and their two axes

  treesText = new QPlainTextEdit(this);
  treesText->setObjectName(QStringLiteral("treesText"));
  treesApply = new QPushButton(QStringLiteral("&Apply"), this);
  treesApply->setObjectName(QStringLiteral("treesApply"));
  treesSave = new QPushButton(QStringLiteral("&Save beside the data file"), this);
  treesSave->setObjectName(QStringLiteral("treesSave"));
  treeTableView = new QTableWidget(this);
  treeTableView->setObjectName(QStringLiteral("treeTable"));
  treeTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* top = new QHBoxLayout;
  // The labels name their fields, so that their "&" marks a shortcut instead of showing.
  auto* unitLabel = new QLabel(QStringLiteral("Output &unit:"), this);
  unitLabel->setObjectName(QStringLiteral("unitLabel"));
  unitLabel->setBuddy(unitBox);
  auto* probeLabel = new QLabel(QStringLiteral("&Probe:"), this);
  probeLabel->setObjectName(QStringLiteral("probeLabel"));
  probeLabel->setBuddy(columnBox);
  top->addWidget(unitLabel);
  top->addWidget(unitBox);
  top->addWidget(factorBox);
  top->addSpacing(12);
  top->addWidget(probeLabel);
  top->addWidget(columnBox, 1);
  top->addWidget(exportButton);

  discardedNote = new QLabel(this);
  discardedNote->setObjectName(QStringLiteral("discardedNote"));
  discardedNote->setWordWrap(true);
  discardedNote->hide();

  auto* days = new QWidget(this);
  auto* daysLayout = new QVBoxLayout(days);
  daysLayout->addWidget(discardedNote);
  daysLayout->addWidget(chart);
  daysLayout->addWidget(table, 1);
  auto* trees = new QWidget(this);
  auto* treesLayout = new QGridLayout(trees);
  treesLayout->addWidget(treesText, 0, 0, 1, 3);
  treesLayout->addWidget(treesApply, 1, 1);
  treesLayout->addWidget(treesSave, 1, 2);
  treesLayout->addWidget(treeTableView, 2, 0, 1, 3);
  treesLayout->setColumnStretch(0, 1);
  auto* tabs = new QTabWidget(this);
  tabs->addTab(days, QStringLiteral("&Days"));
  tabs->addTab(trees, QStringLiteral("&Trees"));

  // Close (Escape too): the window had only its title bar's close box, off the screen when the
  // window was larger than it.
  auto* closeBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  closeBox->setObjectName(QStringLiteral("closeButtons"));
  connect(closeBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(message);
  layout->addWidget(tabs, 1);
  layout->addWidget(closeBox);
  resize(820, 560);

  // The saved unit is restored before the signals are connected, so setting the controls does not
  // run unitChosen, which would save the unit again and calculate in the middle of construction.
  // An id that is not in the list gives index -1: the last entry is selected, the id goes into
  // factorBox as the factor, and the box is enabled.
  const ChosenUnit unit = outputUnitOf(settingsStore());
  const int index = unitBox->findData(qs(unit.id));
  unitBox->setCurrentIndex(index >= 0 ? index : unitBox->count() - 1);
  if (index < 0) factorBox->setText(qs(unit.id));
  factorBox->setEnabled(index < 0);

  connect(unitBox, &QComboBox::currentIndexChanged, this, [this] { unitChosen(); });
  // editingFinished comes on Enter or loss of focus, so a half-typed factor is neither refused nor
  // saved at each keystroke.
  connect(factorBox, &QLineEdit::editingFinished, this, [this] { unitChosen(); });
  connect(columnBox, &QComboBox::currentIndexChanged, this, [this] { showColumn(); });
  connect(chart, &PrimitivesView::resized, this, [this] { showColumn(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { exportClicked(); });
  connect(treesApply, &QPushButton::clicked, this, [this] { showTrees(); });
  connect(treesSave, &QPushButton::clicked, this, [this] { saveTrees(); });
}

// Takes the id of the chosen entry, or the typed factor for "other". Text that unitFromText
// refuses changes only the message: the saved unit, the metrics and the table stay as they were.
void DailyResultsForm::unitChosen() {
  const bool other = unitBox->currentData().toString() == QLatin1String(kOther);
  factorBox->setEnabled(other);
  const std::string text = other ? ss(factorBox->text()) : ss(unitBox->currentData().toString());
  if (!unitFromText(text)) {
    message->setText(QStringLiteral("The factor must be a number above 0."));
    return;
  }
  // Saving has to come first, because refresh and showColumn read the unit from the settings store
  // and not from the combo box.
  saveOutputUnit(settingsStore(), text);
  refresh();
}

// Recalculates from the current workspace and brings the controls into step: first metrics_ and
// the message, then the band and the column list, then the tree text, and last the two views that
// depend on them.
void DailyResultsForm::refresh() {
  const Workspace& ds = window_.dataSet();
  message->clear();
  const ChosenUnit unit = outputUnitOf(settingsStore());
  if (!ds.hasData() || !hasRowTimes(ds)) {
    // Empty metrics leave columnBox without entries, and showColumn then clears the table and the
    // chart instead of leaving results from earlier data on display.
    metrics_ = DailyMetrics{};
    message->setText(
        QStringLiteral("The daily results need data with date and time columns; set them in Tools > "
                       "Options."));
  } else {
    metrics_ = dailyMetrics(ds, windowDailyOptions(ds, unit));
    if (!metrics_.refusal.empty()) {
      message->setText(qs(metrics_.refusal));
    } else if (const std::string refusal = pipeline::dailyTimesRefusal(ds, &metrics_); !refusal.empty()) {
      // Days and times that no clock has give numbers that mean nothing: none are shown.
      metrics_ = DailyMetrics{};
      message->setText(qs(refusal));
    }
  }
  const std::string discarded = discardedColumnsNote(ds);
  discardedNote->setText(qs(discarded));
  discardedNote->setVisible(!discarded.empty());
  // The band is matched to the metrics by column position, so it is dropped once the two column
  // lists differ. With a band for columns {3, 5} and metrics now for {5}, position 0 would
  // otherwise show the band of column 3.
  if (band_ && band_->columns != metrics_.columns) band_.reset();
  // The position is kept, not the column number. Position 2 survives if four columns are listed
  // now, but falls back to 0 if only two are. With an empty list the index stays -1, which
  // showColumn handles.
  const int keep = columnBox->currentIndex();
  {
    // Clearing and refilling the box would emit currentIndexChanged and run showColumn on a
    // half-built list; it is called once below instead.
    const QSignalBlocker block(columnBox);
    columnBox->clear();
    for (int col : metrics_.columns) columnBox->addItem(qs(columnLabel(ds, col)));
    columnBox->setCurrentIndex(keep >= 0 && keep < columnBox->count() ? keep : 0);
  }
  // The text is loaded again only for another file name or an empty box. Edits that have not been
  // saved therefore survive a refresh caused by a change of unit or a new uncertainty run.
  if (treesOf_ != ds.fileName || treesText->toPlainText().isEmpty()) {
    treesOf_ = ds.fileName;
    // The tree table beside the file, else its probe table.
    const std::string beside = treeTextBeside(ds.fileName);
    // Without a table beside the file the box starts with the heading line alone, which shows the
    // expected fields.
    treesText->setPlainText(!beside.empty() ? qs(beside) : QStringLiteral("tree,probe,area_cm2,share\n"));
  }
  showColumn();
  showTrees();
}

// Does not compare the band's columns with the metrics; only refresh does. A caller therefore runs
// refresh first, as UncertaintyForm::run does, so that the band meets metrics from the same data.
void DailyResultsForm::setBand(UncertaintyResult band) {
  band_ = std::move(band);
  showColumn();
}

// Draws the selected column in both views. It runs on a change of column, a resize of the chart, a
// new band and each refresh, and calculates no metrics itself.
void DailyResultsForm::showColumn() {
  const int column = columnBox->currentIndex();
  if (column < 0) {
    // clear() keeps the number of rows, so the row count is set to 0 as well; otherwise blank rows
    // would remain.
    table->clear();
    table->setRowCount(0);
    chart->list = {Primitive::clear()};
  } else {
    const ChosenUnit shown = outputUnitOf(settingsStore());
    // The index is a position within metrics_.columns, not a column number of the data; columnBox
    // was filled in the same order, so its index can be used directly.
    fillTable(table, dailyTable(metrics_, std::size_t(column), &shown));
    DailyChartAxes axes;
    axes.textHeight = float(chart->fontMetrics().height());
    axes.dateLabel = "Date (" + clockBasisText(window_.dataSet().clock) + ")";
    // Bars are laid out for the chart's present size in pixels and the height of its font. A null
    // band pointer means that no uncertainty result applies.
    chart->list = dailyBars(metrics_, std::size_t(column), band_ ? &*band_ : nullptr, float(chart->width()),
                            float(chart->height()), &axes);
  }
  chart->update();
}

// Works from the text in the box, whether saved or not, so Apply lets an edit be tried before it
// is written to disk.
void DailyResultsForm::showTrees() {
  // The tree table, or the probe table with each tree's radial profile.
  bool empty = false;
  const TreeWaterUse use = treesOfText(ss(treesText->toPlainText()), metrics_, window_.dataSet(), empty);
  // A text without content to show is not an error: the table is emptied and the message is left
  // alone, unlike the refusal below, which is explained in the message.
  if (empty) {
    treeTableView->clear();
    treeTableView->setRowCount(0);
    return;
  }
  if (!use.ok) {
    treeTableView->clear();
    message->setText(qs(use.message));
    treeTableView->setRowCount(0);
    return;
  }
  fillTable(treeTableView, treeTable(use, metrics_));
}

// Writes the whole of metrics_, not just the column selected in columnBox. The result is empty on
// success, otherwise the text of the error.
QString DailyResultsForm::exportTo(const QString& path) const {
  return writeText(path, dailyMetricsCsv(metrics_, window_.dataSet()));
}

void DailyResultsForm::exportClicked() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Daily Results"), QString(),
                                                    QStringLiteral("CSV files (*.csv)"));
  // The file dialog returns an empty path when the user cancels it.
  if (path.isEmpty()) return;
  const QString error = exportTo(path);
  if (!error.isEmpty())
    window_.engineContext().messages.ask(ss(error), kAppTitle, Buttons::OK, Icon::Exclamation);
}

void DailyResultsForm::saveTrees() {
  const std::string& file = window_.dataSet().fileName;
  if (file.empty()) {
    message->setText(QStringLiteral("The tree table is kept beside the data file: save the data first."));
    return;
  }
  // The text is parsed before anything is written, so a table that readTrees refuses never
  // replaces the saved one. What goes to disk is built from the parsed table, not copied from the
  // box, so the file's layout may differ from what was typed.
  const TreesRead read = readTrees(ss(treesText->toPlainText()));
  if (!read.ok) {
    message->setText(qs(read.message));
    return;
  }
  const QString error = writeText(qs(treesSidecarPath(file)), treesCsv(read.table));
  message->setText(error.isEmpty() ? QStringLiteral("Saved as %1.").arg(qs(treesSidecarPath(file))) : error);
}

// Returns the window's one daily form, creating it hidden on first use. The search relies on the
// object name set in the constructor and on the form being a direct child of the window's widget,
// which also owns it. Closing the form only hides it, so its unit, text and band are still there
// next time. window.widget() must not be null.
DailyResultsForm& dailyResultsOf(MainWindowApi& window) {
  QWidget* owner = window.widget();
  if (auto* form =
          owner->findChild<DailyResultsForm*>(QStringLiteral("DailyResultsForm"), Qt::FindDirectChildrenOnly))
    return *form;
  return *new DailyResultsForm(owner, window);
}

void showDailyResults(MainWindowApi& window) {
  DailyResultsForm& form = dailyResultsOf(window);
  // The data may have changed while the form was hidden, so it is recalculated each time it is
  // opened.
  form.refresh();
  form.show();
  form.raise();
  form.activateWindow();
}

// ---- Uncertainty ----

UncertaintyForm::UncertaintyForm(QWidget* parent, MainWindowApi& window) : QDialog(parent), window_(window) {
  // showUncertainty finds the existing form by this name; if the two differed, each opening would
  // create another form.
  setObjectName(QStringLiteral("UncertaintyForm"));
  setWindowTitle(QStringLiteral("Uncertainty"));
  // A default-constructed UncertaintyFields supplies the starting text and ticks, so the form
  // holds no second set of defaults.
  const UncertaintyFields defaults;
  auto box = [this](const char* name, const std::string& text) {
    auto* edit = new QLineEdit(qs(text), this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
  };
  auto check = [this](const char* name, const char* caption, bool on) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), this);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
  };
  lullBox = check("lullBox", "&lull", defaults.lull);
  pdBox = check("pdBox", "&pd", defaults.pd);
  edBox = check("edBox", "&ed", defaults.ed);
  mwBox = check("mwBox", "&mw", defaults.mw);
  drBox = check("drBox", "&dr", defaults.dr);
  lullVpdBox = box("lullVpdBox", defaults.lullVpdLimit);
  pdEndBox = box("pdEndBox", defaults.pdWindowEnd);
  edSpreadBox = box("edSpreadBox", defaults.edSpread);
  daysBox = box("daysBox", defaults.days);
  aSpreadBox = box("aSpreadBox", defaults.aSpread);
  bSpreadBox = box("bSpreadBox", defaults.bSpread);
  runsBox = box("runsBox", defaults.runs);
  seedBox = box("seedBox", defaults.seed);
  drawCalibrationBox = new QComboBox(this);
  drawCalibrationBox->setObjectName(QStringLiteral("drawCalibrationBox"));
  // The order matters: run takes index 0 as drawing from the database, and the default is selected
  // below by the same rule.
  drawCalibrationBox->addItem(QStringLiteral("database"));
  drawCalibrationBox->addItem(QStringLiteral("uniform"));
  drawCalibrationBox->setToolTip(QStringLiteral(
      "database: ln a and b drawn jointly from the 42 curves of Flo et al. (2019); uniform: a and "
      "b from the ranges above"));
  drawCalibrationBox->setCurrentIndex(defaults.drawFromDatabase ? 0 : 1);
  runButton = new QPushButton(QStringLiteral("&Run"), this);
  runButton->setObjectName(QStringLiteral("runButton"));
  runButton->setDefault(true);
  exportButton = new QPushButton(QStringLiteral("&Export CSV..."), this);
  exportButton->setObjectName(QStringLiteral("exportButton"));
  // Stays disabled until a run has finished, since exportTo has nothing to write before that.
  exportButton->setEnabled(false);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  status = new QLabel(this);
  status->setObjectName(QStringLiteral("status"));
  status->setWordWrap(true);

  auto* grid = new QGridLayout(this);
  auto* methods = new QHBoxLayout;
  for (QCheckBox* c : {lullBox, pdBox, edBox, mwBox, drBox}) methods->addWidget(c);
  grid->addWidget(new QLabel(QStringLiteral("Methods drawn from:"), this), 0, 0);
  grid->addLayout(methods, 0, 1);
  const std::pair<const char*, QLineEdit*> rows[] = {{"lull VPD limits, kPa (L-H):", lullVpdBox},
                                                     {"pd window end (HH:MM-HH:MM):", pdEndBox},
                                                     {"ed limits, +- per cent:", edSpreadBox},
                                                     {"mw and dr days (N-M):", daysBox},
                                                     {"a, +- per cent:", aSpreadBox},
                                                     {"b, +- per cent:", bSpreadBox},
                                                     {"Runs:", runsBox},
                                                     {"Seed:", seedBox}};
  // Row 0 holds the method check boxes. The counter moves on with each line, so an entry added to
  // rows pushes the controls below it down without further changes.
  int row = 1;
  for (const auto& [caption, edit] : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    grid->addWidget(edit, row++, 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("Calibration drawn:"), this), row, 0);
  grid->addWidget(drawCalibrationBox, row++, 1);
  grid->addWidget(status, row++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(runButton);
  buttons->addWidget(exportButton);
  buttons->addWidget(close);
  grid->addLayout(buttons, row, 0, 1, 2);

  connect(runButton, &QPushButton::clicked, this, [this] { run(); });
  // reject only hides the form, so the fields and the last result are kept for the next opening.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Uncertainty"), QString(),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) return;
    const QString error = exportTo(path);
    if (!error.isEmpty())
      window_.engineContext().messages.ask(ss(error), kAppTitle, Buttons::OK, Icon::Exclamation);
  });
}

// Reads the fields, checks them, calculates and publishes the result. Returns true only for a
// completed run; a refused field, a refusal by the calculation or a cancellation returns false
// before result_, options_ or the daily form is touched, so the last good result can still be
// exported.
bool UncertaintyForm::run() {
  UncertaintyFields f;
  f.lull = lullBox->isChecked();
  f.lullVpdLimit = ss(lullVpdBox->text());
  f.pd = pdBox->isChecked();
  f.ed = edBox->isChecked();
  f.mw = mwBox->isChecked();
  f.dr = drBox->isChecked();
  f.pdWindowEnd = ss(pdEndBox->text());
  f.edSpread = ss(edSpreadBox->text());
  f.days = ss(daysBox->text());
  f.aSpread = ss(aSpreadBox->text());
  f.bSpread = ss(bSpreadBox->text());
  f.runs = ss(runsBox->text());
  f.seed = ss(seedBox->text());
  f.drawFromDatabase = drawCalibrationBox->currentIndex() == 0;
  const Workspace& ds = window_.dataSet();
  // The daily options are built from the saved unit, the same source that
  // DailyResultsForm::refresh uses, so the band and the bars are in the same unit.
  const UncertaintyCheck check =
      readUncertaintyFields(f, ds, ZeroFlowFields{}, windowDailyOptions(ds, outputUnitOf(settingsStore())));
  if (!check.options) {
    window_.engineContext().messages.ask(check.message, kAppTitle, Buttons::OK, Icon::Exclamation);
    return false;
  }
  QProgressDialog progress(QStringLiteral("Drawing the zero-flow choices..."), QStringLiteral("Cancel"), 0,
                           check.options->runs, this);
  progress.setWindowModality(Qt::WindowModal);
  // The progress dialog appears only if the work is expected to take longer than 300 ms, so short
  // runs do not make it flash up.
  progress.setMinimumDuration(300);
  int reports = 0;
  // Called with the number of runs done; returning false asks the calculation to stop.
  UncertaintyResult r = runUncertainty(ds, *check.options, [&](int done) {
    progress.setValue(done);
    // Handling events here lets a click on Cancel arrive although run has not yet returned to the
    // event loop.
    QCoreApplication::processEvents();
    // A negative cancelAfterReports switches this off. Otherwise the dialog is cancelled on the
    // report after that many: with 2, the first two reports pass and the third cancels, giving a
    // repeatable cancellation without a click.
    if (cancelAfterReports >= 0 && ++reports > cancelAfterReports) progress.cancel();
    return !progress.wasCanceled();
  });
  // Hides the progress dialog before a message box may open.
  progress.reset();
  if (!r.refusal.empty()) {
    window_.engineContext().messages.ask(r.refusal, kAppTitle, Buttons::OK, Icon::Exclamation);
    return false;
  }
  if (r.cancelled) {
    status->setText(QStringLiteral("Cancelled; the last result stays."));
    return false;
  }
  status->setText(QStringLiteral("%1 runs, seed %2.").arg(r.runs).arg(qulonglong(r.seed)));
  // The options are stored together with the result, so that the exported file describes the
  // settings of the run it contains even if the fields are edited afterwards.
  options_ = check.options;
  result_ = std::move(r);
  exportButton->setEnabled(true);
  DailyResultsForm& daily = dailyResultsOf(window_);
  // refresh has to precede setBand: it brings the metrics up to date with the data and drops a
  // band with other columns, after which the new band is drawn over matching bars. The daily form
  // may be created here, but it is not shown.
  daily.refresh();
  // The band is handed over as a copy; result_ stays here for exportTo.
  daily.setBand(*result_);
  return true;
}

QString UncertaintyForm::exportTo(const QString& path) const {
  if (!result_ || !options_) return QStringLiteral("There is no result to export.");
  return writeText(path, uncertaintyCsv(*result_, *options_, window_.dataSet()));
}

// Reuses the window's form if there is one. Unlike showDailyResults it recalculates nothing on
// opening: the earlier fields and status are shown until Run is pressed.
void showUncertainty(MainWindowApi& window) {
  QWidget* owner = window.widget();
  auto* form =
      owner->findChild<UncertaintyForm*>(QStringLiteral("UncertaintyForm"), Qt::FindDirectChildrenOnly);
  if (!form) form = new UncertaintyForm(owner, window);
  form->show();
  form->raise();
  form->activateWindow();
}

}  // namespace xylo::app
