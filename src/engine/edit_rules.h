#pragma once
// What a hand edit of a column's cells does, the same for the window's commands and for the
// replay of a recipe's edits: which cells change and what follows from a changed reading.

#include <cstdint>

#include "core/series.h"

namespace xylo {

// Delete: rows first..last of the plane become the blank number.
void blankCells(Series& series, int plane, int col, int32_t first, int32_t last);

// Bridge: rows first..last of the plane become the straight line between the end values, which
// are taken as numbers, blank or not; every value between is replaced.
void bridgeCells(Series& series, int plane, int col, int32_t first, int32_t last);

// After readings of rows first..last of automatic-mode column `col` (of sensor `sensor`) changed:
// the points among them go and the baseline around them is made again (around `first` when there
// was none).
void refreshPointsAfterEdit(Series& series, int sensor, int col, int32_t first, int32_t last);

// After a typed reading at `row` of such a column: a point there keeps its place and both its
// segments follow the new reading; elsewhere the baseline is made again around the row.
void refreshPointAfterTypedReading(Series& series, int sensor, int col, int32_t row);

// The row times are made from the readings of the time columns: after an edit of column `col`'s
// readings they are made anew when it is one of them.
void refreshTimesAfterEdit(Series& series, int col);

}  // namespace xylo
