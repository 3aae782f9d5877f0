/*
 * Turns wheel units into whole scroll steps, carrying the leftover to the next event, and clamps
 * the new scroll value in 64-bit arithmetic.
 */
#include "view/wheel_scroll.h"

#include <algorithm>

namespace xylo {

int WheelSteps::take(int units) {
  remainder_ += units;
  const int notches = remainder_ / kWheelNotch;
  remainder_ -= notches * kWheelNotch;
  return -notches;
}

int32_t wheelScrollValue(const ScrollState& scroll, int steps) {
  const int64_t target = int64_t(scroll.value) + int64_t(steps) * std::max(1, scroll.smallChange);
  return int32_t(std::clamp<int64_t>(target, scroll.min, scroll.max));
}

}  // namespace xylo
