#pragma once
// The resize rule of the main window: what follows the window's size, in pixels. The charts and
// their left column are relative to Frame1; the readout rows are relative to the window. The
// design was drawn in twips (15 to a pixel); its lengths are written as the twips over 15.

#include "models/shell_rules.h"

namespace xylo {

inline constexpr double kMinMainWidth = 7800.0 / 15;
inline constexpr double kMinMainHeight = 6650.0 / 15;
// Design places that the rule keeps or measures from.
inline constexpr double kFrameTop = 960.0 / 15;
inline constexpr double kUpperChartTop = 840.0 / 15;
inline constexpr double kChartLeft = 840.0 / 15;
inline constexpr double kLimitFieldHeight = 285.0 / 15;  // maxLabel, minLabel
inline constexpr double kCheckHeight = 255.0 / 15;       // scaleBox, refCheck

struct MainLayout {
  double width = 0;   // W after the minimum rule
  double height = 0;  // H after the minimum rule
  double frameWidth = 0, frameHeight = 0;
  double chartLeft = kChartLeft;
  double chartWidth = 0, chartHeight = 0;
  double chartTop[2] = {kUpperChartTop, 0};
  double maxLabelTop[2] = {kUpperChartTop, 0};
  double minLabelTop[2] = {0, 0};
  double scaleBoxTop[2] = {0, 0};
  double refCheckTop = 0, refBoxTop = 0;
  double scrollTop = 0, scrollWidth = 0;
  double readoutRow[3] = {0, 0, 0};  // tops of the three readout rows below the frame
};

// W and H are the window's outer width and height in pixels. `chartLeft` is the charts' left edge
// inside Frame1: the design place, or further right when the scale fields left of the charts need
// more room for their numbers; the charts and the scroll bar then start there and end where they
// would have ended.
MainLayout mainLayout(double W, double H, double chartLeft = kChartLeft);

}  // namespace xylo

namespace xylo {

// The layout with an overview band `overviewHeight` pixels high above the upper chart and a strip
// `stripHeight` pixels high between the lower chart and the scroll bar. Where the window has the
// room, it is that much taller than the layout of `W` x `H` without them: everything from the
// upper chart down moves down by the overview, everything from the scroll bar down by both, and
// the frame grows by both, so the charts keep their size. A window lower than the minimum and the
// strips (one on a small screen) keeps its height instead, and the strips take their room from
// the charts, down to kMinChartHeightWithStrips each. `overviewTop` and `stripTop` are where the
// two go; with both heights 0 this is mainLayout(W, H, chartLeft).
struct StripLayout {
  MainLayout main;
  double overviewTop = 0;
  double stripTop = 0;
};
StripLayout mainLayoutWithStrips(double W, double H, double chartLeft, double overviewHeight,
                                 double stripHeight);
inline constexpr double kMinChartHeightWithStrips = 40;
// The window's least height with strips `extra` pixels high in all: the plain minimum while the
// charts can give the strips their room.
double minimumHeightWithStrips(double extra);

}  // namespace xylo
