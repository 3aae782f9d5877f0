/*
 * Lets the user pick calibration curves, previews their combination and writes it to one or all
 * probe columns of the window's data set. A change of the selection or of the two length fields
 * runs refresh, which recomputes the sapwood share and hands the plot view a new picture without
 * altering the data. OK runs apply, which reads the same controls afresh, checks them, performs
 * the step and redraws the window. Table rows and experiments are matched by position alone: the
 * built-in database first, then the user's files in the order they were added.
 */
#include "app/calibration_form.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt_seams.h"
#include "workspace/calibration.h"

namespace xylo::app {

CalibrationPlotView::CalibrationPlotView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("calibrationPlot"));
  setMinimumSize(360, 240);
}

// Keeps its own copy, so the caller may pass a temporary, as refresh does. update() only queues
// the painting.
void CalibrationPlotView::show(const CalibrationPlot& plot) {
  plot_ = plot;
  update();
}

void CalibrationPlotView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const QRectF area = QRectF(rect()).adjusted(48, 12, -12, -32);
  // Maps (K, flux) to pixels. In a view of 360 x 240 the area is 300 wide and 196 high, from (48,
  // 12) to (348, 208), so half of kMax and half of fluxMax land at (198, 110). Flux above fluxMax
  // is held at the top edge; K is not limited. Both maxima are divisors, so they must not be zero.
  auto at = [&](const PlotPoint& v) {
    return QPointF(area.left() + area.width() * v.first / plot_.kMax,
                   area.bottom() - area.height() * std::min(v.second, plot_.fluxMax) / plot_.fluxMax);
  };
  // The column's K range behind everything.
  if (plot_.columnKHigh > plot_.columnKLow || plot_.columnKHigh > 0) {
    // `from` is the lower left corner and `to` the upper right, while QRectF wants upper left and
    // lower right; hence the swapped y values.
    const QPointF from = at({plot_.columnKLow, 0}), to = at({plot_.columnKHigh, plot_.fluxMax});
    p.fillRect(QRectF(QPointF(from.x(), to.y()), QPointF(to.x(), from.y())), QColor(255, 236, 179));
  }
  p.setPen(Qt::black);
  p.drawRect(area);
  p.drawText(QRectF(area.left(), area.bottom() + 4, area.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
             QStringLiteral("K (0 to %1)").arg(plot_.kMax, 0, 'g', 3));
  // The label runs upwards: the origin moves to the middle of the left margin and turns by 90
  // degrees. The restore below is needed, or the curves would be turned too.
  p.save();
  p.translate(14, area.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-area.height() / 2, -10, area.height(), 20), Qt::AlignCenter,
             QStringLiteral("cm3 cm-2 h-1 (0 to %1)").arg(plot_.fluxMax, 0, 'g', 3));
  p.restore();
  // Set only after the axis labels, which lie outside the area. It cuts off points that `at`
  // places beyond the K axis or below zero flux.
  p.setClipRect(area);
  p.setRenderHint(QPainter::Antialiasing);
  if (!plot_.low.empty()) {
    // One closed outline: forward along the low edge, then back along the high edge. Taking the
    // high edge forwards as well would make the outline cross itself.
    QPainterPath band;
    band.moveTo(at(plot_.low.front()));
    for (const PlotPoint& v : plot_.low) band.lineTo(at(v));
    for (auto v = plot_.high.rbegin(); v != plot_.high.rend(); ++v) band.lineTo(at(*v));
    band.closeSubpath();
    p.fillPath(band, QColor(144, 202, 249, 120));
  }
  p.setPen(QPen(QColor(120, 120, 120), 1));
  for (const PlotPoint& v : plot_.points) p.drawEllipse(at(v), 1.5, 1.5);
  auto polyline = [&](const std::vector<PlotPoint>& line) {
    QPolygonF poly;
    for (const PlotPoint& v : line) poly << at(v);
    p.drawPolyline(poly);
  };
  p.setPen(QPen(QColor(100, 149, 237), 1));
  for (const auto& line : plot_.curves) polyline(line);
  // Drawn last and thicker, so that the mean stays visible over the single curves.
  p.setPen(QPen(QColor(13, 71, 161), 2));
  polyline(plot_.mean);
}

