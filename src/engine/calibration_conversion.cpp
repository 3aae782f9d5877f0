/*
 * Runs the conversion in two parallel passes over the chosen columns, one task per column. The
 * first finds the largest K, so that one CalibrationLookup can be built to cover it; the second
 * computes K again for each reading and writes the scaled mean, and the band if asked, from that
 * shared table. Both passes take K from calibrationK, so the range found holds for the values
 * looked up. recordCalibration is a separate step that writes the calibration's details into a
 * column's record.
 */
#include "engine/calibration_conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "core/parallel.h"
#include "engine/heartwood.h"
#include "engine/sap_flux.h"

namespace xylo {

// The comparisons are negated so that a NaN reading or baseline is refused along with zero and
// negative ones. K is the baseline over the corrected reading, less 1: baseline 10 and corrected
// reading 8 give 10 / 8 - 1 = 0.25.
double calibrationK(double x, double b, double sapwoodShare) {
  if (!(x > 0) || !(b > 0)) return std::numeric_limits<double>::quiet_NaN();
  const double sapwood = sapwoodReading(loweredToBaseline(x, b), b, sapwoodShare);
  if (!(sapwood > 0)) return std::numeric_limits<double>::quiet_NaN();
  return sapwood >= b ? 0.0 : b / sapwood - 1;
}

// Tasks write to their own column and result slot without a lock, so a column must not be listed
// twice.
CalibrationConversion convertThroughCalibration(Series& ds, const std::vector<int>& columns,
                                                const CombinedCalibration& calibration,
                                                const std::vector<double>& shares, double scale,
                                                CalibrationBand* band, int threads) {
  CalibrationConversion result;
  result.columns = columns;
  result.steps.assign(columns.size(), 0);
  result.beyond.assign(columns.size(), 0);
  if (band) {
    band->low.assign(columns.size(), {});
    band->high.assign(columns.size(), {});
  }
  const int32_t lines = ds.lines;
  const int workers = threadCount(threads);
  const double blank = double(ds.blank);
  // The table spans the largest K of the columns: one pass finds it.
  std::vector<double> kMax(columns.size(), 0);
  // A share list shorter than the columns leaves the rest at 1, no correction.
  auto shareOf = [&](std::size_t i) { return i < shares.size() ? shares[i] : 1.0; };
  runTasks(int(columns.size()), workers, [&](int t) {
    const std::size_t i = std::size_t(t);
    const int col = columns[i];
    const double* x = ds.dataArray.column(kUnconverted, col);
    const double* b = ds.dataArray.column(kBaseline, col);
    double m = 0;
    for (int32_t r = 0; r < lines; ++r) {
      if (x[r] == blank) continue;
      const double k = calibrationK(x[r], b[r], shareOf(i));
      // A NaN K fails this comparison, so readings without a K leave the maximum alone.
      if (k > m) m = k;
    }
    kMax[i] = m;
  });
  result.kMax = columns.empty() ? 0.0 : *std::max_element(kMax.begin(), kMax.end());
  const CalibrationLookup lookup(calibration, std::max(result.kMax, calibration.kHigh));
  const float missing = std::numeric_limits<float>::quiet_NaN();
  runTasks(int(columns.size()), workers, [&](int t) {
    const std::size_t i = std::size_t(t);
    const int col = columns[i];
    const double* x = ds.dataArray.column(kUnconverted, col);
    const double* b = ds.dataArray.column(kBaseline, col);
    double* out = ds.dataArray.column(kConverted, col);
    float* low = nullptr;
    float* high = nullptr;
    if (band) {
      band->low[i].assign(std::size_t(lines), missing);
      band->high[i].assign(std::size_t(lines), missing);
      low = band->low[i].data();
      high = band->high[i].data();
    }
    const double share = shareOf(i);
    const double kHigh = calibration.kHigh;
    int64_t steps = 0, beyond = 0;
    for (int32_t r = 0; r < lines; ++r) {
      if (x[r] == blank) continue;
      const double k = calibrationK(x[r], b[r], share);
      if (std::isnan(k)) {
        out[r] = blank;
        continue;
      }
      ++steps;
      // A K above the calibrations' points is still converted; it counts in both totals.
      if (k > kHigh) ++beyond;
      if (low) {
        double mean = 0, lo = 0, hi = 0;
        lookup.at(k, mean, lo, hi);
        out[r] = storedResult(mean * scale, blank);
        low[r] = float(lo * scale);
        high[r] = float(hi * scale);
      } else {
        out[r] = storedResult(lookup.meanAt(k) * scale, blank);
      }
    }
    result.steps[i] = steps;
    result.beyond[i] = beyond;
  });
  return result;
}

void recordCalibration(ColumnRecord& record, const CombinedCalibration& calibration, double sapwoodShare,
                       const std::string& unitId, const std::string& unitLabel, double unitFactor,
                       double outputScale) {
  record.conversion = "calibration " + calibration.description;
  record.calibration = calibration.description;
  // Cleared first, since the loop appends: recording a column twice would otherwise keep the old
  // curves' coefficients.
  record.calibrationA.clear();
  record.calibrationB.clear();
  for (const PowerCurve& c : calibration.curves) {
    record.calibrationA.push_back(c.a);
    record.calibrationB.push_back(c.b);
  }
  const std::size_t n = calibration.curves.size();
  // One curve with 200 band curves gives "200 bootstrap resamples, 2.5-97.5 %", three curves give
  // "3 curves, 2.5-97.5 %", and one curve with at most one band curve gives an empty text.
  record.calibrationBand =
      n == 1 && calibration.bandCurves.size() > 1
          ? std::to_string(calibration.bandCurves.size()) + " bootstrap resamples, 2.5-97.5 %"
      : n > 1 ? std::to_string(n) + " curves, 2.5-97.5 %"
              : "";
  record.sapwoodShare = sapwoodShare;
  record.calibrationKHigh = calibration.kHigh;
  record.calibrationScale = outputScale;
  record.unitId = unitId;
  record.unitLabel = unitLabel;
  record.unitFactor = unitFactor;
}

}  // namespace xylo
