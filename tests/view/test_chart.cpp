// Pane drawing as primitive lists.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "view/chart.h"
#include "view/viewport.h"
#include "view_test_support.h"

namespace xylo {
namespace {

using P = Primitive;
using testing::makeData;
using testing::makeReadings;
namespace c = colours;

// Kinds, colours, widths and radii exactly; coordinates to a thousandth of a pixel.
void expectList(const DrawList& actual, const DrawList& expected) {
  std::string a, e;
  for (const auto& p : actual) a += describe(p) + "\n";
  for (const auto& p : expected) e += describe(p) + "\n";
  ASSERT_EQ(actual.size(), expected.size()) << "actual:\n" << a << "expected:\n" << e;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const P& x = actual[i];
    const P& y = expected[i];
    const bool same = x.kind == y.kind && x.colour == y.colour && x.width == y.width &&
                      x.radius == y.radius && std::fabs(x.x1 - y.x1) < 1e-3 &&
                      std::fabs(x.y1 - y.y1) < 1e-3 && std::fabs(x.x2 - y.x2) < 1e-3 &&
                      std::fabs(x.y2 - y.y2) < 1e-3;
    EXPECT_TRUE(same) << "at " << i << ": " << describe(x) << " vs " << describe(y) << "\nactual:\n" << a;
  }
}

// Draws like the window does: what redraw found goes into the pane's fields and yScale.
DrawList draw(Workspace& ds, int pane, bool move = true) {
  DrawList out;
  applyPaneScale(ds, pane, redraw(ds, pane, move, NumberLocale::english(), out));
  return out;
}

// With visible values from 0 to 10 and H = 110: yScale 10, y(v) = 104.5 - 10 v.
float y(double v) {
  return float(104.5 - 10 * v);
}

TEST(Redraw, BlankDrawsASpikeToTheTopEdge) {
  Workspace ds;
  makeReadings(ds, {0, 10, 99999, 5, 0});
  expectList(draw(ds, 0), {P::penWidth(1), P::clear(), P::move(0, y(0)), P::lineTo(0, y(0), c::kBlack),
                           P::lineTo(1, y(10), c::kBlack), P::lineTo(2, 0, c::kBlack),
                           P::lineTo(3, y(5), c::kBlack), P::lineTo(4, y(0), c::kBlack)});
  EXPECT_NEAR(ds.yScale, 10.0, 1e-9);
  EXPECT_EQ(ds.pane[0].minText, "0.0000");
  EXPECT_EQ(ds.pane[0].maxText, "10.0000");
}

TEST(Redraw, BlankFirstRowStartsAtTheTop) {
  Workspace ds;
  makeReadings(ds, {99999, 0, 10});
  expectList(draw(ds, 0, false), {P::penWidth(1), P::move(0, 0), P::lineTo(0, 0, c::kBlack),
                                  P::lineTo(1, y(0), c::kBlack), P::lineTo(2, y(10), c::kBlack)});
}

TEST(Redraw, SegmentsTakeTheColourOfTheRowTheyEndAt) {
  struct Case {
    int32_t selStart, selEnd;
    bool sloppy;
    int32_t snapRow;
    std::vector<Rgb> colours;  // of rows 0..4
  } cases[] = {
      {2, 2, false, 0, {c::kBlack, c::kBlack, c::kBlack, c::kBlack, c::kBlack}},  // one row: no red
      {2, 3, false, 0, {c::kBlack, c::kBlack, c::kBlack, c::kRed, c::kBlack}},    // two rows: one segment
      {0, 4, false, 0, {c::kBlack, c::kRed, c::kRed, c::kRed, c::kRed}},
      {0, 4, true, 2, {c::kBlack, c::kRed, c::kCyan, c::kRed, c::kRed}},  // the snapped row wins
      {0, 0, true, 4, {c::kBlack, c::kBlack, c::kBlack, c::kBlack, c::kCyan}},
      {0, 4, false, 2, {c::kBlack, c::kRed, c::kRed, c::kRed, c::kRed}},  // snapRow only counts when sloppy
  };
  for (const auto& k : cases) {
    Workspace ds;
    makeReadings(ds, {0, 10, 5, 0, 10});
    ds.selStart = k.selStart;
    ds.selEnd = k.selEnd;
    ds.Sloppy = k.sloppy;
    ds.snapRow = k.snapRow;
    const DrawList out = draw(ds, 0, false);
    ASSERT_EQ(out.size(), 7u);
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(out[std::size_t(2 + r)].colour, k.colours[std::size_t(r)])
          << "row " << r << " sel " << k.selStart << ".." << k.selEnd;
    }
  }
}

