#pragma once
// A new number for missing values.

#include "core/series.h"

namespace xylo {

// Re-marks missing baseline and output values for a new blank number (`newBlank` as typed,
// rounded with halves to even) and sets blank.
void fixblanks(Series& data, double newBlank);

}  // namespace xylo
