// The resize rule of the main window in pixels, and the same rule as the design wrote it in twips
// (15 to a pixel): every control lands on the same whole pixel either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "models/main_layout.h"

namespace xylo {
namespace {

TEST(MainLayout, AtTheMinimum) {
  const MainLayout m = mainLayout(520, 6650.0 / 15);
  EXPECT_DOUBLE_EQ(m.chartHeight, 1345.0 / 15);  // (6650 - 3940) / 2 - 10 twips
  EXPECT_DOUBLE_EQ(m.frameWidth, 7700.0 / 15);
  EXPECT_DOUBLE_EQ(m.frameHeight, 3850.0 / 15);
  EXPECT_DOUBLE_EQ(m.chartWidth, 6800.0 / 15);
  EXPECT_DOUBLE_EQ(m.chartTop[1], (840.0 + 1345 + 10) / 15);
  EXPECT_DOUBLE_EQ(m.readoutRow[0], (960.0 + 3850 + 50) / 15);
  EXPECT_DOUBLE_EQ(m.readoutRow[2], (960.0 + 3850 + 50 + 560) / 15);
  EXPECT_DOUBLE_EQ(m.minLabelTop[0], (840.0 + 1345 - 285) / 15);
  EXPECT_DOUBLE_EQ(m.scaleBoxTop[0], (840.0 + (1345 - 255) / 2.0) / 15);
  EXPECT_DOUBLE_EQ(m.maxLabelTop[1], m.chartTop[1]);
  EXPECT_DOUBLE_EQ(m.refCheckTop, m.scaleBoxTop[0] + (m.chartTop[1] - 840.0 / 15));
  EXPECT_DOUBLE_EQ(m.scaleBoxTop[1], m.refCheckTop - 220.0 / 15);
  EXPECT_DOUBLE_EQ(m.refBoxTop, m.refCheckTop + 220.0 / 15);
  EXPECT_DOUBLE_EQ(m.scrollTop, m.chartTop[1] + 1345.0 / 15);
  EXPECT_DOUBLE_EQ(m.scrollWidth, m.chartWidth);
}

TEST(MainLayout, WiderScaleFieldsMoveTheChartsLeftEdgeOnly) {
  const MainLayout design = mainLayout(600, 8000.0 / 15);
  const MainLayout wider = mainLayout(600, 8000.0 / 15, 56 + 30);
  EXPECT_EQ(wider.chartLeft, 86);
  EXPECT_EQ(wider.chartWidth, design.chartWidth - 30);  // the right edge stays
  EXPECT_EQ(wider.scrollWidth, wider.chartWidth);
  EXPECT_EQ(wider.chartHeight, design.chartHeight);
  EXPECT_EQ(wider.readoutRow[2], design.readoutRow[2]);
  EXPECT_EQ(mainLayout(600, 8000.0 / 15, 500.0 / 15).chartLeft, 56);  // never left of the design place
}

TEST(MainLayout, SnapsToTheMinimumAndGrowsTheCharts) {
  const MainLayout small = mainLayout(200, 2000.0 / 15);
  EXPECT_DOUBLE_EQ(small.width, 520.0);
  EXPECT_DOUBLE_EQ(small.height, 6650.0 / 15);
  // Two more twips of height give each chart one more.
  EXPECT_DOUBLE_EQ(mainLayout(600, 6652.0 / 15).chartHeight, 1346.0 / 15);
  EXPECT_DOUBLE_EQ(mainLayout(600, 6652.0 / 15).chartWidth, 8000.0 / 15);
}

TEST(MainLayout, StripsMakeTheWindowTallerAndKeepTheCharts) {
  const MainLayout plain = mainLayout(600, 8000.0 / 15);
  // 40 pixels of overview and 24 of time axis on a window that much taller.
  const StripLayout s = mainLayoutWithStrips(600, 8000.0 / 15 + 64, 56, 40, 24);
  EXPECT_DOUBLE_EQ(s.main.height, 8960.0 / 15);
  EXPECT_DOUBLE_EQ(s.main.chartHeight, plain.chartHeight);
  EXPECT_DOUBLE_EQ(s.main.frameHeight, plain.frameHeight + 64);
  EXPECT_DOUBLE_EQ(s.overviewTop, 56.0);
  EXPECT_DOUBLE_EQ(s.main.chartTop[0], 56.0 + 40);
  EXPECT_DOUBLE_EQ(s.main.chartTop[1], plain.chartTop[1] + 40);
  EXPECT_DOUBLE_EQ(s.main.minLabelTop[1], plain.minLabelTop[1] + 40);
  EXPECT_DOUBLE_EQ(s.main.refBoxTop, plain.refBoxTop + 40);
  EXPECT_DOUBLE_EQ(s.stripTop, s.main.chartTop[1] + s.main.chartHeight);
  EXPECT_DOUBLE_EQ(s.main.scrollTop, s.stripTop + 24);
  EXPECT_DOUBLE_EQ(s.main.readoutRow[0], plain.readoutRow[0] + 64);
  // At the minimum size the strips take their room from the charts: the window stays at its
  // minimum, the charts lower by half the strips each, the readouts where they were.
  const MainLayout least = mainLayout(200, 2000.0 / 15);
  const StripLayout low = mainLayoutWithStrips(200, 2000.0 / 15, 56, 40, 24);
  EXPECT_DOUBLE_EQ(low.main.height, 6650.0 / 15);
  EXPECT_DOUBLE_EQ(low.main.frameHeight, least.frameHeight);
  EXPECT_DOUBLE_EQ(low.main.chartHeight, least.chartHeight - 32);
  EXPECT_DOUBLE_EQ(low.main.chartTop[0], 56.0 + 40);
  EXPECT_DOUBLE_EQ(low.stripTop, low.main.chartTop[1] + low.main.chartHeight);
  EXPECT_DOUBLE_EQ(low.main.scrollTop, low.stripTop + 24);
  EXPECT_DOUBLE_EQ(low.main.scrollTop, least.scrollTop);
  EXPECT_DOUBLE_EQ(low.main.readoutRow[2], least.readoutRow[2]);
  // A window between the two: the charts give up only what the window lacks.
  const StripLayout between = mainLayoutWithStrips(600, 6650.0 / 15 + 30, 56, 40, 24);
  EXPECT_DOUBLE_EQ(between.main.height, 6650.0 / 15 + 30);
  EXPECT_DOUBLE_EQ(between.main.chartHeight, least.chartHeight - 17);
  // The charts give up no more than down to their least height; then the window's minimum grows.
  EXPECT_DOUBLE_EQ(minimumHeightWithStrips(64), 6650.0 / 15);
  const double room = 6650.0 / 15 - 3960.0 / 15 - 2 * kMinChartHeightWithStrips;
  EXPECT_DOUBLE_EQ(minimumHeightWithStrips(room + 10), 6650.0 / 15 + 10);
  EXPECT_DOUBLE_EQ(mainLayoutWithStrips(200, 0, 56, room + 10, 0).main.chartHeight,
                   kMinChartHeightWithStrips);
}

TEST(MainLayout, WithoutStripsIsThePlainLayout) {
  const MainLayout plain = mainLayout(600, 8000.0 / 15);
  const MainLayout none = mainLayoutWithStrips(600, 8000.0 / 15, 56, 0, 0).main;
  EXPECT_EQ(none.height, plain.height);
  EXPECT_EQ(none.frameHeight, plain.frameHeight);
  EXPECT_EQ(none.chartTop[1], plain.chartTop[1]);
  EXPECT_EQ(none.scrollTop, plain.scrollTop);
  EXPECT_EQ(none.readoutRow[2], plain.readoutRow[2]);
}

// The rule as the design wrote it, in twips, with the window's pixels times 15 going in: what the
// window computed before its layout was in pixels. Strips on a window lower than the minimum and
// them take their room from the charts, down to 600 twips each.
StripLayout twipsLayout(double W, double H, double chartLeft, double overviewHeight, double stripHeight) {
  const double extra = overviewHeight + stripHeight;
  const double least = 6650 + std::max(0.0, extra - (6650 - 3960 - 2 * 600));
  if (H < least) H = least;
  H -= extra;
  StripLayout s;
  MainLayout& m = s.main;
  if (W < 7800) W = 7800;
  m.width = W;
  m.height = H;
  m.frameWidth = W - 100;
  m.frameHeight = H - 2800;
  m.chartLeft = chartLeft < 840 ? 840 : chartLeft;
  m.chartWidth = W - 1000 - (m.chartLeft - 840);
  const double h = (H - 3940) / 2 - 10;
  m.chartHeight = h;
  m.chartTop[0] = 840;
  m.chartTop[1] = m.chartTop[0] + h + 10;
  m.maxLabelTop[0] = 840;
  m.minLabelTop[0] = m.chartTop[0] + h - 285;
  m.scaleBoxTop[0] = m.chartTop[0] + (h - 255) / 2;
  m.maxLabelTop[1] = m.chartTop[1];
  const double shift = m.maxLabelTop[1] - m.maxLabelTop[0];
  m.minLabelTop[1] = m.minLabelTop[0] + shift;
  m.refCheckTop = m.scaleBoxTop[0] + shift;
  m.scaleBoxTop[1] = m.refCheckTop - 220;
  m.refBoxTop = m.refCheckTop + 220;
  m.scrollWidth = m.chartWidth;
  m.scrollTop = m.chartTop[1] + h;
  m.readoutRow[0] = 960 + m.frameHeight + 50;
  m.readoutRow[1] = m.readoutRow[0] + 280;
  m.readoutRow[2] = m.readoutRow[1] + 280;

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

struct LayoutValue {
  const char* name;
  double (*of)(const StripLayout&);
};
const LayoutValue kLayoutValues[] = {
    {"width", [](const StripLayout& s) { return s.main.width; }},
    {"height", [](const StripLayout& s) { return s.main.height; }},
    {"frameWidth", [](const StripLayout& s) { return s.main.frameWidth; }},
    {"frameHeight", [](const StripLayout& s) { return s.main.frameHeight; }},
    {"chartLeft", [](const StripLayout& s) { return s.main.chartLeft; }},
    {"chartWidth", [](const StripLayout& s) { return s.main.chartWidth; }},
    {"chartHeight", [](const StripLayout& s) { return s.main.chartHeight; }},
    {"chartTop[0]", [](const StripLayout& s) { return s.main.chartTop[0]; }},
    {"chartTop[1]", [](const StripLayout& s) { return s.main.chartTop[1]; }},
    {"maxLabelTop[0]", [](const StripLayout& s) { return s.main.maxLabelTop[0]; }},
    {"maxLabelTop[1]", [](const StripLayout& s) { return s.main.maxLabelTop[1]; }},
    {"minLabelTop[0]", [](const StripLayout& s) { return s.main.minLabelTop[0]; }},
    {"minLabelTop[1]", [](const StripLayout& s) { return s.main.minLabelTop[1]; }},
    {"scaleBoxTop[0]", [](const StripLayout& s) { return s.main.scaleBoxTop[0]; }},
    {"scaleBoxTop[1]", [](const StripLayout& s) { return s.main.scaleBoxTop[1]; }},
    {"refCheckTop", [](const StripLayout& s) { return s.main.refCheckTop; }},
    {"refBoxTop", [](const StripLayout& s) { return s.main.refBoxTop; }},
    {"scrollTop", [](const StripLayout& s) { return s.main.scrollTop; }},
    {"scrollWidth", [](const StripLayout& s) { return s.main.scrollWidth; }},
    {"readoutRow[0]", [](const StripLayout& s) { return s.main.readoutRow[0]; }},
    {"readoutRow[1]", [](const StripLayout& s) { return s.main.readoutRow[1]; }},
    {"readoutRow[2]", [](const StripLayout& s) { return s.main.readoutRow[2]; }},
    {"overviewTop", [](const StripLayout& s) { return s.overviewTop; }},
    {"stripTop", [](const StripLayout& s) { return s.stripTop; }},
};

// Window sizes from far below the minimum to a large screen, with the charts' left edge at the
// design place or moved by wider scale fields, and every choice of strips (the window's own
// heights): each value rounds to the same whole pixel as the twips did, halves to even. Odd
// heights put the chart height and some tops on exact half pixels, so the rounding of those ties
// is checked too.
TEST(MainLayout, RoundsToTheSamePixelsAsTheTwipsRule) {
  struct Strips {
    int overview, strip;
  } const strips[] = {{0, 0}, {40, 0}, {0, 24}, {40, 24}};
  const int chartLefts[] = {56, 57, 63, 71};
  std::vector<std::string> differences;
  int ties = 0;
  for (int height = 0; height <= 1600; ++height) {
    for (int width : {0, 519, 520, 521, 640 + height % 7, 1280 + height / 3}) {
      for (int chartLeft : chartLefts) {
        for (const Strips& st : strips) {
          const StripLayout pixels = mainLayoutWithStrips(width, height, chartLeft, st.overview, st.strip);
          const StripLayout twips =
              twipsLayout(width * 15.0, height * 15.0, chartLeft * 15.0, st.overview * 15.0, st.strip * 15.0);
          for (const LayoutValue& v : kLayoutValues) {
            const double legacy = v.of(twips) / 15;
            if (legacy - std::floor(legacy) == 0.5) ++ties;
            // The window's snap back to the minimum compares the layout with its own size.
            const bool snapsNow = pixels.main.width > width || pixels.main.height > height;
            const bool snapped = twips.main.width > width * 15.0 || twips.main.height > height * 15.0;
            if (wholePixels(v.of(pixels)) != roundToInt32(legacy) || snapsNow != snapped) {
              differences.push_back(std::string(v.name) + " of " + std::to_string(width) + " x " +
                                    std::to_string(height) + ", chart left " + std::to_string(chartLeft) +
                                    ", strips " + std::to_string(st.overview) + "+" +
                                    std::to_string(st.strip));
            }
          }
        }
      }
    }
  }
  EXPECT_GT(ties, 0);
  EXPECT_TRUE(differences.empty()) << differences.size() << " differ, the first: " << differences.front();
}

// The least window size as the toolkit takes it: whole pixels, rounded up.
TEST(MainLayout, LeastSizeInWholePixels) {
  EXPECT_EQ(int(std::ceil(kMinMainWidth)), 520);   // 7800 twips
  EXPECT_EQ(int(std::ceil(kMinMainHeight)), 444);  // 6650 twips
}

}  // namespace
}  // namespace xylo
