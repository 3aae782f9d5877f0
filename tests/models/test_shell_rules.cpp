// The toolkit-free rules of the shell: unique captions, the placement of a new window, the resize
// rule of the main window, and the settings a window reads and writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/main_layout.h"
#include "models/shell_rules.h"
#include "models/window_settings.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::MapSettings;

TEST(UniqueCaption, IsTheFirstFreeNumber) {
  struct Case {
    const char* name;
    std::string asked;
    std::vector<std::string> loaded;
    std::string expected;
  } cases[] = {
      {"first window", "Xylotrace", {""}, "Xylotrace"},
      {"second empty window", "Xylotrace", {"Xylotrace", ""}, "Xylotrace 1"},
      {"numbers in use are skipped", "Xylotrace", {"Xylotrace", "Xylotrace 1", "Xylotrace 2"}, "Xylotrace 3"},
      // The scan restarts after every match, so a gap found before a later taken number is no help.
      {"restart finds later numbers",
       "Xylotrace",
       {"Xylotrace 2", "Xylotrace 1", "Xylotrace"},
       "Xylotrace 3"},
      {"a file shown elsewhere", "Xylotrace: /d/a.csv", {"Xylotrace: /d/a.csv", "Xylotrace"}, "Xylotrace 1"},
      {"another file", "Xylotrace: /d/b.csv", {"Xylotrace: /d/a.csv"}, "Xylotrace: /d/b.csv"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uniqueCaption(c.asked, c.loaded), c.expected) << c.name;
  }
}

TEST(NewWindowGeometry, IsOffsetAndClampedToTheScreen) {
  // Screen 19200 x 14400 twips (1280 x 960 pixels).
  const TwipsRect free = newWindowGeometry({1000, 1000, 6500, 6500}, 19200, 14400);
  EXPECT_DOUBLE_EQ(free.left, 1300.0);
  EXPECT_DOUBLE_EQ(free.top, 1300.0);
  EXPECT_DOUBLE_EQ(free.width, 6500.0);
  EXPECT_DOUBLE_EQ(free.height, 6500.0);
  // Near the bottom right corner: it would end at 12000 + 300 + 8000 > 19200 and 9000 + 300 + 6000 > 14400.
  const TwipsRect corner = newWindowGeometry({12000, 9000, 8000, 6000}, 19200, 14400);
  EXPECT_DOUBLE_EQ(corner.left, 12300.0);
  EXPECT_DOUBLE_EQ(corner.top, 9300.0);
  EXPECT_DOUBLE_EQ(corner.width, 19200.0 - 12000 - 300);
  EXPECT_DOUBLE_EQ(corner.height, 14400.0 - 9000 - 300);
  // Exactly fitting keeps the size.
  EXPECT_DOUBLE_EQ(newWindowGeometry({0, 0, 18900, 14100}, 19200, 14400).width, 18900.0);
}

TEST(FitIntoArea, KeepsWhatFitsAndMovesOrShrinksTheRest) {
  const TwipsRect area{0, 30, 640, 480};  // a 2x screen of 1280 x 1024 less a panel, in pixels
  struct Case {
    const char* name;
    TwipsRect window, fitted;
  } cases[] = {
      {"inside: kept", {67, 67, 520, 400}, {67, 67, 520, 400}},
      {"past the bottom: moved up", {67, 67, 520, 444}, {67, 66, 520, 444}},
      {"past the right: moved left", {300, 40, 520, 300}, {120, 40, 520, 300}},
      {"larger than the area: shrunk to it", {67, 67, 1100, 700}, {0, 30, 640, 480}},
      {"above and left of it: moved in", {-50, 0, 200, 100}, {0, 30, 200, 100}},
  };
  for (const auto& c : cases) {
    const TwipsRect r = fitIntoArea(c.window, area);
    EXPECT_EQ(r.left, c.fitted.left) << c.name;
    EXPECT_EQ(r.top, c.fitted.top) << c.name;
    EXPECT_EQ(r.width, c.fitted.width) << c.name;
    EXPECT_EQ(r.height, c.fitted.height) << c.name;
  }
  // A least size larger than the area is kept, from the area's corner.
  const TwipsRect r = fitIntoArea({100, 100, 900, 900}, area, 700, 500);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.width, 700);
  EXPECT_EQ(r.height, 500);
}

