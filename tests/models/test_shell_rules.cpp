// The toolkit-free rules of the shell: unique captions, the placement of a new window, and the
// settings a window reads and writes (the resize rule is in test_main_layout.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/settings_keys.h"
#include "models/shell_rules.h"
#include "models/window_settings.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::MapSettings;

// A caption nobody uses is kept as asked. A taken one gets the lowest number that is free, and a
// caption with a file path loses the path: "Xylotrace: /d/a.csv" becomes "Xylotrace 1".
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
    // In the restart case the list is 2, 1, plain. The plain name matches last and becomes 1, the
    // second scan meets 1 and moves to 2, and the third meets 2 and moves to 3. A single pass
    // would have stopped at 1, which is in use.
    EXPECT_EQ(uniqueCaption(c.asked, c.loaded), c.expected) << c.name;
  }
}

TEST(NewWindowGeometry, IsOffsetAndClampedToTheScreen) {
  // Screen 1280 x 960 pixels; the offset is 20 pixels (300 twips).
  const PixelRect free = newWindowGeometry({1000.0 / 15, 1000.0 / 15, 6500.0 / 15, 6500.0 / 15}, 1280, 960);
  EXPECT_DOUBLE_EQ(free.left, 1300.0 / 15);
  EXPECT_DOUBLE_EQ(free.top, 1300.0 / 15);
  EXPECT_DOUBLE_EQ(free.width, 6500.0 / 15);
  EXPECT_DOUBLE_EQ(free.height, 6500.0 / 15);
  // Near the bottom right corner: it would end at 800 + 20 + 533 > 1280 and 600 + 20 + 400 > 960.
  const PixelRect corner = newWindowGeometry({800, 600, 8000.0 / 15, 400}, 1280, 960);
  EXPECT_DOUBLE_EQ(corner.left, 820.0);
  EXPECT_DOUBLE_EQ(corner.top, 620.0);
  EXPECT_DOUBLE_EQ(corner.width, 1280.0 - 800 - 20);
  EXPECT_DOUBLE_EQ(corner.height, 960.0 - 600 - 20);
  // Exactly fitting keeps the size.
  EXPECT_DOUBLE_EQ(newWindowGeometry({0, 0, 1260, 940}, 1280, 960).width, 1260.0);
}

// The next window's place goes to the store in twips: from the window's whole pixels it is the
// text the twips rule (300 twips of offset, all in twips) always stored, clamped or not.
TEST(NewWindowGeometry, StoresTheTwipsItAlwaysStored) {
  auto twipsRule = [](double left, double top, double width, double height, double screenWidth,
                      double screenHeight) {
    return std::vector<double>{left + 300, top + 300,
                               width + left + 300 <= screenWidth ? width : screenWidth - left - 300,
                               height + top + 300 <= screenHeight ? height : screenHeight - top - 300};
  };
  const SettingId keys[] = {SettingId::MainLeft, SettingId::MainTop, SettingId::MainWidth,
                            SettingId::MainHeight};
  std::vector<std::string> differences;
  for (int left = -40; left <= 1400; left += 37) {
    for (int width : {444, 520, 777, 1259, 1260, 1261, 2000}) {
      for (const auto& [screenWidth, screenHeight] : {std::pair{1280, 960}, std::pair{1920, 1080}}) {
        const int top = left / 2;
        const int height = width * 3 / 4;
        MapSettings pixels;
        writeNewWindowGeometry(
            pixels, newWindowGeometry({double(left), double(top), double(width), double(height)}, screenWidth,
                                      screenHeight));
        MapSettings twips;
        const std::vector<double> t = twipsRule(left * 15.0, top * 15.0, width * 15.0, height * 15.0,
                                                screenWidth * 15.0, screenHeight * 15.0);
        for (int i = 0; i < 4; ++i) saveSettingNumber(twips, keys[i], t[size_t(i)]);
        if (pixels.values != twips.values) {
          differences.push_back(std::to_string(left) + " " + std::to_string(width) + " on " +
                                std::to_string(screenWidth));
        }
      }
    }
  }
  EXPECT_TRUE(differences.empty()) << differences.size() << " differ, the first: " << differences.front();
}

