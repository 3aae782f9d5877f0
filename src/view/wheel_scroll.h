#pragma once
// The mouse wheel over the panes: its turns become steps of the shared scroll bar.

#include <cstdint>

#include "workspace/workspace.h"

namespace xylo {

inline constexpr int kWheelNotch = 120;  // the wheel's units for one notch

// Collects the wheel's units across events, so that a fine-grained wheel or touchpad moves one
// step per notch's worth. take() returns the whole steps of this turn, positive towards later
// rows: a turn away from the user (positive units) goes back.
class WheelSteps {
public:
  int take(int units);

private:
  int remainder_ = 0;
};

// The scroll value `steps` small changes (each at least 1) on from the current one, kept within
// the scroll range, with no overflow however many steps.
int32_t wheelScrollValue(const ScrollState& scroll, int steps);

}  // namespace xylo
