#pragma once
// The automatic predawn window: the points found from a column's own daily cycle instead of a
// clock window. The readings are smoothed over 41 steps; the median time between the turns of
// the smoothed curve gives the length of a stretch (whole hours), and a point is a reading that
// is the highest of the stretch centred on it and of the stretch ending at it. A point counts to
// the calendar day of its time plus one stretch (a point landing on midnight to the day before),
// so that an evening's point belongs to the night that follows.

#include <cstdint>
#include <vector>

#include "core/row_time.h"

namespace xylo {

struct AutoWindow {
  double stretchHours = 0;  // 0: no daily cycle was found
  int32_t rows = 0;         // the stretch in rows, odd
};

// The day each row is a point for (index into times.days, -1 for none). `radiation` (may be
// null) keeps only rows whose radiation is below `radiationLimit`. `found`, when given, receives
// the stretch.
std::vector<int32_t> autoPredawnDays(const double* x, double blank, const RowTimes& times,
                                     const double* radiation, double radiationLimit,
                                     AutoWindow* found = nullptr);

}  // namespace xylo
