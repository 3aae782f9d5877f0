#pragma once
// Baseline points of the automatic mode and the built-in conversion of the segments between them.

#include <cstdint>

#include "core/dataset.h"

namespace xylo {

// The built-in conversion of the automatic mode: the default equation, no user equation, no
// "Baseline is high" (a reading above its baseline simply gives 0); blank for X <= 0 or B <= 0.
double builtInOutput(double x, double b, double blank);

// B of rows from..to of column `col` becomes `b`, and their output the built-in conversion of it.
// Rows without a reading keep their baseline and output.
void holdBaseline(SeriesData& data, int col, int32_t from, int32_t to, double b);

// Recomputes B and the output of column `col` for rows lPoint..rPoint (two consecutive points).
void turboCalc(SeriesData& data, int col, int32_t lPoint, int32_t rPoint);

// Adds (dlt false, moving from fromPoint when it is not -1) or deletes (dlt true) a baseline point
// of sensor `sensor` (column `col`, 0-based) and recomputes what depends on it.
void setPoint(SeriesData& data, int sensor, int col, int32_t toPoint, int32_t fromPoint, bool dlt);
// The same for the current sensor and the current column of the window.
void setPoint(DataSet& ds, int32_t toPoint, int32_t fromPoint, bool dlt);

}  // namespace xylo
