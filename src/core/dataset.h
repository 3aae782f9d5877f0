#pragma once
// The per-window data set, in parts with one meaning each: the data read from a file and computed
// from it, the detection parameters, the conversion's equation and run state, the window options,
// the pointer modes and pointer state, the selection, the view state, the save state and the
// labels dialog's state. Functions take the part they need; `DataSet` is the window's aggregate
// of all of them. Plain state: the operations live in io/, engine/, view/ and models/.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base_points.h"
#include "core/table.h"

namespace xylo {

inline constexpr const char* kAppTitle = "Xylotrace";
inline constexpr const char* kDefaultEquation = "119*((B/X)-1)^1.23";
inline constexpr int32_t kDefaultBlank = 99999;

// A step over whole columns (a zero-flow method on every probe column): the baseline and output
// planes of those columns, and the automatic-mode state before it. The readings stay untouched.
struct ColumnsUndo {
  bool valid = false;
  int32_t lines = 0;
  std::vector<int32_t> cols;  // 0-based
  // Per column: baseline rows, then output rows. Left uninitialised until copied into, so that
  // taking the copy of many long columns costs one pass.
  std::unique_ptr<double[]> planes;
  std::size_t planeCells = 0;
  // Per column the readings too, for a step that changed them (blanking, gap filling); empty
  // when the readings stayed as they were.
  std::vector<double> readings;
  BasePoints points;
  std::vector<char> lullFlags;
  int32_t sensors = 0;
  bool Turbo = false;
};

// One-level undo: the three planes of one column over the rows first..last, or a whole-column
// step (`columns.valid`).
struct UndoSnapshot {
  bool valid = false;  // Undo enabled ("&Undo") while set, "Can't Undo" otherwise
  int32_t col = 0;
  int32_t first = 0;
  int32_t last = -1;
  std::vector<double> planes[3];
  ColumnsUndo columns;
  // The step appended this many columns at the end of the table (columns joined from a second
  // file, a computed column); Undo takes them away again.
  int16_t addedColumns = 0;
};

// The data: the table with its shape, labels and blank number, the zero-flow (lull) flags, the
// baseline points of the automatic mode and the undo copy of the last edit.
struct SeriesData {
  int16_t columns = 0;
  int32_t lines = 0;
  int32_t blank = kDefaultBlank;
  Table dataArray;
  std::vector<std::string> labels;  // one per label read, plus one empty element after the last
  // The columns' units as an imported file gave them ("" where none; empty for a file read by
  // File > Open). Either empty or one per column.
  std::vector<std::string> units;
  bool labelsInFile = false;
  int32_t labelsAreText = 0;
  std::string fileName;         // data file this data came from
  bool fileForeign = false;     // that file is a logger's own (no header of ours)
  std::vector<char> lullFlags;  // rows 0..lines-1
  BasePoints points;            // automatic mode: the sensors and their baseline points
  int32_t sensors = 0;          // probe columns counted by the detection
  UndoSnapshot undo;