TEST(OptionsNotApplied, CountsTheWindows) {
  EXPECT_EQ(optionsNotAppliedText(1),
            "The new options were saved but could not be applied to 1 open window.");
  EXPECT_EQ(optionsNotAppliedText(3),
            "The new options were saved but could not be applied to 3 open windows.");
}

TEST(MainLayout, AtTheMinimum) {
  const MainLayout m = mainLayout(7800, 6650);
  EXPECT_DOUBLE_EQ(m.chartHeight, 1345.0);  // (6650 - 3940) / 2 - 10
  EXPECT_DOUBLE_EQ(m.frameWidth, 7700.0);
  EXPECT_DOUBLE_EQ(m.frameHeight, 3850.0);
  EXPECT_DOUBLE_EQ(m.chartWidth, 6800.0);
  EXPECT_DOUBLE_EQ(m.chartTop[1], 840.0 + 1345 + 10);
  EXPECT_DOUBLE_EQ(m.readoutRow[0], 960.0 + 3850 + 50);
  EXPECT_DOUBLE_EQ(m.readoutRow[2], 960.0 + 3850 + 50 + 560);
  EXPECT_DOUBLE_EQ(m.minLabelTop[0], 840.0 + 1345 - 285);
  EXPECT_DOUBLE_EQ(m.scaleBoxTop[0], 840.0 + (1345 - 255) / 2);
  EXPECT_DOUBLE_EQ(m.maxLabelTop[1], m.chartTop[1]);
  EXPECT_DOUBLE_EQ(m.refCheckTop, m.scaleBoxTop[0] + (m.chartTop[1] - 840));
  EXPECT_DOUBLE_EQ(m.scaleBoxTop[1], m.refCheckTop - 220);
  EXPECT_DOUBLE_EQ(m.refBoxTop, m.refCheckTop + 220);
  EXPECT_DOUBLE_EQ(m.scrollTop, m.chartTop[1] + 1345);
  EXPECT_DOUBLE_EQ(m.scrollWidth, m.chartWidth);
}

TEST(MainLayout, WiderScaleFieldsMoveTheChartsLeftEdgeOnly) {
  const MainLayout design = mainLayout(9000, 8000);
  const MainLayout wider = mainLayout(9000, 8000, 840 + 450);
  EXPECT_EQ(wider.chartLeft, 1290);
  EXPECT_EQ(wider.chartWidth, design.chartWidth - 450);  // the right edge stays
  EXPECT_EQ(wider.scrollWidth, wider.chartWidth);
  EXPECT_EQ(wider.chartHeight, design.chartHeight);
  EXPECT_EQ(wider.readoutRow[2], design.readoutRow[2]);
  EXPECT_EQ(mainLayout(9000, 8000, 500).chartLeft, 840);  // never left of the design place
}

TEST(MainLayout, SnapsToTheMinimumAndGrowsTheCharts) {
  const MainLayout small = mainLayout(3000, 2000);
  EXPECT_DOUBLE_EQ(small.width, 7800.0);
  EXPECT_DOUBLE_EQ(small.height, 6650.0);
  // Two more twips of height give each chart one more.
  EXPECT_DOUBLE_EQ(mainLayout(9000, 6652).chartHeight, 1346.0);
  EXPECT_DOUBLE_EQ(mainLayout(9000, 6652).chartWidth, 8000.0);
}

TEST(WindowSettings, EmptyStoreGivesTheDefaults) {
  MapSettings store;
  const WindowStartSettings s = readWindowSettings(store);
  EXPECT_EQ(s.zoomFactor, int16_t(1));
  EXPECT_DOUBLE_EQ(s.geometry.left, 1000.0);
  EXPECT_DOUBLE_EQ(s.geometry.top, 1000.0);
  EXPECT_DOUBLE_EQ(s.geometry.width, 6500.0);
  EXPECT_DOUBLE_EQ(s.geometry.height, 6500.0);
  EXPECT_EQ(s.dateCol, int16_t(1));
  EXPECT_EQ(s.timeCol, int16_t(2));
  EXPECT_EQ(s.equation, "119*((B/X)-1)^1.23");
  EXPECT_EQ(s.blank, 99999);
  EXPECT_EQ(s.ref, "0");
  EXPECT_TRUE(s.high);
  EXPECT_FALSE(s.zero);
}