CalibrationForm::CalibrationForm(MainWindowApi& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName(QStringLiteral("CalibrationForm"));
  setWindowTitle(QStringLiteral("Calibration"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Calibration experiments of Flo et al. (2019), each fitted as "
                                              "SFD = a K^b (cm3 cm-2 h-1). Several selected curves are "
                                              "combined as their mean, with the 2.5-97.5 % of the curves "
                                              "as the band; one curve gets a bootstrap band."),
                               this));
  auto* middle = new QHBoxLayout;
  experiments = new QTableWidget(this);
  experiments->setObjectName(QStringLiteral("experiments"));
  experiments->setColumnCount(int(std::size(kCalibrationHeaders)));
  QStringList headers;
  for (const char* h : kCalibrationHeaders) headers << QString::fromLatin1(h);
  experiments->setHorizontalHeaderLabels(headers);
  // selected() finds an experiment by its row number, so database rows must come before file rows
  // and the table must not be sorted.
  for (const CalibrationExperiment& e : calibrationDatabase()) addRow(e);
  // The user's files of earlier times; one that no longer reads is left out.
  for (const std::string& path : keptCalibrationFiles(settingsStore())) {
    CalibrationTable t = readCalibrationFile(path);
    if (!t.ok) continue;
    fromFiles_.push_back(std::move(t.experiments.front()));
    addRow(fromFiles_.back());
  }
  experiments->setSelectionBehavior(QAbstractItemView::SelectRows);
  experiments->setSelectionMode(QAbstractItemView::ExtendedSelection);
  experiments->resizeColumnsToContents();
  middle->addWidget(experiments, 3);
  plotView = new CalibrationPlotView(this);
  middle->addWidget(plotView, 2);
  layout->addLayout(middle, 1);

  auto* fields = new QFormLayout;
  probeLengthBox = new QLineEdit(QStringLiteral("20"), this);
  probeLengthBox->setObjectName(QStringLiteral("probeLengthBox"));
  sapwoodBox = new QLineEdit(this);
  sapwoodBox->setObjectName(QStringLiteral("sapwoodBox"));
  shareLabel = new QLabel(this);
  shareLabel->setObjectName(QStringLiteral("shareLabel"));
  fields->addRow(QStringLiteral("Probe &length (mm):"), probeLengthBox);
  fields->addRow(QStringLiteral("&Sapwood in reach (mm):"), sapwoodBox);
  fields->addRow(QStringLiteral("Heartwood correction:"), shareLabel);
  currentChoice = new QRadioButton(QStringLiteral("&Current column"), this);
  allChoice = new QRadioButton(QStringLiteral("&All probe columns"), this);
  currentChoice->setChecked(true);
  auto* choices = new QHBoxLayout;
  choices->addWidget(currentChoice);
  choices->addWidget(allChoice);
  fields->addRow(QStringLiteral("Apply to:"), choices);
  layout->addLayout(fields);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  addFileButton = buttons->addButton(QStringLiteral("Add &File..."), QDialogButtonBox::ActionRole);
  connect(addFileButton, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Calibration File"), QString(),
                                     QStringLiteral("Calibration (*.csv *.txt);;All files (*)"));
    if (!path.isEmpty()) addFile(path);
  });
  // The dialog closes only when apply succeeds; after a refusal it stays open with the entries as
  // they were.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (apply()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  probes_ = probeTableBeside(window_.dataSet());
  // Connected only now, when every control that refresh reads exists; the call below gives the
  // first picture. The "Apply to" choice is not connected, because the preview shows the current
  // column either way.
  connect(experiments, &QTableWidget::itemSelectionChanged, this, &CalibrationForm::refresh);
  connect(probeLengthBox, &QLineEdit::textChanged, this, &CalibrationForm::refresh);
  connect(sapwoodBox, &QLineEdit::textChanged, this, &CalibrationForm::refresh);
  refresh();
}

void CalibrationForm::addRow(const CalibrationExperiment& e) {
  const int r = experiments->rowCount();
  experiments->setRowCount(r + 1);
  // calibrationRows takes a list, so a single experiment goes in and its one row comes out.
  const std::vector<std::string> texts = calibrationRows({e}).front();
  for (int c = 0; c < int(texts.size()); ++c) {
    auto* item = new QTableWidgetItem(QString::fromStdString(texts[std::size_t(c)]));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    experiments->setItem(r, c, item);
  }
}

