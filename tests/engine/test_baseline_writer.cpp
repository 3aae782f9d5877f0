// The one writer of a column's baseline from points or placements, as the zero-flow run and the
// uncertainty run lay it: held or open ends, steps, long runs without a reading, and rows without
// a reading left alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/baseline.h"
#include "engine/engine_fixture.h"

namespace xylo {
namespace {

constexpr double M = kDefaultBlank;  // a missing reading
constexpr double U = -7;             // a row the writer must not touch
constexpr double N = std::numeric_limits<double>::quiet_NaN();

struct WriterCase {
  const char* name;
  std::vector<double> readings;
  std::vector<int32_t> rows;
  std::vector<double> values;  // empty: points
  bool dailySteps;
  bool holdEnds;
  int32_t longGap;
  std::vector<double> expected;
};

class BaselineWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(BaselineWriter, LaysTheseValues) {
  const WriterCase& c = GetParam();
  Series ds = testing::makeData(1, int32_t(c.readings.size()));
  for (std::size_t r = 0; r < c.readings.size(); ++r) ds.at(kUnconverted, 0, int32_t(r)) = c.readings[r];
  std::vector<double> base(c.readings.size(), U);
  BaselineSource source{.rows = c.rows,
                        .values = c.values,
                        .dailySteps = c.dailySteps,
                        .holdEnds = c.holdEnds,
                        .longGap = c.longGap};
  writeBaseline(ds, 0, source, base);
  ASSERT_EQ(base.size(), c.expected.size());
  for (std::size_t r = 0; r < base.size(); ++r) {
    if (std::isnan(c.expected[r]))
      EXPECT_TRUE(std::isnan(base[r])) << "row " << r;
    else
      EXPECT_DOUBLE_EQ(base[r], c.expected[r]) << "row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaselineWriter,
    ::testing::Values(
        WriterCase{"points_held_ends",
                   {1, 1, 2, 1, 1, 1, 4, 1},
                   {2, 6},
                   {},
                   false,
                   true,
                   0,
                   {2, 2, 2, 2.5, 3, 3.5, 4, 4}},
        // The lull detection's points in the uncertainty run: no baseline beyond them.
        WriterCase{"points_open_ends",
                   {1, 1, 2, 1, 1, 1, 4, 1},
                   {2, 6},
                   {},
                   false,
                   false,
                   0,
                   {N, N, 2, 2.5, 3, 3.5, 4, N}},
        WriterCase{"single_point", {1, 3, 1, 1}, {1}, {}, false, true, 0, {3, 3, 3, 3}},
        WriterCase{
            "rows_without_reading_untouched", {2, M, 1, M, 4}, {0, 4}, {}, false, true, 0, {2, U, 3, U, 4}},
        // Three missing rows are a long run at longGap 3: each side holds its point.
        WriterCase{"points_across_a_long_run",
                   {2, 1, M, M, M, 1, 5},
                   {0, 6},
                   {},
                   false,
                   true,
                   3,
                   {2, 2, U, U, U, 5, 5}},
        WriterCase{"points_across_a_short_run",
                   {2, 1, M, M, M, 1, 5},
                   {0, 6},
                   {},
                   false,
                   true,
                   4,
                   {2, 2.5, U, U, U, 4.5, 5}},
        // Readings between two long runs hold the nearer point's (the earlier on a tie).
        WriterCase{"between_two_long_runs",
                   {2, M, M, 1, 1, M, M, 5},
                   {0, 7},
                   {},
                   false,
                   true,
                   2,
                   {2, U, U, 2, 5, U, U, 5}},
        WriterCase{"placements_linear",
                   {1, 1, 1, 1, 1, 1, 1},
                   {1, 5},
                   {10, 14},
                   false,
                   true,
                   0,
                   {10, 10, 11, 12, 13, 14, 14}},
        WriterCase{"placements_in_daily_steps",
                   {1, 1, 1, 1, 1, 1, 1},
                   {1, 5},
                   {10, 14},
                   true,
                   true,
                   0,
                   {10, 10, 10, 10, 10, 14, 14}},
        WriterCase{"placements_across_a_long_run",
                   {1, 1, M, M, 1, 1, 1},
                   {0, 5},
                   {10, 15},
                   false,
                   true,
                   2,
                   {10, 10, U, U, 15, 15, 15}},
        WriterCase{"placements_between_two_long_runs",
                   {1, M, M, 1, 1, M, M, 1},
                   {0, 7},
                   {10, 17},
                   false,
                   true,
                   2,
                   {10, U, U, 10, 17, U, U, 17}}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo
