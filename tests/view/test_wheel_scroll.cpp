// Wheel turns as scroll steps: notches collected across events, the target kept in range.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "view/wheel_scroll.h"

namespace xylo {
namespace {

TEST(WheelSteps, OneStepPerNotchCollectedAcrossEvents) {
  struct Case {
    std::vector<int> units;
    std::vector<int> steps;
  } cases[] = {
      {{120}, {-1}},                   // away from the user: back
      {{-120}, {1}},                   // towards the user: on
      {{360}, {-3}},                   // three notches at once
      {{40, 40, 40}, {0, 0, -1}},      // a fine wheel: the third event completes the notch
      {{100, 100, 100}, {0, -1, -1}},  // 200: a notch and 80 over; 180: another and 60 over
      {{60, -60, 60}, {0, 0, 0}},      // back and forth cancels
      {{-200, -50}, {1, 1}},           // 80 over, then 130: one more and 10 over
      {{250, -10}, {-2, 0}},
  };
  for (const Case& c : cases) {
    WheelSteps wheel;
    std::vector<int> got;
    for (int u : c.units) got.push_back(wheel.take(u));
    EXPECT_EQ(got, c.steps) << c.units.size() << " events starting " << c.units.front();
  }
}

TEST(WheelScroll, TargetMovesBySmallChangesWithinTheRange) {
  ScrollState s;
  s.min = 0;
  s.max = 399;
  s.value = 100;
  s.smallChange = 60;
  EXPECT_EQ(wheelScrollValue(s, 1), 160);
  EXPECT_EQ(wheelScrollValue(s, -1), 40);
  EXPECT_EQ(wheelScrollValue(s, 5), 399);  // stops at Max
  EXPECT_EQ(wheelScrollValue(s, -2), 0);   // and at Min
  EXPECT_EQ(wheelScrollValue(s, 0), 100);
  s.smallChange = 0;  // a step is at least one row
  EXPECT_EQ(wheelScrollValue(s, 3), 103);
  // Far beyond the 32-bit range of the product: still the end of the range.
  s.max = std::numeric_limits<int32_t>::max();
  s.smallChange = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(wheelScrollValue(s, 1000), s.max);
  EXPECT_EQ(wheelScrollValue(s, -1000), 0);
}

}  // namespace
}  // namespace xylo
