#pragma once
// The daily totals of two probes, for the trees' water use and the tree files.

#include <cmath>

#include "core/series.h"
#include "engine/daily.h"
#include "engine/engine_fixture.h"

namespace xylo::testing {

// Daily totals of two probe columns "outer" (column 2) and "inner" (column 3) over two days; the
// inner probe has no total on the second day.
struct TwoProbes {
  Series ds = makeData(3, 1);
  DailyMetrics metrics;
  TwoProbes() {
    ds.labels = {"Time", "outer", "inner", ""};
    metrics.columns = {1, 2};
    metrics.days = {MetricDay{0, 2014, 128}, MetricDay{1, 2014, 129}};
    metrics.hasYear = true;
    metrics.cells.resize(4);
    metrics.cells[0].total = 2;
    metrics.cells[1].total = 3;
    metrics.cells[2].total = 1;
    metrics.cells[3].total = std::nan("");
  }
};

}  // namespace xylo::testing
