#pragma once
// Tools > Daily Results...: per probe column and day the daily metrics of the window's converted
// output in the output unit kept in the settings, a bar chart of the totals (with the band of the
// last uncertainty run), the export as CSV, and the trees of the table beside the data file.
// Tools > Uncertainty...: the Monte Carlo run over the zero-flow choice, with progress and Cancel.

#include <QDialog>
#include <optional>

#include "app/window_api.h"
#include "engine/daily.h"
#include "engine/trees.h"
#include "engine/uncertainty.h"
#include "view/primitives.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace xylo::app {

// Replays a DrawList as the chart panes do.
class PrimitivesView : public QWidget {
  Q_OBJECT
public:
  explicit PrimitivesView(QWidget* parent) : QWidget(parent) {}
  DrawList list;
signals:
  void resized();

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
};

class DailyResultsForm : public QDialog {
  Q_OBJECT
public:
  DailyResultsForm(QWidget* parent, MainWindowApi& window);

  // The metrics again from the window's data, the unit box's unit and the tree table beside the
  // data file (read again when the window holds another file).
  void refresh();
  void setBand(UncertaintyResult band);
  // Writes the daily CSV to `path`; the reason when it could not be written, empty otherwise.
  QString exportTo(const QString& path) const;

  const DailyMetrics& metrics() const { return metrics_; }

  QComboBox* unitBox = nullptr;    // the units of engine/units.h, then "other"
  QLineEdit* factorBox = nullptr;  // "other": the factor to g m-2 s-1
  QComboBox* columnBox = nullptr;
  QTableWidget* table = nullptr;
  PrimitivesView* chart = nullptr;
  QPushButton* exportButton = nullptr;
  QPlainTextEdit* treesText = nullptr;
  QPushButton* treesApply = nullptr;
  QPushButton* treesSave = nullptr;
  QTableWidget* treeTableView = nullptr;
  QLabel* message = nullptr;
  QLabel* discardedNote = nullptr;  // the probe columns left out as discarded; hidden without

private:
  void showColumn();
  void showTrees();
  void unitChosen();
  void exportClicked();
  void saveTrees();

  MainWindowApi& window_;
  DailyMetrics metrics_;
  std::optional<UncertaintyResult> band_;
  std::string treesOf_;  // the data file whose tree table is shown
};

// The window's daily results dialog, made on first use.
DailyResultsForm& dailyResultsOf(MainWindowApi& window);
void showDailyResults(MainWindowApi& window);

class UncertaintyForm : public QDialog {
  Q_OBJECT
public:
  UncertaintyForm(QWidget* parent, MainWindowApi& window);

  // Runs with the fields; false when they were refused (the message shown) or Cancel was pressed.
  bool run();
  QString exportTo(const QString& path) const;
  const std::optional<UncertaintyResult>& result() const { return result_; }

  QCheckBox *lullBox = nullptr, *pdBox = nullptr, *edBox = nullptr, *mwBox = nullptr, *drBox = nullptr;
  QLineEdit *lullVpdBox = nullptr, *pdEndBox = nullptr, *edSpreadBox = nullptr, *daysBox = nullptr,
            *aSpreadBox = nullptr, *bSpreadBox = nullptr, *runsBox = nullptr, *seedBox = nullptr;
  QComboBox* drawCalibrationBox = nullptr;  // database, uniform
  QPushButton* runButton = nullptr;
  QPushButton* exportButton = nullptr;
  QLabel* status = nullptr;
  // For tests: answers the progress as Cancel would after this many reports (-1: never).
  int cancelAfterReports = -1;

private:
  MainWindowApi& window_;
  std::optional<UncertaintyResult> result_;
  std::optional<UncertaintyOptions> options_;
};

void showUncertainty(MainWindowApi& window);

}  // namespace xylo::app
