#pragma once
// The conversion loop of the Recalculate commands: every row whose baseline is not blank, column
// after column, through the window's equation. Runs on all cores; values, messages and Cancel
// come out exactly as in one pass in column and row order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/series.h"
#include "engine/context.h"
#include "engine/equation.h"

namespace xylo {

// The evaluator's state as the window holds it: blank, "Baseline is high", Cancel, the row
// counter, and the window's messages and number format.
EvalState evalStateOf(const Series& data, const ConversionState& conversion, EngineContext& ctx);

// `cols` are 0-based data columns, converted in the order given; each column's record names the
// equation (its unit left to the caller). A column whose record names calibration curves is
// converted through them again instead and keeps its record. Rows are handed out in units of
// `unitRows`, `slots` units at a time (0 = eight per core).
void recalculateColumns(Series& data, ConversionState& conversion, const std::vector<int>& cols,
                        EngineContext& ctx, int32_t unitRows = 16384, std::size_t slots = 0);

// Recalculate All: every column that is not a parameter column, in column order.
void recalculateAll(Series& data, EngineContext& ctx);

}  // namespace xylo
