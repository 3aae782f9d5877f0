#pragma once
// Tools > Calibration...: probe columns converted through calibration curves as one step of Edit >
// Undo.

#include <optional>
#include <vector>

#include "engine/calibration.h"
#include "engine/calibration_conversion.h"
#include "engine/context.h"
#include "workspace/workspace.h"

namespace xylo {

// Converts `columns` through `calibration` with each column's sapwood share (one per column;
// empty: no heartwood correction), records it with each column and takes the undo snapshot of
// them all first. None, changing nothing, when a column is not a probe column of the data.
std::optional<CalibrationConversion> calibrationStep(Workspace& ds, const std::vector<int>& columns,
                                                     const CombinedCalibration& calibration,
                                                     const std::vector<double>& sapwoodShares,
                                                     EngineContext& ctx);

}  // namespace xylo