TEST(Redraw, NothingDrawnOnADisabledPaneOrWithoutAColumn) {
  Workspace ds;
  makeReadings(ds, {0, 10});
  ds.pane[0].enabled = false;
  EXPECT_TRUE(draw(ds, 0).empty());
  ds.pane[1].chosen = -1;
  EXPECT_TRUE(draw(ds, 1).empty());
  ds.pane[1].chosen = 7;  // beyond the columns
  EXPECT_TRUE(draw(ds, 1).empty());
  Workspace none;  // a window that never opened a file
  none.pane[0].enabled = true;
  none.pane[0].chosen = 0;
  EXPECT_TRUE(draw(none, 0).empty());
}

TEST(Redraw, NoUsableValueOnlyClears) {
  Workspace ds;
  makeReadings(ds, {99999, 99999, 99999});
  ds.yScale = 7;
  expectList(draw(ds, 0, false), {P::penWidth(1), P::clear()});
  EXPECT_EQ(ds.pane[0].minText, "0");
  EXPECT_EQ(ds.pane[0].maxText, "0");
  EXPECT_EQ(ds.yScale, 7);  // unchanged
  ds.pane[0].scaleAuto = false;
  ds.pane[0].minText = "-";  // half-typed
  ds.pane[0].maxText = "10";
  expectList(draw(ds, 0), {P::penWidth(1), P::clear()});
}

TEST(Redraw, ReturnsTheScaleInsteadOfStoringIt) {
  Workspace ds;
  makeReadings(ds, {0, 10, 5});
  DrawList out;
  const PaneScale found = redraw(ds, 1, true, NumberLocale::english(), out);
  ASSERT_TRUE(found.texts);
  EXPECT_EQ(found.texts->minText, "0.0000");
  EXPECT_EQ(found.texts->maxText, "10.0000");
  ASSERT_TRUE(found.yScale);
  EXPECT_NEAR(*found.yScale, 10.0, 1e-9);
  EXPECT_EQ(ds.pane[1].minText, "Min");
  EXPECT_EQ(ds.yScale, 0);

  applyPaneScale(ds, 1, found);
  EXPECT_EQ(ds.pane[1].maxText, "10.0000");
  EXPECT_EQ(ds.pane[0].maxText, "Max");  // the other pane keeps its fields
  EXPECT_NEAR(ds.yScale, 10.0, 1e-9);

  // A typed scale brings no texts; a pane that is not drawn brings nothing.
  ds.pane[1].scaleAuto = false;
  ds.pane[1].maxText = "20";
  const PaneScale typed = redraw(ds, 1, true, NumberLocale::english(), out);
  EXPECT_FALSE(typed.texts);
  ASSERT_TRUE(typed.yScale);
  EXPECT_NEAR(*typed.yScale, 5.0, 1e-9);
  ds.pane[1].enabled = false;
  const PaneScale none = redraw(ds, 1, true, NumberLocale::english(), out);
  EXPECT_FALSE(none.texts);
  EXPECT_FALSE(none.yScale);
}

TEST(Redraw, LowerPaneWithAndWithoutReferenceLine) {
  Workspace ds;
  makeReadings(ds, {0, 10, 5});
  ds.refText = "5";
  const DrawList data = {P::move(0, y(0)), P::lineTo(0, y(0), c::kBlack), P::lineTo(1, y(10), c::kBlack),
                         P::lineTo(2, y(5), c::kBlack)};
  DrawList with = {P::penWidth(1), P::clear(), P::line(0, y(5), 600, y(5), c::kBlue)};
  with.insert(with.end(), data.begin(), data.end());
  expectList(draw(ds, 1), with);

  ds.refCheck = false;
  DrawList without = {P::penWidth(1), P::clear()};
  without.insert(without.end(), data.begin(), data.end());
  expectList(draw(ds, 1), without);

  // The upper pane never carries it.
  ds.refCheck = true;
  expectList(draw(ds, 0), without);
}

TEST(Redraw, LowerPaneAlwaysShowsReadings) {
  Workspace ds;
  makeReadings(ds, {0, 10});
  ds.at(kConverted, 0, 0) = 10;
  ds.at(kConverted, 0, 1) = 0;
  ds.viewMode = kConverted;
  EXPECT_FLOAT_EQ(draw(ds, 1).back().y1, y(10));  // reading at row 1
  EXPECT_FLOAT_EQ(draw(ds, 0).back().y1, y(0));   // output at row 1
}

