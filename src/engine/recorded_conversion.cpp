#include "engine/recorded_conversion.h"

#include <algorithm>
#include <utility>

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

void convertRecordedCalibration(Series& data, int col) {
  if (!data.dataArray.contains(col, 0)) return;
  const ColumnRecord& record = std::as_const(data).recordOf(col);
  const CombinedCalibration calibration = calibrationOfRecord(record);
  if (calibration.empty()) return;
  convertThroughCalibration(data, {col}, calibration, {record.sapwoodShare}, record.calibrationScale, nullptr,
                            1);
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
