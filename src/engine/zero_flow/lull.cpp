// The lull detection as a zero-flow method: the series' detection parameters over every probe
// column at once. Its refusals show their own messages.

#include <algorithm>
#include <utility>

#include "engine/detection.h"
#include "engine/zero_flow/methods.h"

namespace xylo {

ZeroFlowResult lullRun(Series& ds, const ZeroFlowParams& p, EngineContext& ctx) {
  ZeroFlowResult result;
  if (p.column >= 0) {
    result.message = "The lull detection treats every probe column at once.";
    return result;
  }
  if (!runDetection(ds, ctx)) return result;
  ds.automaticMode = true;
  for (const char flag : ds.points.allFlags()) result.points += flag != 0;
  for (std::size_t k = 0; k < ds.points.sensorCol.size(); ++k) {
    const char* f = std::as_const(ds.points).of(int(k));
    if (f && std::find(f, f + ds.lines, 1) == f + ds.lines)
      result.columnsWithoutPoint.push_back(ds.points.sensorCol[k] - 1);
  }
  result.status = ZeroFlowStatus::Applied;
  return result;
}

}  // namespace xylo
