/*
 * Shows the daily rows in a sortable table, with a jump to the chart and a CSV export. The
 * constructor turns the engine's rows into an item model once; a proxy sorts that model and the
 * view shows the proxy. Each row keeps its chart position in extra roles of its first cell, which
 * goToDay reads back through the proxy. The series is held by reference and read again on export,
 * so it must outlive the dialog.
 */
#include "app/daily_table_form.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "app/forms.h"
#include "app/qt_seams.h"
#include "models/zero_flow_dialog.h"

namespace xylo::app {

namespace {

constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kColumnRole = Qt::UserRole + 2;
constexpr int kChartRowRole = Qt::UserRole + 3;

}  // namespace

DailyTableForm::DailyTableForm(DailyTable tableData, const Series& data, Messages& messages,
                               std::function<void(int, int32_t)> jump, QWidget* parent)
    : QDialog(parent),
      table_(std::move(tableData)),
      data_(data),
      messages_(messages),
      jump_(std::move(jump)) {
  setObjectName(QStringLiteral("DailyTableForm"));
  setWindowTitle(QStringLiteral("Daily dTmax"));
  auto* layout = new QVBoxLayout(this);

  // Read from table_, since tableData has already been moved from.
  const std::vector<DailyTableRow> rows = dailyTableRows(table_, data_);
  const int columns = int(std::size(kDailyTableHeaders));
  model = new QStandardItemModel(int(rows.size()), columns, this);
  for (int c = 0; c < columns; ++c) {
    model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kDailyTableHeaders[c]));
    if (kDailyTableTips[c][0] != '\0')
      model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kDailyTableTips[c]), Qt::ToolTipRole);
  }
  for (int r = 0; r < int(rows.size()); ++r) {
    const DailyTableRow& row = rows[std::size_t(r)];
    for (int c = 0; c < columns; ++c) {
      auto* item = new QStandardItem(qs(row.texts[std::size_t(c)]));
      item->setEditable(false);
      // A key that is not finite is replaced because a NaN compares false with every number, which
      // would leave the proxy without a consistent order.
      const double key = row.sortKeys[std::size_t(c)];
      // Empty cells sort before every number.
      item->setData(std::isfinite(key) ? key : -1e300, kSortRole);
      if (c >= 3 && c <= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Only the first cell holds the jump target, so goToDay has to look in column 0 whichever
      // cell was clicked.
      if (c == 0) {
        item->setData(row.col, kColumnRole);
        item->setData(row.chartRow, kChartRowRole);
      }
      model->setItem(r, c, item);
    }
  }
  sorted = new QSortFilterProxyModel(this);
  sorted->setSourceModel(model);
  // Compares the keys as numbers; by the displayed text, 10 would come before 9.
  sorted->setSortRole(kSortRole);

  table = new QTableView(this);
  table->setObjectName(QStringLiteral("table"));
  table->setModel(sorted);
  table->setSortingEnabled(true);
  // Must follow setSortingEnabled(true), which itself sorts by the header's current section;
  // column -1 gives the source order back.
  table->sortByColumn(-1,
                      Qt::AscendingOrder);  // the engine's order (column, then day) until a header is clicked
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  // Hidden rather than removed, so the column numbers used above stay valid.
  table->setColumnHidden(1, !table_.hasYear);  // without a year column there is no date
  table->resizeColumnsToContents();
  layout->addWidget(table);
  connect(table, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { goToDay(index.row()); });

  auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  goButton = buttonBox->addButton(QStringLiteral("&Go to Day"), QDialogButtonBox::ActionRole);
  goButton->setObjectName(QStringLiteral("goButton"));
  exportButton = buttonBox->addButton(QStringLiteral("&Export CSV..."), QDialogButtonBox::ActionRole);
  exportButton->setObjectName(QStringLiteral("exportButton"));
  layout->addWidget(buttonBox);
  connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(goButton, &QPushButton::clicked, this, [this] {
    const QModelIndex current = table->currentIndex();
    if (current.isValid()) goToDay(current.row());
  });
  connect(exportButton, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"), QStringLiteral("daily_dtmax.csv"),
                                     QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty()) exportCsv(path);
  });

  // Fits the visible columns plus 60 pixels, but at least 420: columns of 500 in total give 560,
  // columns of 300 give 420.
  int width = 0;
  for (int c = 0; c < columns; ++c)
    if (!table->isColumnHidden(c)) width += table->columnWidth(c);
  resize(std::max(width + 60, 420), 460);
  if (parent) centreOver(this, parent->window());
}

// viewRow counts the rows as they are sorted now, so the index comes from the proxy and not from
// the model. A row out of range or an empty jump_ makes the call do nothing.
void DailyTableForm::goToDay(int viewRow) {
  const QModelIndex first = sorted->index(viewRow, 0);
  if (!first.isValid() || !jump_) return;
  jump_(first.data(kColumnRole).toInt(), first.data(kChartRowRole).toInt());
}

// The file is written from table_ and data_, so sorting the view has no effect on it. An empty
// message from the writer means success.
bool DailyTableForm::exportCsv(const QString& path) {
  const std::string message = saveDailyTableCsv(ss(path), table_, data_);
  if (message.empty()) return true;
  messages_.ask(message, kAppTitle, Buttons::OK, Icon::Exclamation);
  return false;
}

}  // namespace xylo::app
