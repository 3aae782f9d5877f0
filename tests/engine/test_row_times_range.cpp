// Row times of damaged day and year cells: a value no calendar holds gives its row no time, as a
// blank does, and leaves the other rows' times as they were.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/row_time.h"
#include "engine/daily_fixture.h"

namespace xylo::testing {
namespace {

TEST(RowTimes, DayOrYearBeyondAnyCalendarGivesNoTime) {
  struct Case {
    const char* name;
    int column;  // 0 year, 1 day of year
    double value;
  };
  const double huge = std::numeric_limits<double>::max();
  for (const Case& c : {Case{"day 3.6e91", 1, 3.55556e91}, Case{"day -1e300", 1, -1e300},
                        Case{"day max", 1, huge}, Case{"year 1e30", 0, 1e30}, Case{"year -max", 0, -huge}}) {
    SCOPED_TRACE(c.name);
    Series ds = series(8, 15, [](int) { return 1.0; });
    const RowTimes before = rowTimes(ds, TimeColumns{1, 2, 0});
    ds.at(kUnconverted, c.column, 3) = c.value;
    const RowTimes t = rowTimes(ds, TimeColumns{1, 2, 0});
    ASSERT_EQ(t.clock.size(), 8u);
    EXPECT_TRUE(std::isnan(t.clock[3]));
    EXPECT_EQ(t.dayOf[3], -1);
    for (std::size_t r : {0u, 1u, 2u, 4u, 7u}) {
      EXPECT_EQ(t.clock[r], before.clock[r]) << "row " << r;
      EXPECT_EQ(t.dayOf[r], before.dayOf[r]) << "row " << r;
    }
  }
}

}  // namespace
}  // namespace xylo::testing
