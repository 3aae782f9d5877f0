#pragma once
// Automatic zero-flow detection from the VPD and PAR columns.

#include "core/dataset.h"
#include "engine/context.h"

namespace xylo {

// Marks lullFlags from the VPD and PAR columns.
void preProcess(DataSet& ds);
// Builds sensorCol, marks basePoints and converts each sensor column between its points.
void getBase(DataSet& ds, EngineContext& ctx);

// What "VPD pre-process" runs after the labels dialog stored its fields: checks that the VPD and
// PAR columns lie in the data and that there are enough rows (a clear message and no change
// otherwise), counts the sensors from the parameter-column flags, then preProcess and getBase.
// Returns false when it refused.
bool runDetection(DataSet& ds, EngineContext& ctx);

}  // namespace xylo
