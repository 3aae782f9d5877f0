#pragma once
// Automatic zero-flow detection from the VPD and PAR columns.

#include <vector>

#include "core/series.h"
#include "engine/context.h"

namespace xylo {

// Marks lullFlags from the VPD and PAR columns named by `params`, with its limits and lull time.
void preProcess(Series& data, const DetectionParams& params);
// The same flags into `lullFlags` (one per row), the data left as they are.
void lullFlagsOf(const Series& data, const DetectionParams& params, std::vector<char>& lullFlags);
// Marks the baseline points of column `col` from lull flags (one per row) into `points`, as
// getBase does for each sensor.
void lullPoints(const Series& data, const char* lullFlags, int col, char* points);
// Builds sensorCol from the columns that are not parameter columns, marks the points from
// lullFlags and converts each sensor column between its points.
void getBase(Series& data, EngineContext& ctx);

// What "VPD pre-process" runs after the labels dialog stored its fields: checks that the VPD and
// PAR columns lie in the data and that there are enough rows (a clear message and no change
// otherwise), counts the sensors from the parameter-column flags, then preProcess and getBase.
// Returns false when it refused.
bool runDetection(Series& ds, EngineContext& ctx);

}  // namespace xylo