bool CalibrationForm::addFile(const QString& path) {
  CalibrationTable t = readCalibrationFile(path.toStdString());
  if (!t.ok) {
    window_.engineContext().messages.ask(t.message, kAppTitle, Buttons::OK, Icon::Exclamation);
    return false;
  }
  // The experiment and its row must both be in place before selectRow, whose selection signal runs
  // refresh and looks the new row up in fromFiles_.
  fromFiles_.push_back(std::move(t.experiments.front()));
  addRow(fromFiles_.back());
  keepCalibrationFile(settingsStore(), path.toStdString());
  experiments->selectRow(experiments->rowCount() - 1);
  return true;
}

// Returns pointers into the database and fromFiles_, not copies. With 40 database entries, row 42
// would be fromFiles_[2].
std::vector<const CalibrationExperiment*> CalibrationForm::selected() const {
  std::vector<const CalibrationExperiment*> chosen;
  const std::vector<CalibrationExperiment>& db = calibrationDatabase();
  for (int r = 0; r < experiments->rowCount(); ++r) {
    if (!experiments->item(r, 0) || !experiments->item(r, 0)->isSelected()) continue;
    const std::size_t i = std::size_t(r);
    chosen.push_back(i < db.size() ? &db[i] : &fromFiles_[i - db.size()]);
  }
  return chosen;
}

void CalibrationForm::refresh() {
  const ShareCheck share =
      sapwoodShareOfFields(probeLengthBox->text().toStdString(), sapwoodBox->text().toStdString());
  const Workspace& ds = window_.dataSet();
  // While the fields are invalid the preview carries on with a share of 1, and the label shows the
  // message instead; apply refuses such fields.
  const std::vector<double> shares = sapwoodShares(ds, {ds.curCol}, share.share.value_or(1), probes_);
  const double current = shares.empty() ? 1.0 : shares.front();
  // A share of 0.8 reads "dT_sw = (dT - 0.2 dTmax) / 0.8".
  QString text = !share.share  ? QString::fromStdString(share.message)
                 : current < 1 ? QStringLiteral("sapwood share %1 of the probe: dT_sw = (dT - %2 dTmax) / %1")
                                     .arg(current, 0, 'g', 4)
                                     .arg(1 - current, 0, 'g', 4)
                               : QStringLiteral("none (the probe is in sapwood)");
  if (probes_) text += QStringLiteral("; the probe table beside the file gives its probes' own");
  shareLabel->setText(text);
  const auto chosen = selected();
  const CombinedCalibration combined = combineCalibrations(chosen, "");
  plotView->show(calibrationPlot(chosen, combined, columnKRange(ds, ds.curCol, current)));
}

// Every check comes before calibrationStep, so a refused entry leaves the data untouched.
bool CalibrationForm::apply() {
  Workspace& ds = window_.dataSet();
  EngineContext& ctx = window_.engineContext();
  const auto chosen = selected();
  if (chosen.empty()) {
    ctx.messages.ask("Select one or more calibration experiments.", kAppTitle, Buttons::OK,
                     Icon::Exclamation);
    return false;
  }
  const ShareCheck share =
      sapwoodShareOfFields(probeLengthBox->text().toStdString(), sapwoodBox->text().toStdString());
  if (!share.share) {
    ctx.messages.ask(share.message, kAppTitle, Buttons::OK, Icon::Exclamation);
    return false;
  }
  const std::vector<int> columns = calibrationColumns(ds, allChoice->isChecked());
  if (columns.empty()) {
    ctx.messages.ask("The current column is not a probe column.", kAppTitle, Buttons::OK, Icon::Exclamation);
    return false;
  }
  // Names each chosen curve, joined by "+": studies A and B on species s and t give "study:A
  // s+study:B t".
  std::string description;
  for (const CalibrationExperiment* e : chosen) {
    if (!description.empty()) description += "+";
    description += "study:" + e->study + " " + e->species;
  }
  const CombinedCalibration combined = combineCalibrations(chosen, description);
  const auto result =
      calibrationStep(ds, columns, combined, sapwoodShares(ds, columns, *share.share, probes_), ctx);
  if (!result) return false;
  // A warning, not a refusal: the curves are extrapolated there.
  if (const std::string beyond = beyondRangeText(ds, *result, combined); !beyond.empty())
    ctx.messages.ask(beyond, kAppTitle, Buttons::OK, Icon::Exclamation);
  // Either pane may be showing a converted column, so both are redrawn.
  window_.redraw(0, true);
  window_.redraw(1, true);
  window_.saveStateChanged();
  return true;
}

}  // namespace xylo::app
