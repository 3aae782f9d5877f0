#pragma once
// The daily dTmax table of a zero-flow run as the CSV that Export CSV and the batch's
// --daily-dtmax write.

#include <string>

#include "core/series.h"
#include "engine/zero_flow.h"

namespace xylo {

// column,label,date,year,doy,P,point_time,value,own: one row per probe and day.
std::string dailyDtmaxCsv(const DailyTable& table, const Series& data);

}  // namespace xylo
