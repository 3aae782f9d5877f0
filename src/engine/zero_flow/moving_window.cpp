// mw: each day's value is the largest predawn maximum of its window of N days.

#include <algorithm>
#include <limits>

#include "engine/zero_flow/methods.h"
#include "engine/zero_flow/moving_window_core.h"

namespace xylo {

void movingWindowColumn(ColumnZeroFlow& z, MethodInput& in) {
  DailyWindows w;
  if (!dailyWindows(z, in.times, in.params.days, w)) return;
  std::vector<double> result(w.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w.owner[i] != i) continue;
    double m = -std::numeric_limits<double>::infinity();
    w.forWindow(i, [&](std::size_t j) { m = std::max(m, w.P[j]); });
    result[i] = m;
  }
  placeDailyValues(z, w, result);
}

}  // namespace xylo
