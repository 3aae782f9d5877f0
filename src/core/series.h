#pragma once
// A series: the table read from a file or imported (three planes), its labels, units and blank
// number, the row times computed once from what the user named as the time, the column roles and
// the run state of the steps (the detection's parameters, the equation, the automatic mode's
// points) with each probe column's record of what produced its baseline and output. Every step
// reads the row times from here; nothing decodes day, hhmm or seconds columns again.
//
// No window state lives here: selection, pointer, panes, scroll, save state and undo are the
// workspace's (workspace/workspace.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base_points.h"
#include "core/row_time.h"
#include "core/table.h"

namespace xylo {

inline constexpr const char* kAppTitle = "Xylotrace";
inline constexpr const char* kDefaultEquation = "119*((B/X)-1)^1.23";
inline constexpr int32_t kDefaultBlank = 99999;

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

// What produced a probe column's baseline and its output: the zero-flow method with its
// parameters (or the hand-laid baseline), the conversion (built-in or an equation) and the
// output's unit. The daily results and figures take the unit from here.
struct ColumnRecord {
  std::string baseline;    // "pd window 00:00-08:00", "lull", "" = laid by hand or read
  std::string conversion;  // "built-in 119*K^1.23", an equation text, "" = as read
  std::string unitId;      // engine/units.h id, "" = g m-2 s-1 (what both conversions give)
  std::string unitLabel;   // "" = "g m-2 s-1"
  double unitFactor = 1;   // the output's unit in g m-2 s-1
  // A conversion through calibration curves (engine/calibration.h): what was chosen, each curve's
  // a and b (a in the curves' unit), what the band is made of, and the probe's sapwood share
  // (1: the whole probe in sapwood, no heartwood correction).
  std::string calibration;
  std::vector<double> calibrationA, calibrationB;
  std::string calibrationBand;
  double sapwoodShare = 1;
  double calibrationKHigh = 0;  // the top of the curves' K range (the conversion's table spans it)
  double calibrationScale = 1;  // the output per unit of the curves
};

struct Series : DetectionParams, ConversionState {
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
  // The baseline comes from `points` (the automatic mode): edits and fills recompute it there.
  bool automaticMode = false;
  bool zeroOut = false;  // "initiallize with zeros": missing output read as 0

  // Column roles: "Do not convert" per column once known (rolesLoaded); every column is a probe
  // before that.
  bool rolesLoaded = false;
  std::vector<char> doNotConvert;
  bool saveLabels = false;  // "Save labels in output file"
  // Probe columns discarded (a dead or erratic sensor): "Do not convert" as well, so that every
  // step passes them by, and named as discarded where the probes are listed. Empty or shorter:
  // none.
  std::vector<char> discarded;

  // The row times and what they were made from (0-based columns; an import's timestamp columns).
  TimeColumns timeColumns;
  bool timesFromImport = false;
  RowTimes times;

  // One per column once a step has recorded one; empty or shorter: nothing recorded.
  std::vector<ColumnRecord> records;

  bool hasData() const { return !dataArray.empty(); }
  double& at(int plane, int col, int32_t row) { return dataArray.at(plane, col, row); }
  double at(int plane, int col, int32_t row) const { return dataArray.at(plane, col, row); }
  bool isBlank(double v) const { return v == double(blank); }
  // "Do not convert" for column c (0-based); false before the roles are known or beyond them.
  bool isParameterColumn(int c) const {
    return rolesLoaded && c >= 0 && std::size_t(c) < doNotConvert.size() && doNotConvert[std::size_t(c)] != 0;
  }
  bool isDiscarded(int c) const {
    return c >= 0 && std::size_t(c) < discarded.size() && discarded[std::size_t(c)] != 0;
  }
  // Marks or frees probe column c (0-based) as discarded; a discarded column is not converted,
  // and one freed again is a probe. Nothing for a column beyond the table.
  void setDiscarded(int c, bool on);
  // Automatic-mode state fits the table: the sensors within the columns and their points covering
  // every row.
  bool automaticStateFits() const { return points.fits(columns, lines); }
  // The record of column c, or an empty one.
  const ColumnRecord& recordOf(int c) const;
  ColumnRecord& recordOf(int c);
};

// The row times of `series` made anew from `columns` (the only place they are computed). The
// year and second columns are taken as given (-1: none).
void setTimeColumns(Series& series, const TimeColumns& columns, bool fromImport = false);

// The time columns of the window's Date and Time options (1-based), with the column labelled
// "Year" and a column labelled "Second" right after the time column when there are such.
TimeColumns defaultTimeColumns(const Series& series, int dateCol1, int timeCol1);

// The unit of column c's output from its record: id, label and factor to g m-2 s-1.
std::string unitLabelOf(const Series& series, int c);
double unitFactorOf(const Series& series, int c);

}  // namespace xylo
