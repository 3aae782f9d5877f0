#pragma once
// The window's state above the engine, in parts with one meaning each: the options dialog's
// choices, the pointer modes and pointer state, the selection, the view state, the save state,
// the labels dialog's texts and the undo levels. `Workspace` is the window's
// aggregate of all of them around the series it works on (core/series.h). Plain state: the
// commands that edit live in workspace/editing.h, conversion.h and steps.h.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base_points.h"
#include "core/series.h"
#include "pipeline/detection_fields.h"
#include "pipeline/recipe.h"

namespace xylo {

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
  bool automaticMode = false;
};

// A baseline point of the automatic mode added, moved or deleted: the baseline and output rows
// between the points around it (the only rows it changes) and the flags of the rows it touched.
struct PointUndo {
  bool valid = false;
  int32_t sensor = -1;
  int32_t col = 0;  // 0-based
  int32_t first = 0;
  std::vector<double> baseline;  // rows first.., as many as `output`
  std::vector<double> output;
  std::vector<int32_t> flagRows;
  std::vector<char> flags;  // the point flag at each of flagRows
};

// One step of Edit > Undo: the three planes of one column over the rows first..last, a
// whole-column step (`columns.valid`) or a point edit (`point.valid`).
struct UndoSnapshot {
  bool valid = false;  // Undo enabled ("&Undo") while set, "Can't Undo" otherwise
  int32_t col = 0;
  int32_t first = 0;
  int32_t last = -1;
  std::vector<double> planes[3];
  ColumnsUndo columns;
  PointUndo point;
  // The step appended this many columns at the end of the table (columns joined from a second
  // file, a computed column); Undo takes them away again.
  int16_t addedColumns = 0;
  // What the Undo and Redo items call the step ("Move Point"); empty: the plain "&Undo".
  std::string name;
  // The work record (the recipe's steps and edits) as it was before the step, and for a
  // whole-column step the zero-flow run's daily table: Undo and Redo trade them with the
  // workspace's like the planes, so that a saved recipe holds what the data hold.
  std::optional<pipeline::RunParameters> work;
  std::optional<DailyTable> workDaily;
  // Each column's record of what produced its baseline and output, traded the same way.
  std::optional<std::vector<ColumnRecord>> records;

  // Memory the copy holds, bytes.
  std::size_t bytes() const;
};

// Several levels of Edit > Undo and Edit > Redo. The step Undo takes back next is the one this
// object is; the steps before it lie in `older`, the steps undone in `redo`. The levels kept are
// bounded by the memory their copies hold and by their number; a new step drops what Redo had.
struct UndoHistory : UndoSnapshot {
  std::deque<UndoSnapshot> older;  // the oldest first
  std::vector<UndoSnapshot> redo;  // the next to redo last
  std::size_t memoryLimit = std::size_t(768) << 20;
  std::size_t levelLimit = 100;

  UndoSnapshot& top() { return *this; }
  const UndoSnapshot& top() const { return *this; }
  bool canRedo() const { return !redo.empty(); }
  // Levels Undo can take back, this one included.
  std::size_t levels() const { return valid ? older.size() + 1 : 0; }
};

// The options dialog's choices that are not the equation or the blank number.
struct WindowOptions {
  int16_t dateCol = 1;  // 1-based
  int16_t timeCol = 2;  // 1-based
};

// The pointer modes: select (lineMode off), one-click and sloppy one-click; the automatic mode is
// the series' (Series::automaticMode).
struct PointerModes {
  bool lineMode = false;
  bool Sloppy = false;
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
  bool enabled = false;   // the chart pane is enabled
  int32_t chosen = -1;    // chosen item of varList(i), -1 = none
  bool scaleAuto = true;  // scaleBox(i) "Auto"
  std::string minText = "Min";
  std::string maxText = "Max";
};

// The scroll bar shared by both panes; its value is the first visible row, 32-bit so that long
// data sets scroll over their whole length.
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
  bool showGaps = false;      // View > Show Gaps: a missing value breaks the line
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

// The labels dialog's own defaults of the five detection fields are the pipeline's
// (pipeline/detection_fields.h); the options dialog has other defaults for "PARlimit" and
// "lullTime".

// What the window's column labels dialog holds besides the column roles (Series::doNotConvert,
// Series::saveLabels): the row texts, "VPD pre-process" and the five detection fields as typed.
struct LabelDialogState {
  std::vector<std::string> rowTexts;  // row i+1 <-> column i
  bool vpdPreProcess = true;          // "VPD pre-process"
  std::string vpdText = kLabelsVpdDefault;
  std::string parText = kLabelsParDefault;
  std::string vpdLimitText = kLabelsVpdLimitDefault;
  std::string parLimitText = kLabelsParLimitDefault;
  std::string lullTimeText = kLabelsLullTimeDefault;
};

// What the row times count from: the file's clock, or the clock an import shifted.
struct ClockBasis {
  int shiftMinutes = 0;
  bool solarTime = false;  // the shift was to local solar time
};

// One window's work: the series it shows and edits, and the window's own state around it.
class Workspace : public Series,
                  public WindowOptions,
                  public PointerModes,
                  public PointerState,
                  public Selection,
                  public ViewState,
                  public ShellState {
public:
  LabelDialogState labelForm;
  UndoHistory undo;
  ClockBasis clock;  // of the import the series came from; the file's own clock otherwise
  // The work as a recipe keeps it (workspace/work_record.h): the file opened, the steps, the edits.
  pipeline::RunParameters work;
  pipeline::RecipeInput workInput;
  // The digest of the opened file while it is being made beside the window (an empty workInput
  // sha256 is taken from it when a recipe is written; see workspace/work_record.h).
  std::shared_future<std::string> workDigest;
  // The daily dTmax of the work's zero-flow method as it ran: the daily results report it, as the
  // batch converter's do.
  DailyTable workDaily;

  // The selection lies in the table: curCol (or `col`) one of its columns and
  // 0 <= selStart <= selEnd <= its last row. Every command on the selection checks this first.
  bool selectionFits() const { return selectionFits(curCol); }
  bool selectionFits(int col) const {
    return dataArray.contains(col, selStart) && dataArray.contains(col, selEnd) && selStart <= selEnd;
  }
};

}  // namespace xylo
