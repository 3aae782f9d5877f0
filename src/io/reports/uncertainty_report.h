#pragma once
// The Monte Carlo run's summary as a file.

#include <string>

#include "core/series.h"
#include "engine/uncertainty.h"

namespace xylo {

// The result as CSV: a first line recording the seed, runs and ranges; per day the date, year,
// doy and per probe "<label> median", "<label> q05", "<label> q95"; after an empty line the
// table probe,factor,share (first-order share of the variance of the period's total).
std::string uncertaintyCsv(const UncertaintyResult& result, const UncertaintyOptions& options,
                           const Series& data);

}  // namespace xylo
