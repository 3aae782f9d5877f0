#pragma once
// Tools > Calibration...: the published calibration experiments (study, species, wood, n, a, b),
// the selected curves plotted with their points, band and the current column's K range, the
// heartwood share of the probe, and OK converting the current or every probe column through the
// selected curves as one step of Edit > Undo.

#include <QDialog>
#include <QWidget>
#include <deque>

#include "app/window_api.h"
#include "models/calibration_dialog.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace xylo::app {

// The plot of the dialog: the curves, the band of their combination, the points and the column's
// K range.
class CalibrationPlotView : public QWidget {
  Q_OBJECT
public:
  explicit CalibrationPlotView(QWidget* parent);
  void show(const CalibrationPlot& plot);
  const CalibrationPlot& plot() const { return plot_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  CalibrationPlot plot_;
};

class CalibrationForm : public QDialog {
  Q_OBJECT
public:
  CalibrationForm(MainWindowApi& window, QWidget* parent);

  // The experiments selected in the list, in the list's order.
  std::vector<const CalibrationExperiment*> selected() const;
  // A user's calibration file fitted and added at the end of the list (and kept in the settings
  // for the next time); false with the message shown when it was refused.
  bool addFile(const QString& path);
  // OK: checks the choice and the fields (a refusal shows its message and keeps the dialog
  // open), converts and closes. True when it was applied.
  bool apply();

  // The controls, named for the tests.
  QTableWidget* experiments = nullptr;
  CalibrationPlotView* plotView = nullptr;
  QLineEdit* probeLengthBox = nullptr;
  QLineEdit* sapwoodBox = nullptr;
  QLabel* shareLabel = nullptr;
  QRadioButton* currentChoice = nullptr;
  QRadioButton* allChoice = nullptr;
  QPushButton* addFileButton = nullptr;
  QDialogButtonBox* buttons = nullptr;

private:
  void addRow(const CalibrationExperiment& e);
  void refresh();  // the plot and the share follow the selection and the fields

  MainWindowApi& window_;
  std::optional<ProbeTable> probes_;
  std::deque<CalibrationExperiment> fromFiles_;  // the user's, after the database's rows
};

}  // namespace xylo::app
