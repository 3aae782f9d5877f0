#pragma once
// Baseline points of the automatic mode and the built-in conversion of the segments between them.

#include <cstdint>

#include "core/dataset.h"

namespace xylo {

// Recomputes B and the output of column `col` for rows lPoint..rPoint (two consecutive points).
void turboCalc(SeriesData& data, int col, int32_t lPoint, int32_t rPoint);

// Adds (dlt false, moving from fromPoint when it is not -1) or deletes (dlt true) a baseline point
// of sensor `sensor` (column `col`, 0-based) and recomputes what depends on it.
void setPoint(SeriesData& data, int sensor, int col, int32_t toPoint, int32_t fromPoint, bool dlt);
// The same for the current sensor and the current column of the window.
void setPoint(DataSet& ds, int32_t toPoint, int32_t fromPoint, bool dlt);

}  // namespace xylo
