#include "models/main_layout.h"

#include <algorithm>

namespace xylo {

// Sizes a window edge keeps, and steps between controls (the design's twips over 15).
constexpr double kFrameSideRoom = 100.0 / 15;    // the window's width beside Frame1
constexpr double kFrameRoomBelow = 2800.0 / 15;  // the window's height outside Frame1
constexpr double kChartSideRoom = 1000.0 / 15;   // the window's width beside the charts
constexpr double kChartGap = 10.0 / 15;          // between the two charts
constexpr double kCheckStep = 220.0 / 15;        // Ref to its field below, and to the lower Auto above
constexpr double kReadoutGap = 50.0 / 15;        // Frame1 to the first readout row
constexpr double kReadoutStep = 280.0 / 15;      // one readout row to the next
// The window's height outside the two charts: 3940 twips and the 2 x 10 of the design's
// (H - 3940) / 2 - 10, taken together so that 264 is exact and an odd H gives each chart exactly a
// half pixel, which rounds as the twips always did.
constexpr double kRoomOutsideCharts = 3960.0 / 15;

namespace {

// The layout of a window W wide (at least the minimum) whose charts share H less the room outside
// them, H taken as it is.
MainLayout layoutOf(double W, double H, double chartLeft);

}  // namespace

MainLayout mainLayout(double W, double H, double chartLeft) {
  if (H < kMinMainHeight) H = kMinMainHeight;
  return layoutOf(W, H, chartLeft);
}

namespace {

MainLayout layoutOf(double W, double H, double chartLeft) {
  MainLayout m;
  if (W < kMinMainWidth) W = kMinMainWidth;
  m.width = W;
  m.height = H;
  m.frameWidth = W - kFrameSideRoom;
  m.frameHeight = H - kFrameRoomBelow;

  m.chartLeft = chartLeft < kChartLeft ? kChartLeft : chartLeft;
  m.chartWidth = W - kChartSideRoom - (m.chartLeft - kChartLeft);
  const double h = (H - kRoomOutsideCharts) / 2;
  m.chartHeight = h;
  m.chartTop[0] = kUpperChartTop;
  m.chartTop[1] = m.chartTop[0] + h + kChartGap;

  m.maxLabelTop[0] = kUpperChartTop;
  m.minLabelTop[0] = m.chartTop[0] + h - kLimitFieldHeight;
  m.scaleBoxTop[0] = m.chartTop[0] + (h - kCheckHeight) / 2;

  m.maxLabelTop[1] = m.chartTop[1];
  const double shift = m.maxLabelTop[1] - m.maxLabelTop[0];
  m.minLabelTop[1] = m.minLabelTop[0] + shift;
  m.refCheckTop = m.scaleBoxTop[0] + shift;
  // refCheckTop - kCheckStep, but from exact terms: refCheckTop carries the inexact 10 / 15 of the
  // chart gap, while 220 - 10 twips are exactly 14 pixels, so the quarter or half pixel this top
  // can fall on stays exact and rounds as the twips did.
  m.scaleBoxTop[1] = m.scaleBoxTop[0] + h - (220.0 - 10) / 15;
  m.refBoxTop = m.refCheckTop + kCheckStep;

  m.scrollWidth = m.chartWidth;
  m.scrollTop = m.chartTop[1] + h;

  m.readoutRow[0] = kFrameTop + m.frameHeight + kReadoutGap;
  m.readoutRow[1] = m.readoutRow[0] + kReadoutStep;
  m.readoutRow[2] = m.readoutRow[1] + kReadoutStep;
  return m;
}

}  // namespace

}  // namespace xylo

namespace xylo {

StripLayout mainLayoutWithStrips(double W, double H, double chartLeft, double overviewHeight,
                                 double stripHeight) {
  const double extra = overviewHeight + stripHeight;
  StripLayout s;
  MainLayout& m = s.main;
  // A window too low for the strips beside charts of the minimum's size keeps its height (never
  // below its least one) and lays the charts out lower by the strips.
  const double window = std::max(H, minimumHeightWithStrips(extra));
  m = layoutOf(W, window - extra, chartLeft);
  m.height += extra;
  m.frameHeight += extra;
  s.overviewTop = m.chartTop[0];
  for (int i = 0; i < 2; ++i) {
    m.chartTop[i] += overviewHeight;
    m.maxLabelTop[i] += overviewHeight;
    m.minLabelTop[i] += overviewHeight;
    m.scaleBoxTop[i] += overviewHeight;
  }
  m.refCheckTop += overviewHeight;
  m.refBoxTop += overviewHeight;
  s.stripTop = m.chartTop[1] + m.chartHeight;
  m.scrollTop += extra;
  for (double& row : m.readoutRow) row += extra;
  return s;
}

double minimumHeightWithStrips(double extra) {
  const double chartsAtMinimum = kMinMainHeight - kRoomOutsideCharts;
  return kMinMainHeight + std::max(0.0, extra - (chartsAtMinimum - 2 * kMinChartHeightWithStrips));
}

}  // namespace xylo