TEST(WindowSettings, StoredValuesAreRead) {
  MapSettings store;
  store.values = {{"ZoomFactor", "4"}, {"MainLeft", "1500"}, {"Date", "3"},
                  {"Time", "4"},       {"Equation", "X*2"},  {"Blank", "-9999"},
                  {"Ref", "0.5"},      {"High", "0"},        {"Zero", "1"}};
  Workspace ds;
  applyWindowSettings(ds, readWindowSettings(store));
  EXPECT_EQ(ds.zoomFactor, int16_t(4));
  EXPECT_EQ(ds.zoomLevel, int16_t(2));  // a 3-pixel pen from the start
  EXPECT_EQ(ds.dateCol, int16_t(3));
  EXPECT_EQ(ds.timeCol, int16_t(4));
  EXPECT_EQ(ds.equation, "X*2");
  EXPECT_EQ(ds.blank, -9999);
  EXPECT_EQ(ds.refText, "0.5");
  EXPECT_FALSE(ds.highBox);
  EXPECT_TRUE(ds.zeroOut);
  EXPECT_DOUBLE_EQ(readWindowSettings(store).geometry.left, 1500.0);
}

TEST(WindowSettings, UnreadableValuesGiveTheDefault) {
  MapSettings store;
  store.values = {{"Blank", "none"}, {"Date", "x"}, {"ZoomFactor", "3"}};
  Workspace ds;
  applyWindowSettings(ds, readWindowSettings(store));
  EXPECT_EQ(ds.blank, 99999);
  EXPECT_EQ(ds.dateCol, int16_t(1));
  EXPECT_TRUE(ds.zoomFactor == 1 || ds.zoomFactor == 2 || ds.zoomFactor == 4 || ds.zoomFactor == 8)
      << ds.zoomFactor;
}

// Number keys: the C form or the English one, integers rounded with halves to even, and anything
// that is not a finite number of the field's range read as the default.
struct StoredNumberCase {
  const char* name;
  const char* key;
  const char* stored;
  double (*field)(const WindowStartSettings&);
  double expected;
};
void PrintTo(const StoredNumberCase& c, std::ostream* os) {
  *os << c.name;
}

double dateOf(const WindowStartSettings& s) {
  return s.dateCol;
}
double blankOf(const WindowStartSettings& s) {
  return s.blank;
}
double highOf(const WindowStartSettings& s) {
  return s.high ? 1 : 0;
}
double zoomOf(const WindowStartSettings& s) {
  return s.zoomFactor;
}
double widthOf(const WindowStartSettings& s) {
  return s.geometry.width;
}

class WindowNumberSetting : public ::testing::TestWithParam<StoredNumberCase> {};

