#pragma once
// The texts of the readout labels around the chart panes. Empty until first written; a value that
// cannot be read (a date or time column outside the data, no current column) shows as empty.

#include <string>

namespace xylo {

struct ReadoutTexts {
  // Pointer readouts: the row under the pointer.
  std::string inLabel;    // "In:"   unconverted reading of curCol, four decimals
  std::string baseLabel;  // "Base:" baseline of curCol, four decimals
  std::string outLabel;   // "Out:"  converted output of curCol, four decimals
  std::string dateLabel;  // "DOY:"  date column, plain
  std::string timeLabel;  // "Time:" time column, plain
  // Selection readouts: row "Left:" at selStart, row "Right:" at selEnd.
  std::string slLabel, ldLabel, ltLabel;  // value (four decimals), DOY, time (plain)
  std::string srLabel, rdLabel, rtLabel;
};

}  // namespace xylo
