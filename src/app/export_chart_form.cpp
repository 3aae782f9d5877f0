/*
 * Asks how and where a chart is to be exported, and starts the next export of the session from the
 * same choices. ask() does the whole round: it builds the dialog, refills it, runs it, stores what
 * was accepted, then proposes a file name and runs the save dialog. size() and suffix() both work
 * from the index in the format box, so the order of its items has to match their tests.
 */
#include "app/export_chart_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "app/file_dialogs.h"

namespace xylo::app {
namespace {

// The choices of the last export this session: the next one starts from them. The title typed
// is kept while the chart's own title is the same (the same series).
struct LastExport {
  bool set = false;
  int format = 0;
  double widthMm = 180;
  double heightMm = 120;
  int dpi = 300;
  QString proposedTitle;
  QString title;
};

// Built on the first call and alive until the program ends; ask() writes the new choices through
// the reference.
LastExport& lastExport() {
  static LastExport last;
  return last;
}

}  // namespace

ExportChartForm::ExportChartForm(QWidget* parent, const QString& title) : QDialog(parent) {
  setObjectName(QStringLiteral("ExportChartForm"));
  setWindowTitle(QStringLiteral("Export Chart"));
  auto* form = new QFormLayout(this);
  formatBox = new QComboBox(this);
  formatBox->setObjectName(QStringLiteral("formatBox"));
  formatBox->addItems({QStringLiteral("PNG 1\u00d7"), QStringLiteral("PNG 2\u00d7"),
                       QStringLiteral("PNG 4\u00d7"), QStringLiteral("SVG"), QStringLiteral("PDF")});
  form->addRow(QStringLiteral("&Format:"), formatBox);
  auto mm = [this](double value) {
    auto* box = new QDoubleSpinBox(this);
    // The range has to come before the value, because the box's default maximum of 99.99 would cut
    // 180 down.
    box->setRange(20, 2000);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
  };
  widthBox = mm(180);
  widthBox->setObjectName(QStringLiteral("widthBox"));
  heightBox = mm(120);
  heightBox->setObjectName(QStringLiteral("heightBox"));
  form->addRow(QStringLiteral("&Width:"), widthBox);
  form->addRow(QStringLiteral("&Height:"), heightBox);
  dpiBox = new QSpinBox(this);
  dpiBox->setObjectName(QStringLiteral("dpiBox"));
  // Here too the range comes first: a QSpinBox stops at 99 by default, which would turn 300 into
  // 99.
  dpiBox->setRange(30, 2400);
  dpiBox->setValue(300);
  dpiBox->setSuffix(QStringLiteral(" dpi"));
  form->addRow(QStringLiteral("&Resolution (PNG):"), dpiBox);
  titleBox = new QLineEdit(title, this);
  titleBox->setObjectName(QStringLiteral("titleBox"));
  titleBox->setMinimumWidth(320);
  form->addRow(QStringLiteral("&Title:"), titleBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected last, when dpiBox exists. Indexes 0 to 2 are the PNG entries, the only ones drawn at
  // this resolution.
  connect(formatBox, &QComboBox::currentIndexChanged, this, [this](int i) { dpiBox->setEnabled(i <= 2); });
}

FigureSize ExportChartForm::size() const {
  FigureSize s;
  s.widthMm = widthBox->value();
  s.heightMm = heightBox->value();
  s.dpi = dpiBox->value();
  const int i = formatBox->currentIndex();
  // Index 1 gives 2 and index 2 gives 4. SVG and PDF fall through to 1, which keeps the size valid
  // for writeFigure.
  s.pngScale = i == 1 ? 2 : i == 2 ? 4 : 1;
  return s;
}

QString ExportChartForm::suffix() const {
  const int i = formatBox->currentIndex();
  return i == 3 ? QStringLiteral("svg") : i == 4 ? QStringLiteral("pdf") : QStringLiteral("png");
}

std::optional<ExportChartChoice> ExportChartForm::ask(QWidget* parent, const QString& title,
                                                      const QString& dataFile) {
  ExportChartForm form(parent, title);
  LastExport& last = lastExport();
  if (last.set) {
    // This also fires the handler connected in the constructor, so a remembered SVG or PDF comes
    // up with the resolution box disabled.
    form.formatBox->setCurrentIndex(last.format);
    form.widthBox->setValue(last.widthMm);
    form.heightBox->setValue(last.heightMm);
    form.dpiBox->setValue(last.dpi);
    // For a chart with another title, the text set by the constructor stays.
    if (last.proposedTitle == title) form.titleBox->setText(last.title);
  }
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  // Stored before the file is chosen, so the choices are kept even when the save dialog is then
  // cancelled.
  last = LastExport{true,
                    form.formatBox->currentIndex(),
                    form.widthBox->value(),
                    form.heightBox->value(),
                    form.dpiBox->value(),
                    title,
                    form.titleBox->text()};
  const QString suffix = form.suffix();
  const QFileInfo data(dataFile);
  // Only the last extension is dropped: /d/oak.v2.csv exported as PNG proposes /d/oak.v2.png.
  // Without a data file the proposal is chart.png.
  const QString proposal =
      data.fileName().isEmpty()
          ? QStringLiteral("chart.") + suffix
          : data.absoluteDir().filePath(data.completeBaseName() + QLatin1Char('.') + suffix);
  const QString filter =
      suffix.toUpper() + QStringLiteral(" picture (*.") + suffix + QStringLiteral(")|*.") + suffix;
  QString path =
      fileDialogs().saveFile(parent, QStringLiteral("Export Chart"), filter, FileChoice{proposal, 1}).path;
  if (path.isEmpty()) return std::nullopt;
  // The extension is added, not exchanged: for a PNG, oak.jpg becomes oak.jpg.png, while oak.PNG
  // stays as typed.
  if (QFileInfo(path).suffix().toLower() != suffix) path += QLatin1Char('.') + suffix;
  return ExportChartChoice{path, form.size(), form.titleBox->text()};
}

}  // namespace xylo::app
