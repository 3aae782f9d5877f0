#pragma once
// Hand-made tables for the zero-flow tests of the engine, the fields and the window's step: day of
// year, clock, one probe and radiation, with the row times made from the first two columns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "engine/zero_flow.h"
#include "engine_fixture.h"

namespace xylo::testing {

inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kBlank = 99999;

// One row of a hand-made table: day of year, hours x 100 + minutes, reading, radiation.
struct Row {
  double doy;
  double hhmm;
  double x;
  double radiation = 0;
};

// Columns DOY, Time, probe, radiation; the probe is the only one converted.
inline Series tableOf(const std::vector<Row>& rows) {
  Series ds = makeData(4, int32_t(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ds.at(kUnconverted, 0, int32_t(r)) = rows[r].doy;
    ds.at(kUnconverted, 1, int32_t(r)) = rows[r].hhmm;
    ds.at(kUnconverted, 2, int32_t(r)) = rows[r].x;
    ds.at(kUnconverted, 3, int32_t(r)) = rows[r].radiation;
  }
  markParameterColumn(ds, 0);
  markParameterColumn(ds, 1);
  markParameterColumn(ds, 3);
  ds.labels = {"DOY", "Time", "probe", "SR", ""};
  setTimeColumns(ds, TimeColumns{0, 1, -1});
  return ds;
}

// Day values equal to 1e-12, NaN where NaN is expected.
inline void expectSameValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (std::isnan(expected[i]))
      EXPECT_TRUE(std::isnan(actual[i])) << "day " << i << ": " << actual[i];
    else
      EXPECT_NEAR(actual[i], expected[i], 1e-12) << "day " << i;
  }
}

// "HH:MM-HH:MM" as the method's window, on the table's time columns.
inline ZeroFlowParams paramsFor(ZeroFlowMethod method, const std::string& window = "00:00-08:00") {
  auto minutes = [](const std::string& hhmm) {
    return std::stoi(hhmm.substr(0, 2)) * 60.0 + std::stoi(hhmm.substr(3));
  };
  ZeroFlowParams p;
  p.method = method;
  const auto dash = window.find('-');
  p.windowStart = minutes(window.substr(0, dash));
  p.windowEnd = minutes(window.substr(dash + 1));
  p.time = TimeColumns{0, 1, -1};
  return p;
}

// Applying: two probe columns, one night each of three days at 2-hour steps.
inline Series threeNights() {
  std::vector<Row> rows;
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; h += 2)
      rows.push_back({double(d), double(h * 100), 1.0 - 0.01 * h + (h == 4 ? 0.1 * d : 0)});
  return tableOf(rows);
}

}  // namespace xylo::testing
