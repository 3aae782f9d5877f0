// pd: every candidate at its day's predawn maximum is a baseline point.

#include <cmath>
#include <utility>

#include "engine/zero_flow/methods.h"

namespace xylo {

void predawnColumn(ColumnZeroFlow& z, MethodInput& in) {
  z.points = std::move(in.predawn);
  for (DailyDtmax& day : z.days) {
    day.value = day.P;
    day.own = !std::isnan(day.P);
  }
}

}  // namespace xylo
