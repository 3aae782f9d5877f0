#pragma once
// Probe columns converted through calibration curves: K from the reading and its baseline (the
// reading corrected for the probe's heartwood share first), then the combined curves' mean as
// the output and, when asked, their band per step.

#include <cstdint>
#include <string>
#include <vector>

#include "core/series.h"
#include "engine/calibration.h"

namespace xylo {

// Per converted column: its steps with a K, and those with K above the calibrations' points.
struct CalibrationConversion {
  std::vector<int> columns;
  std::vector<int64_t> steps, beyond;
  double kMax = 0;  // the largest K met
};

// The band per column and row (float: a million rows of thirty probes stay small); NaN where the
// output is not a flux.
struct CalibrationBand {
  std::vector<std::vector<float>> low, high;
};

// K of a reading X against its baseline B with the probe's sapwood share: a reading at or above
// its baseline is zero flow; NaN when X or B is not positive or the corrected reading is not.
double calibrationK(double x, double b, double sapwoodShare);

// Converts `columns` through `calibration`: output = the curves' mean at K, scaled by
// `outputScale` (1: the curves' own unit). `sapwoodShares` holds one share per column (empty:
// no correction). Rows without a reading keep their output; a reading that gives no K gets the
// blank. Each column is recorded as converted by `calibration` with the unit given.
CalibrationConversion convertThroughCalibration(Series& series, const std::vector<int>& columns,
                                                const CombinedCalibration& calibration,
                                                const std::vector<double>& sapwoodShares, double outputScale,
                                                CalibrationBand* band, int threads = 0);

// The column records of a calibration conversion: which curves, the band, the unit and the
// output's scale to the curves' unit (what converting the column's rows again needs).
void recordCalibration(ColumnRecord& record, const CombinedCalibration& calibration, double sapwoodShare,
                       const std::string& unitId, const std::string& unitLabel, double unitFactor,
                       double outputScale = 1);

}  // namespace xylo