TEST_P(WindowNumberSetting, ReadsAsItAlwaysHas) {
  const StoredNumberCase& c = GetParam();
  MapSettings store;
  store.values[c.key] = c.stored;
  EXPECT_EQ(c.field(readWindowSettings(store)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WindowNumberSetting,
    ::testing::Values(StoredNumberCase{"DateHalfDown", "Date", "2.5", dateOf, 2},
                      StoredNumberCase{"DateHalfUp", "Date", "3.5", dateOf, 4},
                      StoredNumberCase{"DateBlanksAround", "Date", " 3 ", dateOf, 3},
                      StoredNumberCase{"DateGrouped", "Date", "1,000", dateOf, 1000},
                      StoredNumberCase{"DateTrailingText", "Date", "3x", dateOf, 1},
                      StoredNumberCase{"DateBeyond16Bits", "Date", "40000", dateOf, 1},
                      StoredNumberCase{"BlankExponent", "Blank", "-1e3", blankOf, -1000},
                      StoredNumberCase{"BlankBeyond32Bits", "Blank", "1e10", blankOf, 99999},
                      StoredNumberCase{"HighFractionRoundsToZero", "High", "0.4", highOf, 0},
                      StoredNumberCase{"HighMinusOne", "High", "-1", highOf, 1},
                      // "High" is read as a number only, so a truth word gives the default.
                      StoredNumberCase{"HighWord", "High", "False", highOf, 1},
                      StoredNumberCase{"ZoomTwo", "ZoomFactor", "2", zoomOf, 2},
                      StoredNumberCase{"GeometrySinglePrecision", "MainWidth", "1500.3", widthOf,
                                       double(float(1500.3))},
                      StoredNumberCase{"GeometryWord", "MainWidth", "wide", widthOf, 6500}),
    [](const ::testing::TestParamInfo<StoredNumberCase>& info) { return info.param.name; });

TEST(WindowSettings, ClosingWritesItsKeys) {
  MapSettings store;
  Workspace ds;
  ds.refText = "1.5";
  ds.highBox = false;
  ds.dateCol = 3;
  ds.timeCol = 5;
  ds.zoomFactor = 2;
  writeClosingSettings(store, ds, TwipsRect{1200, 900, 8000, 7000});
  EXPECT_EQ(store.values["Ref"], "1.5");
  EXPECT_EQ(store.values["High"], "0");
  EXPECT_EQ(store.values["Date"], "3");
  EXPECT_EQ(store.values["Time"], "5");
  EXPECT_EQ(store.values["ZoomFactor"], "2");
  EXPECT_EQ(store.values["MainLeft"], "1200");
  EXPECT_EQ(store.values["MainHeight"], "7000");
  // Minimised: the geometry stays as it was stored.
  MapSettings minimised;
  writeClosingSettings(minimised, ds, std::nullopt);
  EXPECT_EQ(minimised.values.count("MainLeft"), 0u);
  EXPECT_EQ(minimised.values["Ref"], "1.5");
}

TEST(MainLayout, StripsMakeTheWindowTallerAndKeepTheCharts) {
  const MainLayout plain = mainLayout(9000, 8000);
  // 600 twips of overview and 360 of time axis on a window that much taller.
  const StripLayout s = mainLayoutWithStrips(9000, 8000 + 960, 840, 600, 360);
  EXPECT_DOUBLE_EQ(s.main.height, 8960.0);
  EXPECT_DOUBLE_EQ(s.main.chartHeight, plain.chartHeight);
  EXPECT_DOUBLE_EQ(s.main.frameHeight, plain.frameHeight + 960);
  EXPECT_DOUBLE_EQ(s.overviewTop, 840.0);
  EXPECT_DOUBLE_EQ(s.main.chartTop[0], 840.0 + 600);
  EXPECT_DOUBLE_EQ(s.main.chartTop[1], plain.chartTop[1] + 600);
  EXPECT_DOUBLE_EQ(s.main.minLabelTop[1], plain.minLabelTop[1] + 600);
  EXPECT_DOUBLE_EQ(s.main.refBoxTop, plain.refBoxTop + 600);
  EXPECT_DOUBLE_EQ(s.stripTop, s.main.chartTop[1] + s.main.chartHeight);
  EXPECT_DOUBLE_EQ(s.main.scrollTop, s.stripTop + 360);
  EXPECT_DOUBLE_EQ(s.main.readoutRow[0], plain.readoutRow[0] + 960);
  // At the minimum size the window's minimum grows by the strips.
  EXPECT_DOUBLE_EQ(mainLayoutWithStrips(3000, 2000, 840, 600, 360).main.height, 6650.0 + 960);
}

TEST(MainLayout, WithoutStripsIsThePlainLayout) {
  const MainLayout plain = mainLayout(9000, 8000);
  const MainLayout none = mainLayoutWithStrips(9000, 8000, 840, 0, 0).main;
  EXPECT_EQ(none.height, plain.height);
  EXPECT_EQ(none.frameHeight, plain.frameHeight);
  EXPECT_EQ(none.chartTop[1], plain.chartTop[1]);
  EXPECT_EQ(none.scrollTop, plain.scrollTop);
  EXPECT_EQ(none.readoutRow[2], plain.readoutRow[2]);
}

}  // namespace
}  // namespace xylo