TEST(Redraw, LullBandsAtZoomEight) {
  Workspace ds;
  makeReadings(ds, {0, 10, 5, 0, 10, 5, 0, 10, 5, 0});
  ds.zoomFactor = 8;
  ds.zoomLevel = 3;
  ds.automaticMode = true;
  ds.lullFlags[2] = ds.lullFlags[3] = 1;
  for (int32_t r = 0; r < 10; ++r) ds.at(kConverted, 0, r) = ds.at(kUnconverted, 0, r);
  ds.viewMode = kConverted;  // output view: the data line is drawn over the bands
  const DrawList out = draw(ds, 0);
  ASSERT_EQ(out.size(), 2u + 2u + 1u + 10u);
  expectList(DrawList(out.begin(), out.begin() + 5),
             {P::penWidth(4), P::clear(), P::box(16, 0, 24, 110, c::kWhite),
              P::box(24, 0, 32, 110, c::kWhite), P::move(0, y(0))});
  EXPECT_FLOAT_EQ(out.back().x1, 72);  // row 9 at 9 * 8

  // Input view and the column is not a sensor: the bands alone.
  ds.viewMode = kUnconverted;
  ds.curSensor = -1;
  expectList(draw(ds, 0), {P::penWidth(4), P::clear(), P::box(16, 0, 24, 110, c::kWhite),
                           P::box(24, 0, 32, 110, c::kWhite)});
}

// 100 rows with reading r / 10, a 10-pixel pane showing rows 20..30: lo 2, hi 3, yScale 100,
// y(v) = 304.5 - 100 v. Sensor 0 is column 1 (column index 0).
struct OverlayCase : ::testing::Test {
  Workspace ds;
  void SetUp() override {
    makeData(ds, 2, 100, [](int, int32_t r) { return r / 10.0; });
    ds.paneWidth = 10;
    ds.scroll.max = 89;
    ds.scroll.value = 20;
    testing::makeSensorPoints(ds);
  }
  static float yv(double v) { return float(304.5 - 100 * v); }
  DrawList overlay() {
    DrawList out = draw(ds, 0);
    // Drop the pen width, Clear, and the data line (Move + 11 rows).
    return DrawList(out.begin() + 2, out.end() - 12);
  }
};

TEST_F(OverlayCase, EntersFromTheLeftAndLeavesToTheRight) {
  for (int32_t r : {5, 25, 60}) ds.points.set(0, r, true);
  expectList(overlay(), {P::move(-15, yv(0.5)), P::lineTo(5, yv(2.5), c::kRed),
                         P::circle(5, yv(2.5), 3, c::kRed), P::lineTo(40, yv(6.0), c::kRed)});
}

TEST_F(OverlayCase, FirstPointInsideStartsTheLine) {
  for (int32_t r : {22, 28}) ds.points.set(0, r, true);
  expectList(overlay(), {P::move(2, yv(2.2)), P::circle(2, yv(2.2), 3, c::kRed),
                         P::lineTo(8, yv(2.8), c::kRed), P::circle(8, yv(2.8), 3, c::kRed)});
}

TEST_F(OverlayCase, PointsOnlyOutsideTheWindow) {
  for (int32_t r : {3, 90}) ds.points.set(0, r, true);
  expectList(overlay(), {P::move(-17, yv(0.3)), P::lineTo(70, yv(9.0), c::kRed)});
  // Only a point to the right: there is no line to continue, so nothing is drawn.
  ds.points.set(0, 3, false);
  expectList(overlay(), {});
}

TEST_F(OverlayCase, PickedAndDraggedMarkers) {
  ds.points.set(0, 25, true);
  ds.pickRow = 25;
  expectList(overlay(),
             {P::circle(5, yv(2.5), 5, c::kYellow), P::move(5, yv(2.5)), P::circle(5, yv(2.5), 3, c::kRed)});
  ds.dragRow = 27;  // the drag marker replaces the pick marker
  expectList(overlay(),
             {P::circle(7, yv(2.7), 3, c::kYellow), P::move(5, yv(2.5)), P::circle(5, yv(2.5), 3, c::kRed)});
}

TEST_F(OverlayCase, OutputViewHasNoOverlay) {
  ds.points.set(0, 25, true);
  ds.viewMode = kConverted;
  ds.at(kConverted, 0, 20) = 1;  // give the output plane a usable range
  EXPECT_EQ(draw(ds, 0).size(), 2u + 12u);
}

TEST_F(OverlayCase, PointFlagsShorterThanTheTableAreNotRead) {
  ds.points.rows = 50;
  std::vector<char> flags(50, 0);
  flags[10] = 1;
  ds.points.setAllFlags(std::move(flags));
  ds.scroll.value = 80;  // window beyond the flags; lo 8: y(v) = 904.5 - 100 v
  expectList(overlay(), {P::move(-70, 804.5f)});
}

TEST(ViewCommand, TogglesInputAndOutput) {
  testing::ViewFixture f;
  makeReadings(f.ds, {0, 1});
  switchShownPlane(f.ctx);
  EXPECT_EQ(f.ds.viewMode, kConverted);
  EXPECT_EQ(f.host.take(),
            (std::vector<std::string>{"status 2 Display: viewing output data", "redraw 0 1", "focus"}));
  f.ds.pane[0].enabled = false;
  switchShownPlane(f.ctx);
  EXPECT_EQ(f.ds.viewMode, kUnconverted);
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"status 2 Display: viewing input data", "redraw 0 1"}));
}

