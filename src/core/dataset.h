#pragma once
// The per-window data set: shape, labels, blank number, the three value planes, column roles,
// selection, undo copy and view state. Plain state; the operations live in io/, engine/ and view/.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xylo {

inline constexpr const char* kAppTitle = "Xylotrace";
inline constexpr const char* kDefaultEquation = "119*((B/X)-1)^1.23";
inline constexpr int32_t kDefaultBlank = 99999;

// Planes of the table, 1-based as users and files name them.
enum Plane : int { kUnconverted = 1, kBaseline = 2, kConverted = 3 };

// The value table: plane 1..3, column 0..columns-1, row 0..lines-1.
// Stored per plane and per column as contiguous rows, because conversion, detection and drawing
// walk one column at a time.
class Table {
public:
  Table() = default;
  Table(Table&&) noexcept = default;
  Table& operator=(Table&&) noexcept = default;

  // Allocates columns x lines cells per plane. Returns false (and leaves the table empty) when
  // the size does not fit in memory. Cells are uninitialised unless `zero` is set.
  bool allocate(int columns, int32_t lines, bool zero = true);
  void clear();

  bool empty() const { return cells_ == 0; }
  int columns() const { return columns_; }
  int32_t lines() const { return lines_; }

  double& at(int plane, int col, int32_t row) { return column(plane, col)[row]; }
  double at(int plane, int col, int32_t row) const { return column(plane, col)[row]; }
  double* column(int plane, int col) { return planes_[plane - 1].get() + std::size_t(col) * std::size_t(lines_); }
  const double* column(int plane, int col) const {
    return planes_[plane - 1].get() + std::size_t(col) * std::size_t(lines_);
  }
  bool contains(int col, int32_t row) const { return col >= 0 && col < columns_ && row >= 0 && row < lines_; }

private:
  std::unique_ptr<double[]> planes_[3];
  int columns_ = 0;
  int32_t lines_ = 0;
  std::size_t cells_ = 0;
};

// One-level undo: the three planes of one column over the rows first..last.
struct UndoSnapshot {
  bool valid = false;  // Undo enabled ("&Undo") while set, "Can't Undo" otherwise
  int32_t col = 0;
  int32_t first = 0;
  int32_t last = -1;
  std::vector<double> planes[3];
};

// The labels dialog's own defaults of the five detection fields (the options dialog has other
// defaults for "PARlimit" and "lullTime").
inline constexpr const char* kLabelsVpdDefault = "11";
inline constexpr const char* kLabelsParDefault = "3";
inline constexpr const char* kLabelsVpdLimitDefault = "0.05";
inline constexpr const char* kLabelsParLimitDefault = "0.01";
inline constexpr const char* kLabelsLullTimeDefault = "3";

// What the window's column labels dialog holds: the row texts, the "Do not convert" flags
// (parameter columns), "Save labels in output file", "VPD pre-process" and the five detection
// fields as typed. Every command reads the parameter-column flags from here.
struct LabelDialogState {
  bool loaded = false;               // rows built; before that every flag reads unchecked
  std::vector<std::string> rowTexts;  // row i+1 <-> column i
  std::vector<char> checks;          // checkBox(i+1) checked: column i is a parameter column
  bool saveBox = false;              // "Save labels in output file"
  bool turboCheck = true;            // "VPD pre-process"
  std::string vpdText = kLabelsVpdDefault;
  std::string parText = kLabelsParDefault;
  std::string vpdLimitText = kLabelsVpdLimitDefault;
  std::string parLimitText = kLabelsParLimitDefault;
  std::string lullTimeText = kLabelsLullTimeDefault;
};

// Per-pane control state of the chart panes.
struct PaneState {
  bool enabled = false;   // Picture1(i) enabled
  int32_t chosen = -1;    // chosen item of varList(i), -1 = none
  bool scaleAuto = true;  // scaleBox(i) "Auto"
  std::string minText = "Min";
  std::string maxText = "Max";
};

