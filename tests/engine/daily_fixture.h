#pragma once
// One probe's hand-made output over whole days, for the daily metrics and the daily file.

#include <functional>

#include "core/series.h"
#include "engine/daily.h"
#include "engine/engine_fixture.h"

namespace xylo::testing {

inline constexpr double kBlank = 99999;

// Columns Year, DOY, Time, probe: `steps` rows of `interval` minutes from 2014-05-08 (DOY 128)
// at `startMinutes`; the probe's output is value(step), kBlank for a gap.
inline Series series(int steps, int interval, const std::function<double(int)>& value, int startMinutes = 0) {
  Series ds = makeData(4, steps);
  for (int i = 0; i < steps; ++i) {
    const int minutes = startMinutes + i * interval;
    int doy = 128 + minutes / 1440;
    int clock = minutes % 1440;
    ds.at(kUnconverted, 0, i) = 2014;
    ds.at(kUnconverted, 1, i) = doy;
    ds.at(kUnconverted, 2, i) = (clock / 60) * 100 + clock % 60;
    ds.at(kConverted, 3, i) = value(i);
    ds.at(kBaseline, 3, i) = 0.8;
  }
  for (int c : {0, 1, 2}) markParameterColumn(ds, c);
  ds.labels = {"Year", "DOY", "Time", "probe", ""};
  setTimeColumns(ds, TimeColumns{1, 2, 0});
  return ds;
}

inline DailyOptions optionsFor() {
  DailyOptions o;
  o.time = TimeColumns{1, 2, 0};
  o.columns = {3};
  return o;
}

}  // namespace xylo::testing
