#pragma once
// Tools > Probe Table...: the probe columns with their tree, depth, length, sapwood in reach,
// species and calibration, edited in a table and saved as <name>.probes.csv beside the data file.

#include <QDialog>
#include <optional>

#include "app/window_api.h"
#include "models/probe_table_dialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace xylo::app {

class ProbeTableForm : public QDialog {
  Q_OBJECT
public:
  ProbeTableForm(MainWindowApi& window, QWidget* parent);

  // Save: the table's rows checked and written beside the data file; false with the message
  // shown in the dialog when they were refused or could not be written.
  bool save();

  // The controls, named for the tests. Column 0 names the probe column; 1..6 are the fields.
  QTableWidget* table = nullptr;
  QLabel* message = nullptr;
  QPushButton* saveButton = nullptr;

private:
  std::vector<ProbeRow> rowsOfTable() const;

  MainWindowApi& window_;
  std::vector<ProbeRow> rows_;
  std::optional<ProbeTable> kept_;
};

}  // namespace xylo::app