// Shared scroll bar HScroll1. Value is 32-bit so that long data sets scroll over their whole length.
struct ScrollState {
  bool visible = false;
  bool enabled = false;
  int32_t min = 0;
  int32_t max = 0;
  int32_t value = 0;
  int32_t smallChange = 1;
  int32_t largeChange = 1;
};

class DataSet {
public:
  // ---- public fields of the window ----
  int16_t columns = 0;
  int32_t lines = 0;
  bool haveLabelForm = false;
  bool haveTypeForm = false;
  bool haveChangeForm = false;
  bool saveCheck = true;  // true = nothing to save
  int32_t blank = kDefaultBlank;
  bool zeroOut = false;
  bool lineMode = false;
  bool Sloppy = false;
  int16_t dateCol = 1;  // 1-based
  int16_t timeCol = 2;  // 1-based
  int16_t vpdCol = 10;  // 0-based
  int16_t parCol = 2;   // 0-based
  float vpdLimit = 0.05f;
  float parLimit = 0.01f;
  int32_t lullTime = 3;
  bool Turbo = false;
  int32_t sensors = 0;

  // ---- private fields ----
  Table dataArray;
  std::vector<std::string> labels;  // one per label read, plus one empty element after the last
  std::vector<char> lullFlags;      // rows 0..lines-1
  std::vector<char> basePoints;     // sensor k, row r at k * basePointLines + r
  int32_t basePointLines = 0;       // rows covered by basePoints
  std::vector<int32_t> sensorCol;   // 1-based column of each sensor
  int32_t convRow = 0;
  double yScale = 0;
  bool labelsInFile = false;
  int32_t selStart = 0;
  int32_t selEnd = 0;
  int32_t selAnchor = 0;
  int32_t curCol = 0;
  UndoSnapshot undo;
  int16_t viewMode = 1;  // 1 = input, 3 = output
  bool scrollStop = false;
  float mouseX = 0;
  int32_t snapRow = 0;
  bool chainOn = false;
  std::string saveName;
  int16_t zoomFactor = 1;
  int16_t zoomLevel = 0;
  int32_t labelsAreText = 0;
  bool stopConvert = false;
  int32_t pickRow = -1;
  int32_t curSensor = -1;
  int32_t grabRow = -1;
  int32_t dropRow = -1;
  int32_t dragRow = -1;
  std::string delim;     // of the output file; empty until the first save dialog
  std::string fileName;  // data file opened in this window

  // ---- control-held state ----
  std::string equation = kDefaultEquation;  // caption of FormulaBox
  bool highBox = true;                      // "Baseline is high"
  bool refCheck = true;
  std::string refText = "0";  // refBox
  PaneState pane[2];
  ScrollState scroll;
  int paneWidth = 0;   // W of the drawing area, pixels (both panes have the same size)
  int paneHeight = 0;  // H
  bool showLabels = true;  // labelBox "show"
  // What the column lists hold: the labels, or the numbers 1, 2, 3, ... "show" decides when it
  // is clicked; labels taken from the labels dialog go into the lists whether or not it is checked.
  bool listsShowLabels = true;
  LabelDialogState labelForm;

  // ---- helpers ----
  bool hasData() const { return !dataArray.empty(); }
  double& at(int plane, int col, int32_t row) { return dataArray.at(plane, col, row); }
  double at(int plane, int col, int32_t row) const { return dataArray.at(plane, col, row); }
  bool isBlank(double v) const { return v == double(blank); }
  // "Do not convert" checked for column c (0-based); false for an unloaded dialog or a column
  // beyond its rows.
  bool isParameterColumn(int c) const;
  // basePoints(k, row); false outside the allocated range.
  bool basePoint(int k, int32_t row) const;
  void setBasePoint(int k, int32_t row, bool on);
  // Automatic-mode state fits the table: sensorCol within the columns and basePoints covering every row.
  bool turboStateFits() const;
  // The selection lies in the table: curCol (or `col`) one of its columns and
  // 0 <= selStart <= selEnd <= its last row. Every command on the selection checks this first.
  bool selectionFits() const { return selectionFits(curCol); }
  bool selectionFits(int col) const;
};

}  // namespace xylo
