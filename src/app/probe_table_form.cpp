#include "app/probe_table_form.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt_seams.h"
#include "engine/probes.h"

namespace xylo::app {

namespace {

std::string* fieldOf(ProbeRow& row, int field) {
  std::string* fields[kProbeRowFields] = {&row.tree,    &row.depthMm,    &row.lengthMm, &row.sapwoodInReachMm,
                                          &row.species, &row.calibration};
  return fields[field];
}

}  // namespace

ProbeTableForm::ProbeTableForm(MainWindowApi& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName(QStringLiteral("ProbeTableForm"));
  setWindowTitle(QStringLiteral("Probe Table"));
  const Workspace& ds = window_.dataSet();
  const ProbeTableBeside beside = readProbeTableBeside(ds);
  kept_ = beside.table;
  rows_ = probeRows(ds, kept_);

  table = new QTableWidget(int(rows_.size()), 1 + kProbeRowFields, this);
  table->setObjectName(QStringLiteral("probeTable"));
  table->setHorizontalHeaderLabels({QStringLiteral("Probe"), QStringLiteral("Tree"),
                                    QStringLiteral("Depth (mm)"), QStringLiteral("Length (mm)"),
                                    QStringLiteral("Sapwood in reach (mm)"), QStringLiteral("Species"),
                                    QStringLiteral("Calibration")});
  table->verticalHeader()->setVisible(false);
  for (int r = 0; r < int(rows_.size()); ++r) {
    auto* name = new QTableWidgetItem(qs(rows_[std::size_t(r)].column));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    table->setItem(r, 0, name);
    for (int f = 0; f < kProbeRowFields; ++f)
      table->setItem(r, 1 + f, new QTableWidgetItem(qs(*fieldOf(rows_[std::size_t(r)], f))));
  }
  table->resizeColumnsToContents();
  table->setToolTip(QStringLiteral(
      "Empty fields: depth 0, length 20 mm, the whole probe in sapwood, the tree's species, the "
      "calibration of Tools > Calibration"));

  message = new QLabel(this);
  message->setObjectName(QStringLiteral("message"));
  message->setWordWrap(true);
  const std::string path = ds.fileName.empty() ? std::string() : probesSidecarPath(ds.fileName);
  if (!beside.message.empty()) {
    message->setText(qs(beside.message + " Saving replaces it."));
  } else {
    message->setText(qs(path.empty() ? std::string("The data has no file yet.") : "Saved as " + path + "."));
  }

  auto* buttons = new QDialogButtonBox(this);
  saveButton = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::AcceptRole);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  buttons->addButton(QDialogButtonBox::Close);
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table, 1);
  layout->addWidget(message);
  layout->addWidget(buttons);
  resize(760, 360);
}

std::vector<ProbeRow> ProbeTableForm::rowsOfTable() const {
  std::vector<ProbeRow> rows = rows_;
  for (int r = 0; r < int(rows.size()); ++r)
    for (int f = 0; f < kProbeRowFields; ++f) {
      const QTableWidgetItem* item = table->item(r, 1 + f);
      *fieldOf(rows[std::size_t(r)], f) = item ? ss(item->text()) : std::string();
    }
  return rows;
}

bool ProbeTableForm::save() {
  const Workspace& ds = window_.dataSet();
  const ProbeTableText text = probeTableOfRows(ds, rowsOfTable(), kept_);
  if (!text.text) {
    message->setText(qs(text.message));
    return false;
  }
  const std::string failure = saveProbeTableBeside(ds, *text.text);
  if (!failure.empty()) {
    message->setText(qs(failure));
    return false;
  }
  message->setText(qs("Saved as " + probesSidecarPath(ds.fileName) + "."));
  return true;
}

}  // namespace xylo::app
