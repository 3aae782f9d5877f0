// The overview: the min/max envelope of a whole column per pixel column, the outline of the
// visible rows, and the row a click scrolls to.

#include <gtest/gtest.h>

#include <vector>

#include "view/overview.h"
#include "view_test_support.h"

namespace xylo {
namespace {

constexpr double B = 99999;  // the blank number

Workspace column(const std::vector<double>& values) {
  Workspace ds;
  testing::makeReadings(ds, values, 1);
  return ds;
}

TEST(OverviewEnvelope, MinAndMaxOfTheRowsOfEachPixelColumn) {
  // Ten rows on four pixels: rows 0-1, 2-4, 5-6, 7-9.
  const Workspace ds = column({1, 5, 2, B, 3, B, B, 4, 9, 0});
  const OverviewEnvelope env = buildOverviewEnvelope(ds, 0, kUnconverted, 4);
  ASSERT_EQ(env.lo.size(), 4u);
  EXPECT_EQ(env.lo[0], 1);
  EXPECT_EQ(env.hi[0], 5);
  EXPECT_EQ(env.lo[1], 2);
  EXPECT_EQ(env.hi[1], 3);
  EXPECT_GT(env.lo[2], env.hi[2]);  // blanks only: nothing drawn
  EXPECT_EQ(env.lo[3], 0);
  EXPECT_EQ(env.hi[3], 9);
  EXPECT_EQ(env.min, 0);
  EXPECT_EQ(env.max, 9);
}

TEST(OverviewEnvelope, FewerRowsThanPixelsGiveEachPixelARow) {
  const Workspace ds = column({1, 2, 3});
  const OverviewEnvelope env = buildOverviewEnvelope(ds, 0, kUnconverted, 6);
  EXPECT_EQ(env.lo, (std::vector<double>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(env.hi, env.lo);
}

TEST(OverviewEnvelope, PrimitivesAreOneLinePerPixelThenTheOutline) {
  const Workspace ds = column({0, 10, 5, 5});
  const OverviewEnvelope env = buildOverviewEnvelope(ds, 0, kUnconverted, 2);
  DrawList out;
  overviewPrimitives(env, 2, 3, 24, out);
  // Height 24: values 10 at y 2 and 0 at y 22.
  std::vector<std::string> d;
  for (const Primitive& p : out) d.push_back(describe(p));
  EXPECT_EQ(d, (std::vector<std::string>{
                   "Clear", "PenWidth(1)", "Line(0.5,2,0.5,22 black)", "Line(1.5,12,1.5,13 black)",
                   "PenWidth(1)", "Line(1,0.5,2,0.5 rgb(0,0,200))", "Line(2,0.5,2,23.5 rgb(0,0,200))",
                   "Line(2,23.5,1,23.5 rgb(0,0,200))", "Line(1,23.5,1,0.5 rgb(0,0,200))"}));
}

TEST(OverviewEnvelope, AFewWildReadingsAreCutAtTheEdge) {
  // A wave between 1 and 2 on 100 pixels, with one reading of -50.
  std::vector<double> values;
  for (int r = 0; r < 200; ++r) values.push_back(1 + (r % 20) / 19.0);
  values[77] = -50;
  const Workspace ds = column(values);
  const OverviewEnvelope env = buildOverviewEnvelope(ds, 0, kUnconverted, 100);
  EXPECT_EQ(env.min, -50);
  EXPECT_DOUBLE_EQ(env.scaleMin, 0.9);  // the wave's 1 with a tenth of its range to spare
  EXPECT_DOUBLE_EQ(env.scaleMax, 2);    // not beyond the greatest reading
  DrawList out;
  overviewPrimitives(env, 0, 9, 24, out);
  for (const Primitive& p : out) {
    if (p.kind != Primitive::Line) continue;
    EXPECT_GE(p.y1, 0.5f);
    EXPECT_LE(p.y2, 23.5f);
  }
  // The wild reading's pixel column runs down to the bottom edge of the drawing.
  EXPECT_FLOAT_EQ(out[2 + 38].y2, 22);
}

TEST(OverviewEnvelope, FlatOrEmptyColumnIsOnlyCleared) {
  for (const auto& values : {std::vector<double>{4, 4, 4}, std::vector<double>{B, B}}) {
    const Workspace ds = column(values);
    DrawList out;
    overviewPrimitives(buildOverviewEnvelope(ds, 0, kUnconverted, 10), 0, 1, 20, out);
    EXPECT_EQ(out.size(), 1u);
  }
}

TEST(OverviewEnvelope, KnowsWhenItMustBeRebuilt) {
  Workspace ds;
  testing::makeData(ds, 2, 100, [](int, int32_t r) { return double(r); });
  const OverviewEnvelope env = buildOverviewEnvelope(ds, 0, kUnconverted, 50);
  EXPECT_TRUE(overviewMatches(env, ds, 0, kUnconverted, 50));
  EXPECT_FALSE(overviewMatches(env, ds, 1, kUnconverted, 50));
  EXPECT_FALSE(overviewMatches(env, ds, 0, kConverted, 50));
  EXPECT_FALSE(overviewMatches(env, ds, 0, kUnconverted, 49));
  ds.lines = 90;
  EXPECT_FALSE(overviewMatches(env, ds, 0, kUnconverted, 50));
}

struct OutlineCase {
  const char* name;
  int32_t first, last;
  float left, right;
};

class OverviewOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OverviewOutline, FollowsTheScroll) {
  // 1000 rows on 100 pixels: ten rows a pixel.
  OverviewEnvelope env;
  env.lines = 1000;
  env.width = 100;
  const OutlineCase& c = GetParam();
  const OutlineSpan s = overviewOutline(env, c.first, c.last);
  EXPECT_FLOAT_EQ(s.left, c.left);
  EXPECT_FLOAT_EQ(s.right, c.right);
}

const OutlineCase kOutlines[] = {
    {"AtTheStart", 0, 99, 0, 10},
    {"AfterAScroll", 250, 349, 25, 35},
    {"AtTheEnd", 900, 999, 90, 100},
    {"FewRowsStillOnePixelWide", 500, 501, 50, 51},
};

INSTANTIATE_TEST_SUITE_P(Overview, OverviewOutline, ::testing::ValuesIn(kOutlines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverviewEnvelope, ClickCentresTheViewOnTheRowUnderIt) {
  OverviewEnvelope env;
  env.lines = 1000;
  env.width = 100;
  EXPECT_EQ(overviewScrollTarget(env, 50, 100), 450);
  EXPECT_EQ(overviewScrollTarget(env, 2, 100), 0);      // not before the first row
  EXPECT_EQ(overviewScrollTarget(env, 250, 100), 950);  // beyond the right edge: the last rows
}

}  // namespace
}  // namespace xylo