TEST(FitIntoArea, KeepsWhatFitsAndMovesOrShrinksTheRest) {
  const PixelRect area{0, 30, 640, 480};  // a 2x screen of 1280 x 1024 less a panel, in pixels
  struct Case {
    const char* name;
    PixelRect window, fitted;
  } cases[] = {
      {"inside: kept", {67, 67, 520, 400}, {67, 67, 520, 400}},
      {"past the bottom: moved up", {67, 67, 520, 444}, {67, 66, 520, 444}},
      {"past the right: moved left", {300, 40, 520, 300}, {120, 40, 520, 300}},
      {"larger than the area: shrunk to it", {67, 67, 1100, 700}, {0, 30, 640, 480}},
      {"above and left of it: moved in", {-50, 0, 200, 100}, {0, 30, 200, 100}},
  };
  for (const auto& c : cases) {
    const PixelRect r = fitIntoArea(c.window, area);
    EXPECT_EQ(r.left, c.fitted.left) << c.name;
    EXPECT_EQ(r.top, c.fitted.top) << c.name;
    EXPECT_EQ(r.width, c.fitted.width) << c.name;
    EXPECT_EQ(r.height, c.fitted.height) << c.name;
  }
  // A least size larger than the area is kept, from the area's corner.
  const PixelRect r = fitIntoArea({100, 100, 900, 900}, area, 700, 500);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.width, 700);
  EXPECT_EQ(r.height, 500);
}

TEST(OptionsNotApplied, CountsTheWindows) {
  // One window takes the singular "window"; 3 takes the plural.
  EXPECT_EQ(optionsNotAppliedText(1),
            "The new options were saved but could not be applied to 1 open window.");
  EXPECT_EQ(optionsNotAppliedText(3),
            "The new options were saved but could not be applied to 3 open windows.");
}

TEST(WindowSettings, EmptyStoreGivesTheDefaults) {
  MapSettings store;
  const WindowStartSettings s = readWindowSettings(store);
  EXPECT_EQ(s.zoomFactor, int16_t(1));
  // The stored twips in pixels.
  EXPECT_DOUBLE_EQ(s.geometry.left, 1000.0 / 15);
  EXPECT_DOUBLE_EQ(s.geometry.top, 1000.0 / 15);
  EXPECT_DOUBLE_EQ(s.geometry.width, 6500.0 / 15);
  EXPECT_DOUBLE_EQ(s.geometry.height, 6500.0 / 15);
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
  EXPECT_DOUBLE_EQ(readWindowSettings(store).geometry.left, 100.0);  // 1500 twips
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
  // A plain function picks the field and returns it as a double, so 16-bit, 32-bit, truth and
  // geometry fields fit in one table.
  double (*field)(const WindowStartSettings&);
  double expected;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Failures then print the case's name.
void PrintTo(const StoredNumberCase& c, std::ostream* os) {
  *os << c.name;
}

double dateOf(const WindowStartSettings& s) {
  return s.dateCol;
}
double blankOf(const WindowStartSettings& s) {
  return s.blank;
}
// A truth value becomes 1 or 0 to fit the table's number column.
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
  // Only the key under test is stored.
  store.values[c.key] = c.stored;
  // The comparison is exact. That is why the single-precision case expects 1500.3 rounded to float
  // and widened again: plain 1500.3 is a different double.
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
                      // The geometry is stored in twips and read in pixels.
                      StoredNumberCase{"GeometrySinglePrecision", "MainWidth", "1500.3", widthOf,
                                       double(float(1500.3)) / 15},
                      StoredNumberCase{"GeometryWord", "MainWidth", "wide", widthOf, 6500.0 / 15}),
    [](const ::testing::TestParamInfo<StoredNumberCase>& info) { return info.param.name; });

TEST(WindowSettings, ClosingWritesItsKeys) {
  MapSettings store;
  Workspace ds;
  ds.refText = "1.5";
  ds.highBox = false;
  ds.dateCol = 3;
  ds.timeCol = 5;
  ds.zoomFactor = 2;
  writeClosingSettings(store, ds, PixelRect{80, 60, 520, 440});
  EXPECT_EQ(store.values["Ref"], "1.5");
  EXPECT_EQ(store.values["High"], "0");
  EXPECT_EQ(store.values["Date"], "3");
  EXPECT_EQ(store.values["Time"], "5");
  EXPECT_EQ(store.values["ZoomFactor"], "2");
  // The pixels stored as twips, as saved settings have them.
  EXPECT_EQ(store.values["MainLeft"], "1200");
  EXPECT_EQ(store.values["MainTop"], "900");
  EXPECT_EQ(store.values["MainWidth"], "7800");
  EXPECT_EQ(store.values["MainHeight"], "6600");
  // Minimised: the geometry stays as it was stored.
  MapSettings minimised;
  writeClosingSettings(minimised, ds, std::nullopt);
  EXPECT_EQ(minimised.values.count("MainLeft"), 0u);
  EXPECT_EQ(minimised.values["Ref"], "1.5");
}

}  // namespace
}  // namespace xylo
