// Edge scrolling while the pointer rests at a pane edge, driven step by step as the desktop's
// timer does.

#include <gtest/gtest.h>

#include "view/viewport.h"
#include "view_test_support.h"

namespace xylo {
namespace {

using Calls = std::vector<std::string>;

// 1000 rows, W 600, zoom 1: Max 399, SmallChange 60. Selection 350..350 anchored at 350.
struct EdgeScrollTest : testing::ViewTest {
  void SetUp() override {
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
};

TEST_F(EdgeScrollTest, RightEdgeRunsToMaxAndStops) {
  at(300, 599);
  EXPECT_TRUE(f.ctx.edge.start(f.ctx, 599, true));
  EXPECT_EQ(f.ds.scroll.value, 360);
  EXPECT_EQ(f.ds.selEnd, 960);  // ExtendSelection(W): 360 + 600
  EXPECT_EQ(f.host.take(), (Calls{"scroll 360", "readouts", "redraw 0 1", "redraw 1 1", "edge"}));
  EXPECT_FALSE(f.ctx.edge.step(f.ctx));  // 360 + 60 > 399: to Max, done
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
  EXPECT_TRUE(f.ctx.edge.step(f.ctx));
  EXPECT_EQ(f.ds.scroll.value, 10);
  f.host.take();
  EXPECT_FALSE(f.ctx.edge.step(f.ctx));  // 10 - 60 < 0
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
  EXPECT_TRUE(f.ctx.edge.step(f.ctx));
  EXPECT_EQ(f.ds.scroll.value, 220);
  f.ds.mouseX = 597.5f;
  f.host.take();
  EXPECT_FALSE(f.ctx.edge.step(f.ctx));
  EXPECT_EQ(f.ds.selEnd, 220 + 598);  // ExtendSelection(mouseX): 220 + rounded(597.5)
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
  while (f.ctx.edge.step(f.ctx)) {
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

}  // namespace
}  // namespace xylo
