#pragma once
// The Monte Carlo run's summary as a file.

#include <string>

#include "core/series.h"
#include "engine/uncertainty.h"

namespace xylo {

// The result as CSV: a first line recording the seed, runs and ranges; per day the date, year,
// doy and per probe "<label> median", "<label> q05", "<label> q95"; after an empty line the
// table probe,factor,share (first-order share of the variance of the period's total).
// With the calibration drawn from the curves, the first line also records their mean and
// covariance; with the sapwood depth drawn, its factor has a line too; with total-order indices,
// a last table probe,factor and the index with its bounds for the period total and the mean
// daily total.
std::string uncertaintyCsv(const UncertaintyResult& result, const UncertaintyOptions& options,
                           const Series& data);

// The per-step bands: the row's time, then per probe "<label> mean", "<label> sd",
// "<label> 2.5%", "<label> 97.5%".
std::string uncertaintyStepsCsv(const UncertaintyResult& result, const Series& data);

}  // namespace xylo
