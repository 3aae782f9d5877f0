// Edge scrolling while the pointer rests at a pane edge, driven step by step as the desktop's
// timer does, on a clock the tests move by hand.

#include <gtest/gtest.h>

#include "view/viewport.h"
#include "view_test_support.h"

namespace xylo {
namespace {

using Calls = std::vector<std::string>;

class FakeClock : public Clock {
public:
  double now = 100;
  double seconds() const override { return now; }
};

// 1000 rows, W 600, zoom 1: Max 399, SmallChange 60. Selection 350..350 anchored at 350.
struct EdgeScrollTest : testing::ViewTest {
  FakeClock clock;
  void SetUp() override {
    f.ctx.edge.setClock(&clock);
    testing::makeData(f.ds, 2, 1000, [](int, int32_t r) { return double(r % 17); });
    scrollset(f.ctx);
    f.ds.selAnchor = f.ds.selStart = f.ds.selEnd = 350;
    f.host.take();
  }
  void at(int32_t value, float mouseX) {
    f.ds.scroll.value = value;
    f.ds.mouseX = mouseX;
    f.ds.scrollStop = false;
  }
  // The timer fires `seconds` after the last step.
  bool stepAfter(double seconds) {
    clock.now += seconds;
    return f.ctx.edge.step(f.ctx);
  }
};

TEST_F(EdgeScrollTest, RightEdgeRunsToMaxAndStops) {
  at(300, 599);
  EXPECT_TRUE(f.ctx.edge.start(f.ctx, 599, true));
  EXPECT_EQ(f.ds.scroll.value, 360);
  EXPECT_EQ(f.ds.selEnd, 960);  // ExtendSelection(W): 360 + 600
  EXPECT_EQ(f.host.take(), (Calls{"scroll 360", "readouts", "redraw 0 1", "redraw 1 1", "edge"}));
  EXPECT_TRUE(f.ctx.edge.step(f.ctx));  // no time has passed: nothing to scroll yet
  EXPECT_TRUE(f.host.take().empty());
  EXPECT_FALSE(stepAfter(0.1));  // 0.105 screens = 63 rows, 360 + 63 > 399: to Max, done
  EXPECT_EQ(f.ds.scroll.value, 399);
  EXPECT_EQ(f.ds.selEnd, 999);
  EXPECT_EQ(f.ds.selStart, 350);
  EXPECT_EQ(f.host.take(), (Calls{"scroll 399", "readouts", "redraw 0 1", "redraw 1 1"}));
  EXPECT_FALSE(f.ctx.edge.active());
}

TEST_F(EdgeScrollTest, LeftEdgeRunsToZero) {
  at(130, 0);
  EXPECT_TRUE(f.ctx.edge.start(f.ctx, 1, true));
  EXPECT_EQ(f.ds.scroll.value, 70);
  EXPECT_EQ(f.ds.selStart, 70);  // ExtendSelection(0)
  EXPECT_TRUE(stepAfter(0.05));  // 0.05125 screens = 30.75 rows: 30 now, the rest owed
  EXPECT_EQ(f.ds.scroll.value, 40);
  f.host.take();
  EXPECT_TRUE(stepAfter(0.04));  // 0.75 + 0.0428 x 600 = 26.43 rows: 26
  EXPECT_EQ(f.ds.scroll.value, 14);
  f.host.take();
  EXPECT_FALSE(stepAfter(0.1));  // more than 14 rows: to 0, done
  EXPECT_EQ(f.ds.scroll.value, 0);
  EXPECT_EQ(f.ds.selStart, 0);
  EXPECT_EQ(f.ds.selEnd, 350);
  EXPECT_EQ(f.host.take(), (Calls{"scroll 0", "readouts", "redraw 0 1", "redraw 1 1"}));
}

TEST_F(EdgeScrollTest, Thresholds) {
  struct Case {
    float x;
    EdgeScroll::Edge edge;
  } cases[] = {
      {599, EdgeScroll::Edge::Right}, {600, EdgeScroll::Edge::Right}, {598.9f, EdgeScroll::Edge::None},
      {1.9f, EdgeScroll::Edge::Left}, {-5, EdgeScroll::Edge::Left},   {2, EdgeScroll::Edge::None},
  };
  for (const auto& c : cases) {
    at(200, c.x);
    f.ctx.edge.start(f.ctx, c.x, false);
    EXPECT_EQ(f.ctx.edge.edge(), c.edge) << c.x;
    f.ctx.edge.cancel();
  }
}

TEST_F(EdgeScrollTest, PointerComingBackEndsTheRun) {
  // Right: the run ends once the pointer is below W - 2; at W - 2 it goes on.
  at(100, 599);
  f.ctx.edge.start(f.ctx, 599, true);
  f.ds.mouseX = 598;
  EXPECT_TRUE(stepAfter(0.05));
  EXPECT_EQ(f.ds.scroll.value, 160 + 30);  // 0.05125 screens of 600 rows
  f.ds.mouseX = 597.5f;
  f.host.take();
  EXPECT_FALSE(f.ctx.edge.step(f.ctx));
  EXPECT_EQ(f.ds.selEnd, 190 + 598);  // ExtendSelection(mouseX): 190 + rounded(597.5)
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 0", "redraw 1 0"}));

  // Left: ends once the pointer is above 0.
  at(300, 0);
  f.ctx.edge.start(f.ctx, 0, true);
  f.ds.mouseX = 0.5f;
  f.host.take();
  EXPECT_FALSE(f.ctx.edge.step(f.ctx));
  EXPECT_EQ(f.ds.scroll.value, 240);
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 0", "redraw 1 0"}));
}

TEST_F(EdgeScrollTest, ButtonReleaseFinishesAtTheStartingPosition) {
  at(100, 599);
  f.ctx.edge.start(f.ctx, 599, true);
  f.ds.scrollStop = true;
  f.host.take();
  EXPECT_FALSE(f.ctx.edge.step(f.ctx));
  EXPECT_EQ(f.ds.scroll.value, 160);
  EXPECT_EQ(f.ds.selEnd, 160 + 599);
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 0", "redraw 1 0"}));
}

TEST_F(EdgeScrollTest, OneClickModesScrollWithoutMovingTheSelection) {
  at(100, 599);
  EXPECT_TRUE(f.ctx.edge.start(f.ctx, 599, false));
  while (stepAfter(0.02)) {
  }
  EXPECT_EQ(f.ds.scroll.value, 399);
  EXPECT_EQ(f.ds.selStart, 350);
  EXPECT_EQ(f.ds.selEnd, 350);
}

TEST_F(EdgeScrollTest, NeitherEdgeOnlyFollowsWithTheSelection) {
  at(100, 300);
  EXPECT_FALSE(f.ctx.edge.start(f.ctx, 300, true));
  EXPECT_EQ(f.ds.selEnd, 400);
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 0", "redraw 1 0"}));
  EXPECT_FALSE(f.ctx.edge.start(f.ctx, 300, false));
  EXPECT_TRUE(f.host.take().empty());
}

TEST_F(EdgeScrollTest, OnlyOneRunAtATime) {
  at(100, 599);
  f.ctx.edge.start(f.ctx, 599, true);
  f.host.take();
  EXPECT_TRUE(f.ctx.edge.start(f.ctx, 599, true));
  EXPECT_EQ(f.ds.scroll.value, 160);
  EXPECT_TRUE(f.host.take().empty());
}

TEST_F(EdgeScrollTest, AtMaxAlreadyStopsAtOnce) {
  at(399, 599);
  EXPECT_FALSE(f.ctx.edge.start(f.ctx, 599, true));
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 1", "redraw 1 1"}));
}

// The pace: a screen per second at first, growing by a screen per second each second, never more
// than a screen per tenth of a second; a step covers at most a tenth of a second.
TEST(EdgeScreens, RateGrowsAndIsCapped) {
  struct Case {
    double heldFor, dt, screens;
  } cases[] = {
      {0, 0.1, 0.105},  // 1 screen/s rising to 1.1
      {2, 0.1, 0.305},  // 3 screens/s rising to 3.1
      {9, 0.1, 1.0},    // at the cap
      {30, 0.1, 1.0},   // still the cap
      {0, 5, 0.105},    // a stall counts as a tenth of a second
      {3, -1, 0},       // a clock going back scrolls nothing
      {0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(edgeScreens(c.heldFor, c.dt), c.screens, 1e-9) << c.heldFor << " " << c.dt;
}

// 100,000 rows, W 600: plenty of room to scroll for several seconds.
struct EdgeScrollPaceTest : testing::ViewTest {
  FakeClock clock;
  void SetUp() override {
    f.ctx.edge.setClock(&clock);
    testing::makeData(f.ds, 1, 100000, [](int, int32_t r) { return double(r % 5); });
    scrollset(f.ctx);
  }
  // Holds the pointer at the right edge for `seconds`, the timer firing every `interval`; returns
  // the rows scrolled and the largest single step.
  std::pair<int32_t, int32_t> hold(double seconds, double interval) {
    f.ds.scroll.value = 0;
    f.ds.mouseX = 599;
    f.ds.scrollStop = false;
    f.ctx.edge.start(f.ctx, 599, false);
    const int32_t first = f.ds.scroll.value;
    int32_t largest = first;
    for (double t = 0; t < seconds - 1e-9; t += interval) {
      const int32_t before = f.ds.scroll.value;
      clock.now += interval;
      if (!f.ctx.edge.step(f.ctx)) break;
      largest = std::max(largest, f.ds.scroll.value - before);
    }
    f.ctx.edge.cancel();
    return {f.ds.scroll.value, largest};
  }
};

TEST_F(EdgeScrollPaceTest, SameDistanceOnFastAndSlowMachines) {
  // 2 s held: 60 rows at once, then 1 x 2 + 2^2 / 2 = 4 screens = 2400 rows.
  const auto fast = hold(2, 0.001);
  const auto slow = hold(2, 0.08);
  EXPECT_NEAR(fast.first, 60 + 2400, 1);
  EXPECT_NEAR(slow.first, fast.first, 1);
}

TEST_F(EdgeScrollPaceTest, NeverMoreThanAScreenPerTenthOfASecond) {
  const auto held = hold(14, 0.1);  // the cap is reached after 9 s
  EXPECT_LE(held.second, 600);
  EXPECT_GE(held.second, 599);
  const auto stalled = hold(3, 1.5);  // a machine that stalls for 1.5 s between steps
  EXPECT_LE(stalled.second, 600);
}

TEST_F(EdgeScrollPaceTest, TheLongerHeldTheFaster) {
  const int32_t oneSecond = hold(1, 0.01).first;
  const int32_t twoSeconds = hold(2, 0.01).first;
  EXPECT_GT(twoSeconds - oneSecond, oneSecond - 60);  // the second second covers more
}

}  // namespace
}  // namespace xylo
