#pragma once
// A fortnight of two probes and the options of a Monte Carlo run with every range of width 0,
// for the run and its file.

#include <algorithm>
#include <cmath>

#include "core/series.h"
#include "engine/engine_fixture.h"
#include "engine/uncertainty.h"
#include "engine/zero_flow.h"

namespace xylo::testing {

// Fourteen days of half-hourly rows: Year, DOY, Time, two probes whose readings dip by day from a
// nightly maximum that drifts from night to night, and VPD and PAR, low at night.
inline Series fortnight() {
  const int rows = 14 * 48;
  Series ds = makeData(7, rows);
  for (int r = 0; r < rows; ++r) {
    const int day = r / 48, minutes = (r % 48) * 30;
    const double sun = std::max(0.0, std::sin((minutes - 360) / 720.0 * M_PI));
    ds.at(kUnconverted, 0, r) = 2014;
    ds.at(kUnconverted, 1, r) = 128 + day;
    ds.at(kUnconverted, 2, r) = (minutes / 60) * 100 + minutes % 60;
    const double night = 0.8 + 0.004 * std::sin(day * 1.7) + 0.0005 * std::cos(minutes / 97.0);
    ds.at(kUnconverted, 3, r) = night - 0.09 * sun;
    ds.at(kUnconverted, 4, r) = night + 0.1 - 0.05 * sun * (1 + 0.1 * (day % 3));
    ds.at(kUnconverted, 5, r) = 0.01 + 1.5 * sun + 0.02 * (day % 4);
    ds.at(kUnconverted, 6, r) = 800 * sun;
  }
  for (int c : {0, 1, 2, 5, 6}) markParameterColumn(ds, c);
  ds.labels = {"Year", "DOY", "Time", "outer", "inner", "VPD", "PAR", ""};
  ds.vpdCol = 5;
  ds.parCol = 6;
  ds.vpdLimit = 0.05f;
  ds.parLimit = 0.01f;
  ds.lullTime = 3;
  setTimeColumns(ds, TimeColumns{1, 2, 0});
  return ds;
}

inline UncertaintyOptions fixedOptions(ZeroFlowMethod method) {
  UncertaintyOptions o;
  o.methods = {method};
  o.fixed.method = method;
  o.fixed.time = TimeColumns{1, 2, 0};
  o.fixed.windowStart = 0;
  o.fixed.windowEnd = 480;
  o.fixed.days = 7;
  o.pdWindowEnd = {480, 480};
  o.edSrLimit = {30, 30};
  o.edVpdLimit = {0.1, 0.1};
  o.edCvLimit = {0.5, 0.5};
  o.days = {7, 7};
  o.a = {119, 119};
  o.b = {1.23, 1.23};
  o.lull = DetectionParams{5, 6, 0.05f, 0.01f, 3};
  o.lullVpdLimit = {0.05, 0.05};
  o.runs = 16;
  o.daily.time = o.fixed.time;
  o.daily.columns = {3, 4};
  return o;
}

}  // namespace xylo::testing