  bool hasData() const { return !dataArray.empty(); }
  double& at(int plane, int col, int32_t row) { return dataArray.at(plane, col, row); }
  double at(int plane, int col, int32_t row) const { return dataArray.at(plane, col, row); }
  bool isBlank(double v) const { return v == double(blank); }
};

// The zero-flow detection's parameters ("VPD pre-process").
struct DetectionParams {
  int16_t vpdCol = 10;  // 0-based
  int16_t parCol = 2;   // 0-based
  float vpdLimit = 0.05f;
  float parLimit = 0.01f;
  int32_t lullTime = 3;
};

// The conversion: the equation, "Baseline is high", and the run state of one conversion (Cancel
// pressed at a message, the row being converted).
struct ConversionState {
  std::string equation = kDefaultEquation;  // caption of FormulaBox
  bool highBox = true;                      // "Baseline is high"
  bool stopConvert = false;
  int32_t convRow = 0;
};

// The options dialog's choices that are not the equation or the blank number.
struct WindowOptions {
  int16_t dateCol = 1;   // 1-based
  int16_t timeCol = 2;   // 1-based
  bool zeroOut = false;  // "initiallize with zeros": missing output read as 0
};

// The pointer modes: select (lineMode off), one-click, sloppy one-click, and the automatic mode.
struct PointerModes {
  bool lineMode = false;
  bool Sloppy = false;
  bool Turbo = false;
};

// What the pointer is doing: a one-click chain, the snapped row, the edge-scroll position, and the
// baseline point picked, grabbed or dragged in the automatic mode.
struct PointerState {
  bool chainOn = false;
  int32_t snapRow = 0;
  float mouseX = 0;
  bool scrollStop = false;
  int32_t pickRow = -1;
  int32_t curSensor = -1;
  int32_t grabRow = -1;
  int32_t dropRow = -1;
  int32_t dragRow = -1;
};

// The selection: rows selStart..selEnd of column curCol, and the anchor of a Shift extension.
struct Selection {
  int32_t selStart = 0;
  int32_t selEnd = 0;
  int32_t selAnchor = 0;
  int32_t curCol = 0;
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

// What the two chart panes show and how: the plane of the upper pane, zoom, the panes' controls,
// the scroll bar, the drawing area and the column lists.
struct ViewState {
  int16_t viewMode = 1;  // 1 = input, 3 = output
  int16_t zoomFactor = 1;
  int16_t zoomLevel = 0;
  double yScale = 0;
  PaneState pane[2];
  ScrollState scroll;
  int paneWidth = 0;   // W of the drawing area, pixels (both panes have the same size)
  int paneHeight = 0;  // H
  bool refCheck = true;
  std::string refText = "0";  // refBox
  bool showLabels = true;     // labelBox "show"
  // What the column lists hold: the labels, or the numbers 1, 2, 3, ... "show" decides when it
  // is clicked; labels taken from the labels dialog go into the lists whether or not it is checked.
  bool listsShowLabels = true;
  bool showBaseline = false;  // View > Show Baseline: the baseline plane over the readings
};

// The window's save state and which of its dialogs exist.
struct ShellState {
  bool saveCheck = true;  // true = nothing to save
  std::string saveName;
  std::string delim;  // of the output file; empty until the first save dialog
  bool haveLabelForm = false;
  bool haveTypeForm = false;
  bool haveChangeForm = false;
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
  bool loaded = false;                // rows built; before that every flag reads unchecked
  std::vector<std::string> rowTexts;  // row i+1 <-> column i
  std::vector<char> checks;           // checkBox(i+1) checked: column i is a parameter column
  bool saveBox = false;               // "Save labels in output file"
  bool turboCheck = true;             // "VPD pre-process"
  std::string vpdText = kLabelsVpdDefault;
  std::string parText = kLabelsParDefault;
  std::string vpdLimitText = kLabelsVpdLimitDefault;
  std::string parLimitText = kLabelsParLimitDefault;
  std::string lullTimeText = kLabelsLullTimeDefault;

  // "Do not convert" checked for column c (0-based); false before loading or beyond its rows.
  bool isParameterColumn(int c) const {
    return loaded && c >= 0 && std::size_t(c) < checks.size() && checks[std::size_t(c)] != 0;
  }
};

class DataSet : public SeriesData,
                public DetectionParams,
                public ConversionState,
                public WindowOptions,
                public PointerModes,
                public PointerState,
                public Selection,
                public ViewState,
                public ShellState {
public:
  LabelDialogState labelForm;

  bool isParameterColumn(int c) const { return labelForm.isParameterColumn(c); }
  // Automatic-mode state fits the table: the sensors within the columns and their points covering
  // every row.
  bool turboStateFits() const { return points.fits(columns, lines); }
  // The selection lies in the table: curCol (or `col`) one of its columns and
  // 0 <= selStart <= selEnd <= its last row. Every command on the selection checks this first.
  bool selectionFits() const { return selectionFits(curCol); }
  bool selectionFits(int col) const {
    return dataArray.contains(col, selStart) && dataArray.contains(col, selEnd) && selStart <= selEnd;
  }
};

}  // namespace xylo
