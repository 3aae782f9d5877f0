#pragma once
// Tools > Daily dTmax Table...: per probe column and day the predawn maximum, the time of its
// point, the method's value and whether the day had its own; sortable, with a jump to the day in
// the chart and an export as CSV.

#include <QDialog>
#include <functional>

#include "core/seams.h"
#include "engine/zero_flow.h"
#include "workspace/workspace.h"

class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace xylo::app {

class DailyTableForm : public QDialog {
  Q_OBJECT
public:
  // `jump(col, row)` shows a row of a column in the chart.
  DailyTableForm(DailyTable table, const Series& data, Messages& messages,
                 std::function<void(int, int32_t)> jump, QWidget* parent);

  // The chosen (or given) row of the view: jumps to its day.
  void goToDay(int viewRow);
  // Export CSV to `path`; false (the message shown) when it could not be written.
  bool exportCsv(const QString& path);

  QTableView* table = nullptr;
  QStandardItemModel* model = nullptr;
  QSortFilterProxyModel* sorted = nullptr;
  QPushButton* goButton = nullptr;
  QPushButton* exportButton = nullptr;

private:
  DailyTable table_;
  const Series& data_;
  Messages& messages_;
  std::function<void(int, int32_t)> jump_;
};

}  // namespace xylo::app
