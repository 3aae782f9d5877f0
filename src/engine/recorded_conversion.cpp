#include "engine/recorded_conversion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "core/numbers.h"
#include "engine/baseline.h"
#include "engine/calibration_conversion.h"
#include "engine/equation.h"
#include "engine/sap_flux.h"

namespace xylo {

bool recordedCalibration(const ColumnRecord& record) {
  return !record.calibration.empty() && !record.calibrationA.empty() &&
         record.calibrationA.size() == record.calibrationB.size();
}

CombinedCalibration calibrationOfRecord(const ColumnRecord& record) {
  CombinedCalibration c;
  if (!recordedCalibration(record)) return c;
  for (std::size_t i = 0; i < record.calibrationA.size(); ++i)
    c.curves.push_back({record.calibrationA[i], record.calibrationB[i]});
  c.kHigh = record.calibrationKHigh;
  c.description = record.calibration;
  return c;
}

namespace {

// The last table built: an edit converts the column again and again (each segment, each gap
// filled), mostly with the same curves and the same largest K, and the table costs more than
// the rows.
struct LookupCache {
  std::vector<double> a, b;
  double kMax = -1;
  std::unique_ptr<CombinedCalibration> calibration;
  std::unique_ptr<CalibrationLookup> lookup;

  const CalibrationLookup& of(const ColumnRecord& record, double columnKMax) {
    const double range = std::max(columnKMax, record.calibrationKHigh);
    if (!lookup || a != record.calibrationA || b != record.calibrationB || kMax != range) {
      lookup.reset();
      calibration = std::make_unique<CombinedCalibration>(calibrationOfRecord(record));
      lookup = std::make_unique<CalibrationLookup>(*calibration, range);
      a = record.calibrationA;
      b = record.calibrationB;
      kMax = range;
    }
    return *lookup;
  }
};

}  // namespace

void convertRecordedCalibration(Series& data, int col) {
  if (!data.dataArray.contains(col, 0)) return;
  const ColumnRecord& record = std::as_const(data).recordOf(col);
  if (!recordedCalibration(record)) return;
  const double share = record.sapwoodShare;
  const double scale = record.calibrationScale;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double* b = data.dataArray.column(kBaseline, col);
  double* out = data.dataArray.column(kConverted, col);
  const double blank = double(data.blank);
  const int32_t lines = data.dataArray.lines();
  // The table spans the column's largest K as a fresh conversion of the column builds it
  // (engine/calibration_conversion.h), so every row comes out as that gives it.
  double kMax = 0;
  for (int32_t r = 0; r < lines; ++r) {
    if (x[r] == blank) continue;
    const double k = calibrationK(x[r], b[r], share);
    if (k > kMax) kMax = k;
  }
  static thread_local LookupCache cache;
  const CalibrationLookup& lookup = cache.of(record, kMax);
  for (int32_t r = 0; r < lines; ++r) {
    if (x[r] == blank) continue;
    const double k = calibrationK(x[r], b[r], share);
    out[r] = std::isnan(k) ? blank : storedResult(lookup.meanAt(k) * scale, blank);
  }
}

void convertAsRecorded(Series& data, int col, int32_t from, int32_t to) {
  if (!data.dataArray.contains(col, 0)) return;
  const ColumnRecord& record = std::as_const(data).recordOf(col);
  if (recordedCalibration(record)) {
    convertRecordedCalibration(data, col);
    return;
  }
  if (record.conversion.empty() || record.conversion == kBuiltInConversion) {
    convertBuiltIn(data, col, from, to);
    return;
  }
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, data.dataArray.lines() - 1);
  const CompiledEquation equation(record.conversion);
  // No messages: an edit does not ask about a division by zero in every row it touches.
  EvalState state;
  state.blank = data.blank;
  state.highBox = data.highBox;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double* b = data.dataArray.column(kBaseline, col);
  double* out = data.dataArray.column(kConverted, col);
  const double blank = double(data.blank);
  for (int32_t r = from; r <= to; ++r)
    if (x[r] != blank) out[r] = storedResult(equation.eval(x[r], b[r], state), blank);
}

}  // namespace xylo
