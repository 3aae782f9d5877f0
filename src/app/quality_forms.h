#pragma once
// Tools > Quality Control... and Tools > Fill Gaps...: the dialogs over the window's data set,
// and what they found, kept by the window for View > Show Flags.

#include <QDialog>
#include <array>

#include "engine/gap_filling.h"
#include "engine/quality.h"
#include "engine/zero_flow.h"
#include "workspace/workspace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace xylo::app {

class frmMain;

// The flags of the last check and the marks of the fills, per column.
struct QualityMarks {
  QcResult flags;
  FillMarks fills;
  // The flag bytes and fill codes of column `col`, or empty ones when they do not fit `rows`. They
  // are the kept marks themselves, not copies: every redraw of the upper pane reads them.
  const std::vector<uint8_t>& flaggedRows(int col, int32_t rows) const;
  const std::vector<uint8_t>& filledRows(int col, int32_t rows) const;
};

// The probe columns of the window: neither "Do not convert" nor a flag column.
std::vector<int> qualityColumns(const Workspace& ds);
// The logging interval of the series' row times (0 without them).
double windowInterval(const Workspace& ds);

class QualityControlForm : public QDialog {
  Q_OBJECT
public:
  explicit QualityControlForm(frmMain* window);

  std::array<QCheckBox*, kQcRuleCount> ruleBoxes{};
  QLineEdit *lowBox = nullptr, *highBox = nullptr;
  QLineEdit *spikeWindowBox = nullptr, *spikeKBox = nullptr;
  QLineEdit *powerFractionBox = nullptr, *powerDaysBox = nullptr, *flatBox = nullptr;
  QLabel* lengthsLabel = nullptr;
  QPushButton* checkButton = nullptr;
  QTableWidget* countsTable = nullptr;
  QTableWidget* stretchesTable = nullptr;
  QPushButton* blankButton = nullptr;
  QPushButton* exportButton = nullptr;
  QPushButton* flagColumnsButton = nullptr;

  // "Check": the rules on the probe columns; false (with a message) when a field is refused.
  bool runCheck();
  // "Blank flagged readings", one step of Edit > Undo.
  void blankFlagged();
  // "Export report" into `path`; false with a message when it cannot be written.
  bool exportReport(const QString& path);
  // "Add flag columns": one "<label> flag" column per probe column with the marks of the last
  // check and fill, "Do not convert", one step of Edit > Undo; a second add writes over them.
  bool addFlagColumns();
  // The chart scrolls to the stretch in row `index` of the list and selects its first row.
  void jumpTo(int index);

private:
  void showResult();
  frmMain* window_;
};

class FillGapsForm : public QDialog {
  Q_OBJECT
public:
  explicit FillGapsForm(frmMain* window);

  QCheckBox* shortBox = nullptr;
  QLineEdit* shortLimitBox = nullptr;
  QCheckBox* longBox = nullptr;
  QLineEdit* longLimitBox = nullptr;
  QLineEdit* radiationBox = nullptr;
  QLineEdit* vpdBox = nullptr;
  QLabel* noteLabel = nullptr;
  QProgressBar* progress = nullptr;
  QPushButton* fillButton = nullptr;

  // "Fill": both kinds as chosen, one step of Edit > Undo; false (with a message) when refused.
  bool fill();

private:
  void showNote();
  frmMain* window_;
};

}  // namespace xylo::app
