#pragma once
// The daily dTmax table of a zero-flow run as the CSV that Export CSV and the batch's
// --daily-dtmax write.

#include <string>

#include "core/series.h"
#include "engine/zero_flow.h"

namespace xylo {

// column,label,date,year,doy,P,point_time,value,own,jump: one row per probe and day; jump is 1
// where the day's value stands off the days around it (quality/dtmax_jump.h).
std::string dailyDtmaxCsv(const DailyTable& table, const Series& data);

}  // namespace xylo
