// A new blank number re-marks the missing cells of every plane.
#include <gtest/gtest.h>

#include <vector>

#include "core/series.h"
#include "engine/blank_number.h"

namespace xylo {
namespace {

// Checks that changing a series' blank number from 99999 to -9999 reaches the raw, baseline and
// converted planes alike. The series is built by hand with one mixed column and several filled
// ones, fixblanks runs once, and readColumn copies each column out so that whole columns can be
// compared.
std::vector<double> readColumn(const Table& t, int plane, int col) {
  const double* p = t.column(plane, col);
  return std::vector<double>(p, p + t.lines());
}

TEST(BlankNumber, ColumnsOfTheOldOneAloneAreRemarkedAndKeepNoCells) {
  Series data;
  data.blank = 99999;
  ASSERT_TRUE(data.dataArray.allocate(2, 3, false));
  data.columns = 2;
  data.lines = 3;
  for (int c = 0; c < 2; ++c) {
    double* x = data.dataArray.column(kUnconverted, c);
    x[0] = 1.0;
    x[1] = 99999.0;
    x[2] = 2.0;
    data.dataArray.fillColumn(kBaseline, c, 99999.0);
    // Column 1 is filled with 0.0, not the blank, so it shows that a uniform column of real values
    // keeps both its value and its uniform state.
    data.dataArray.fillColumn(kConverted, c, c == 0 ? 99999.0 : 0.0);
  }
  fixblanks(data, -9999);
  const Table& t = data.dataArray;
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(readColumn(t, kUnconverted, c), (std::vector<double>{1.0, -9999.0, 2.0}));
    EXPECT_EQ(readColumn(t, kBaseline, c), std::vector<double>(3, -9999.0));
    EXPECT_TRUE(t.uniform(kBaseline, c));
    EXPECT_EQ(readColumn(t, kConverted, c), std::vector<double>(3, c == 0 ? -9999.0 : 0.0));
    EXPECT_TRUE(t.uniform(kConverted, c));
  }
}

}  // namespace
}  // namespace xylo