TEST(ViewCommand, OpenedFileTellsThePlaneShown) {
  testing::ViewFixture f;
  makeReadings(f.ds, {0, 1});
  f.ds.viewMode = kUnconverted;
  showOpenedView(f.ctx);
  f.ds.viewMode = kConverted;
  showOpenedView(f.ctx);
  EXPECT_EQ(f.host.take(),
            (std::vector<std::string>{"status 2 Viewing intput data", "status 2 Viewing output data"}));
}

}  // namespace
}  // namespace xylo

namespace xylo {
namespace {

TEST(RedrawSearch, NearestPointsFarOutsideTheWindowAreFound) {
  // A 10-pixel window at rows 1500..1510 of 3000 rows; one point to the left and one to the right
  // at distances that fall on and beside the blocks the searches skip.
  for (int32_t left : {0, 1, 7, 8, 31, 32, 33, 63, 64, 517, 1468, 1499, 1500}) {
    for (int32_t right : {1510, 1511, 1543, 1544, 2999}) {
      Workspace ds;
      testing::makeData(ds, 1, 3000, [](int, int32_t r) { return double(r % 2); });
      ds.paneWidth = 10;
      ds.scroll.max = 2989;
      ds.scroll.value = 1500;
      testing::makeSensorPoints(ds, {left, right});
      DrawList out;
      redraw(ds, 0, true, NumberLocale::english(), out);
      ASSERT_GE(out.size(), 4u);
      EXPECT_EQ(out[2].kind, Primitive::Move) << left;
      EXPECT_FLOAT_EQ(out[2].x1, float(left - 1500)) << left << " " << right;
      // The last overlay step before the data line reaches the right point.
      const Primitive& toRight = out[out.size() - 13];
      EXPECT_EQ(toRight.kind, Primitive::LineTo) << left << " " << right;
      EXPECT_FLOAT_EQ(toRight.x1, float(right - 1500)) << left << " " << right;
    }
  }
}

}  // namespace
}  // namespace xylo

namespace xylo {
namespace {

// View > Show Baseline over the readings {0, 10, 5, 0, 10}: a blank cell breaks the line, and a
// cell alone between blanks still shows as a dot.
TEST(Redraw, ShownBaselineRunsOverTheReadingsOfTheInputView) {
  Workspace ds;
  makeReadings(ds, {0, 10, 5, 0, 10});
  const double blank = double(ds.blank);
  const double baseline[] = {1, 2, blank, 3, blank};
  for (int32_t r = 0; r < 5; ++r) ds.at(kBaseline, 0, r) = baseline[r];
  ds.showBaseline = true;
  expectList(draw(ds, 0),
             {P::penWidth(1), P::clear(), P::move(0, y(1)), P::lineTo(1, y(2), c::kShownBaseline),
              P::line(3, y(3), 4, y(3), c::kShownBaseline), P::move(0, y(0)), P::lineTo(0, y(0), c::kBlack),
              P::lineTo(1, y(10), c::kBlack), P::lineTo(2, y(5), c::kBlack), P::lineTo(3, y(0), c::kBlack),
              P::lineTo(4, y(10), c::kBlack)});
  // The output view and the lower pane show no baseline.
  for (int pane : {0, 1}) {
    ds.viewMode = pane == 0 ? kConverted : kUnconverted;
    for (const Primitive& p : draw(ds, pane)) EXPECT_NE(p.colour, c::kShownBaseline) << describe(p);
  }
}

}  // namespace
}  // namespace xylo

namespace xylo {
namespace {

// View > Show Gaps over {0, 10, missing, 5, missing}: the line breaks at each missing value and
// the value alone between them is a dot; off, the legacy line spikes to the top edge.
TEST(Redraw, ShownGapsBreakTheLine) {
  Workspace ds;
  makeReadings(ds, {0, 10, 0, 5, 0});
  const double blank = double(ds.blank);
  ds.at(kUnconverted, 0, 2) = blank;
  ds.at(kUnconverted, 0, 4) = blank;
  ds.showGaps = true;
  expectList(draw(ds, 0), {P::penWidth(1), P::clear(), P::move(0, y(0)), P::lineTo(1, y(10), c::kBlack),
                           P::move(3, y(5)), P::line(3, y(5), 4, y(5), c::kBlack)});
  ds.showGaps = false;
  const DrawList legacy = draw(ds, 0);
  ASSERT_EQ(legacy.size(), 8u);
  EXPECT_EQ(legacy[5].y1, 0.0f);  // the missing value at the top edge
}

}  // namespace
}  // namespace xylo
