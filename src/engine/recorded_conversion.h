#pragma once
// Rows converted again after their baseline or readings changed, through whatever converted the
// column before (its record): the built-in conversion, an equation, or calibration curves with the
// probe's heartwood share. An edit then never swaps a column's conversion behind the user's back.

#include <cstdint>

#include "core/series.h"
#include "engine/calibration.h"

namespace xylo {

// The record names calibration curves.
bool recordedCalibration(const ColumnRecord& record);

// The curves a record names, as the conversion combined them (their mean; no band).
CombinedCalibration calibrationOfRecord(const ColumnRecord& record);

// Column `col` converted again through the calibration its record names, as converting it afresh
// gives it: the whole column, since the conversion's table spans its largest K and an edit may
// move that. Rows without a reading keep their output.
void convertRecordedCalibration(Series& data, int col);

// Rows from..to of column `col` through what its record says converted it: calibration curves, an
// equation (evaluated without messages), or else the built-in conversion. Calibration curves
// convert the whole column (convertRecordedCalibration).
void convertAsRecorded(Series& data, int col, int32_t from, int32_t to);

}  // namespace xylo
