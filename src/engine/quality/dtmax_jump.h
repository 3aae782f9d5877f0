#pragma once
// dTmax jump: a day whose zero-flow value stands off the values of the days around it, as a
// spike that slipped through the rules on the readings makes it. The mark changes no data: it
// is shown in the daily dTmax table, the daily results and the chart, before it becomes a total.

#include <cstdint>
#include <vector>

#include "engine/zero_flow.h"

namespace xylo {

// The calendar days on either side whose values a day is compared with, and the least of them
// that must have one.
inline constexpr int kJumpReachDays = 3;
inline constexpr int kJumpLeastNeighbours = 3;

// Sets `jump` on each row whose value differs from the median of the values of its column's
// days within kJumpReachDays calendar days (itself left out) by more than `share` of that median.
// Returns the rows marked.
int64_t markDtmaxJumps(DailyTable& table, double share);

// The days (indices into table.days) marked in column `col`.
std::vector<int32_t> jumpDays(const DailyTable& table, int col);

}  // namespace xylo
