#pragma once
// View > Show Baseline: the baseline plane drawn as a line of its own colour over the readings of the upper
// pane, whatever gave it (the automatic mode's points, a method's daily values, a file).

#include <cstdint>

#include "view/primitives.h"
#include "view/viewport.h"

namespace xylo {

// Appends the line through baseline[first..last] (x of row r = (r - first) * zoomFactor): a blank
// cell breaks it, and a run of one cell between blanks is a dot so that it still shows.
void appendBaselineLine(const double* baseline, double blank, int32_t first, int32_t last, float zoomFactor,
                        const VerticalScale& scale, DrawList& out);

}  // namespace xylo
