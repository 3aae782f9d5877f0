/*
 * Computes the main window's positions from its size. The plain layout clamps the size, splits the
 * height left over between two equal charts and hangs the labels and boxes on them. The variant
 * with strips takes their heights off, runs the plain layout, and then adds them back and moves
 * the parts below each band down.
 */
#include "models/main_layout.h"

namespace xylo {

MainLayout mainLayout(double W, double H, double chartLeft) {
  MainLayout m;
  if (W < kMinMainWidth) W = kMinMainWidth;
  if (H < kMinMainHeight) H = kMinMainHeight;
  m.width = W;
  m.height = H;
  m.frameWidth = W - 100;
  m.frameHeight = H - 2800;

  m.chartLeft = chartLeft < kChartLeft ? kChartLeft : chartLeft;
  // The width shrinks by what the left edge moved, so the right edge stays at W - 160.
  m.chartWidth = W - 1000 - (m.chartLeft - kChartLeft);
  // At the minimum height of 6650 this is 1345, which puts the lower chart at 840 + 1345 + 10 =
  // 2195.
  const double h = (H - 3940) / 2 - 10;
  m.chartHeight = h;
  m.chartTop[0] = kUpperChartTop;
  m.chartTop[1] = m.chartTop[0] + h + 10;

  m.maxLabelTop[0] = kUpperChartTop;
  m.minLabelTop[0] = m.chartTop[0] + h - kLimitFieldHeight;
  m.scaleBoxTop[0] = m.chartTop[0] + (h - kCheckHeight) / 2;

  m.maxLabelTop[1] = m.chartTop[1];
  const double shift = m.maxLabelTop[1] - m.maxLabelTop[0];
  m.minLabelTop[1] = m.minLabelTop[0] + shift;
  // The reference check takes the centred place that scaleBox has beside the upper chart; the
  // lower scaleBox and refBox go 220 above and below it.
  m.refCheckTop = m.scaleBoxTop[0] + shift;
  m.scaleBoxTop[1] = m.refCheckTop - 220;
  m.refBoxTop = m.refCheckTop + 220;

  m.scrollWidth = m.chartWidth;
  m.scrollTop = m.chartTop[1] + h;

  m.readoutRow[0] = kFrameTop + m.frameHeight + 50;
  m.readoutRow[1] = m.readoutRow[0] + 280;
  m.readoutRow[2] = m.readoutRow[1] + 280;
  return m;
}

}  // namespace xylo

namespace xylo {

StripLayout mainLayoutWithStrips(double W, double H, double chartLeft, double overviewHeight,
                                 double stripHeight) {
  const double extra = overviewHeight + stripHeight;
  StripLayout s;
  MainLayout& m = s.main;
  // The minimum applies to the height without the bands. With H 7000 and bands of 500 and 300, the
  // 6200 left is raised to 6650, and the final height is 7450.
  m = mainLayout(W, H - extra, chartLeft);
  m.height += extra;
  m.frameHeight += extra;
  // Read before the loop moves the charts, so the overview takes the upper chart's old place;
  // stripTop is read after it.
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

}  // namespace xylo
