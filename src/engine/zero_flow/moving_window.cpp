// mw: each day's value is the largest predawn maximum of its window of N days.

#include <algorithm>
#include <limits>

#include "engine/zero_flow/methods.h"
#include "engine/zero_flow/moving_window_core.h"

namespace xylo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// TREX's segments: a window holding a day without a value has none (its running maximum ignores
// the request to skip missing days).
void segmentColumn(ColumnZeroFlow& z, MethodInput& in) {
  CalendarWindows w;
  if (!calendarWindows(z, in, w)) return;
  std::vector<double> own(w.size(), kNaN);
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (!w.complete(i)) continue;
    double m = -std::numeric_limits<double>::infinity();
    w.forWindow(i, [&](std::size_t j) { m = std::max(m, w.P[j]); });
    own[i] = m;
  }
  placeCalendarValues(z, in, w, own);
}

}  // namespace

void movingWindowColumn(ColumnZeroFlow& z, MethodInput& in) {
  if (in.params.trexSegments) return segmentColumn(z, in);
  DailyWindows w;
  if (!dailyWindows(z, in.times, in.params.days, in.params.shrinkEnds, w)) return;
  std::vector<double> result(w.size(), kNaN);
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w.owner[i] != i) continue;
    double m = -std::numeric_limits<double>::infinity();
    w.forWindow(i, [&](std::size_t j) { m = std::max(m, w.P[j]); });
    result[i] = m;
  }
  placeDailyValues(z, w, result);
}

}  // namespace xylo
