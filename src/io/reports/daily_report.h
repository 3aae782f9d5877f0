#pragma once
// The daily metrics file: per day the date, year and day of year, then a group of columns per
// probe, under a line of units.

#include <string>

#include "core/series.h"
#include "engine/daily.h"

namespace xylo {

// As CSV: date, year, doy, then per column "<label> total", "<label> coverage", "<label> filled",
// "<label> mean", "<label> max", "<label> max time", "<label> predawn", "<label> midday",
// "<label> dTmax", "<label> method"; the second line gives the units.
std::string dailyMetricsCsv(const DailyMetrics& metrics, const Series& data);

// A number as the daily files write it (shortest text that reads back the same), empty for NaN.
std::string csvNumber(double v);

}  // namespace xylo
