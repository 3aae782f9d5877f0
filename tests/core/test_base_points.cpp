// The nearest baseline point before and after a row, which the chart asks for on every redraw.
#include <gtest/gtest.h>

#include "core/base_points.h"

namespace xylo {
namespace {

struct Nearest {
  int32_t from, before, after;
};

TEST(BasePoints, NearestPointAtOrBeforeAndAfterARow) {
  // Points of the second sensor at rows 3, 40, 41 and 99 of 100; the first sensor has one at 60
  // that must not be found for the second.
  BasePoints bp;
  bp.reset({2, 3}, 100);
  bp.set(0, 60, true);
  for (int32_t r : {3, 40, 41, 99}) bp.set(1, r, true);
  const Nearest cases[] = {{0, -1, 3},   {3, 3, 3},     {4, 3, 40},   {39, 3, 40},
                           {40, 40, 40}, {41, 41, 41},  {42, 41, 99}, {98, 41, 99},
                           {99, 99, 99}, {150, 99, -1}, {-5, -1, -1}};
  for (const Nearest& c : cases) {
    EXPECT_EQ(bp.atOrBefore(1, c.from), c.before) << "from " << c.from;
    EXPECT_EQ(bp.atOrAfter(1, c.from), c.after) << "from " << c.from;
  }
  EXPECT_EQ(bp.atOrBefore(2, 50), -1);  // no such sensor
  // A flag that holds another non-zero value still counts as a point.
  BasePoints odd;
  odd.reset({2}, 50);
  odd.of(0)[20] = 2;
  EXPECT_EQ(odd.atOrBefore(0, 45), 20);
  EXPECT_EQ(odd.atOrAfter(0, 5), 20);
}

}  // namespace
}  // namespace xylo
