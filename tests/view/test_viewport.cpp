// Row/pixel and value/pixel mappings, the scroll range, zoom and the vertical scale.

#include <gtest/gtest.h>

#include "view/chart.h"
#include "view/viewport.h"
#include "view_test_support.h"

namespace xylo {
namespace {

using testing::FakeViewHost;
using testing::makeData;
using testing::ViewFixture;

// Fills two columns whose value at each row is the row number. makeData also sets the pane to 600
// x 110 and the zoom to 1, so a test has to set its own width and zoom after this call; set before
// it, they would be lost.
void rowsOf(Workspace& ds, int32_t lines) {
  makeData(ds, 2, lines, [](int, int32_t r) { return double(r); });
}

TEST(HorizontalMapping, RowsAndPixels) {
  struct Case {
    int32_t first;
    int zoom;
    float x;
    int32_t row;  // rounded(first + x / zoom), halves to even
  } cases[] = {
      {0, 1, 0, 0},      {0, 1, 10.4f, 10}, {0, 1, 10.5f, 10},
      {0, 1, 11.5f, 12}, {100, 2, 5, 102},  // 102.5 -> 102
      {100, 2, 7, 104},                     // 103.5 -> 104
      {100, 8, 12, 102},                    // 101.5 -> 102
      {100, 8, 4, 100},                     // 100.5 -> 100
  };
  for (const auto& c : cases) {
    Workspace ds;
    rowsOf(ds, 1000);
    ds.zoomFactor = int16_t(c.zoom);
    ds.scroll.max = 999;
    ds.scroll.value = c.first;
    EXPECT_EQ(rowAtX(ds, c.x), c.row) << c.first << " zoom " << c.zoom << " x " << c.x;
    // The way back needs no rounding: a row ten to the right of the first one lies 10 * zoom
    // pixels from the left edge, 80 at zoom 8.
    EXPECT_FLOAT_EQ(xOfRow(ds, c.first + 10), float(10 * c.zoom));
  }
}

// The pointer row is limited to 0..lines - 1: 49.4 rounds to 49 by itself, while -3 and 590 are
// pulled to the ends 0 and 49. rowAtX has no such limit, so its result needs a check before it can
// index a row.
TEST(HorizontalMapping, PointerRowStaysInsideTheRows) {
  Workspace ds;
  rowsOf(ds, 50);
  EXPECT_EQ(pointerRow(ds, -3), 0);
  EXPECT_EQ(pointerRow(ds, 49.4f), 49);
  EXPECT_EQ(pointerRow(ds, 590), 49);
  EXPECT_EQ(rowAtX(ds, 590), 590);  // the unlimited form
}

// The result is first + width / zoom, halves to even, then limited to lines - 1. First row 399 at
// zoom 1 gives 399 + 600 = 999, just the last of 1000 rows.
TEST(HorizontalMapping, LastVisibleRow) {
  struct Case {
    int32_t lines, first;
    int width, zoom;
    int32_t last;
  } cases[] = {
      {1000, 0, 600, 1, 600},    // a partly visible row at the right edge counts
      {1000, 399, 600, 1, 999},  // 999 >= 999
      {1000, 0, 601, 2, 300},    // 300.5 -> 300
      {1000, 0, 603, 2, 302},    // 301.5 -> 302
      {100, 0, 600, 1, 99},      // shorter than a screen
      {1000, 500, 600, 1, 999},  // 1100 lies beyond the data
  };
  for (const auto& c : cases) {
    Workspace ds;
    rowsOf(ds, c.lines);
    ds.paneWidth = c.width;
    ds.zoomFactor = int16_t(c.zoom);
    // Set directly, without scrollset, so that a case can hold a position past the scroll range:
    // 500, where Max would be 399.
    ds.scroll.value = c.first;
    EXPECT_EQ(lastVisibleRow(ds), c.last) << c.lines << " " << c.first << " " << c.width << " " << c.zoom;
  }
}

// Both ends come out as row 99, so a loop from the first to the last visible row reads one
// existing row instead of running past the 100 rows.
TEST(HorizontalMapping, ScrollPositionBeyondAShorterTableIsLimited) {
  Workspace ds;
  rowsOf(ds, 100);
  ds.scroll.value = 5000;  // left over from a longer file
  EXPECT_EQ(firstVisibleRow(ds), 99);
  EXPECT_EQ(lastVisibleRow(ds), 99);
}

// Max is lines - 1 - width / zoom, halves to even and not below 0. The large step is width / zoom
// and the small one a tenth of that, at least 1. For 1000 rows, width 600 and zoom 2 this gives
// 999 - 300 = 699, 300 and 30. When all rows fit the pane, Max is 0 and both steps are 1.
TEST(ScrollRange, WorkedNumbers) {
  struct Case {
    int32_t lines;
    int width, zoom;
    int32_t max, large, small;
  } cases[] = {
      {1000, 600, 1, 399, 600, 60},
      {1000, 600, 2, 699, 300, 30},
      {1000, 600, 4, 849, 150, 15},
      {600, 600, 1, 0, 1, 1},              // all rows fit exactly
      {500, 600, 1, 0, 1, 1},              // shorter than one screen
      {300, 600, 2, 0, 1, 1},              // 2 * 300 = 600 fits
      {1000, 601, 2, 698, 300, 30},        // 698.5 -> 698, 300.5 -> 300
      {1000, 250, 2, 874, 125, 12},        // 12.5 -> 12
      {1000, 350, 2, 824, 175, 18},        // 824.0; 17.5 -> 18
      {1000, 8, 2, 995, 4, 1},             // fewer than 5 rows in view: step 1, not 0
      {1000, 7999, 8, 0, 1000, 100},       // Max would round to -1
      {1000000, 600, 1, 999399, 600, 60},  // a million rows scroll over their whole length
      {1000000, 2000, 1, 997999, 2000, 200},
  };
  for (const auto& c : cases) {
    ViewFixture f;
    rowsOf(f.ds, c.lines);
    f.ds.paneWidth = c.width;
    f.ds.zoomFactor = int16_t(c.zoom);
    scrollset(f.ctx);
    EXPECT_EQ(f.ds.scroll.max, c.max) << c.lines << " " << c.width << " " << c.zoom;
    EXPECT_EQ(f.ds.scroll.largeChange, c.large) << c.lines << " " << c.width << " " << c.zoom;
    EXPECT_EQ(f.ds.scroll.smallChange, c.small) << c.lines << " " << c.width << " " << c.zoom;
    EXPECT_EQ(f.ds.scroll.min, 0);
  }
}

// At the end of the range the last row is in view: 999399 + 600 = 999999. setScrollValue returns
// whether the position moved, so a target that is limited to the present position gives false.
TEST(ScrollRange, MillionRowsScrollToTheirLastRow) {
  ViewFixture f;
  rowsOf(f.ds, 1000000);
  scrollset(f.ctx);
  EXPECT_TRUE(setScrollValue(f.ctx, 999399));
  EXPECT_EQ(firstVisibleRow(f.ds), 999399);
  EXPECT_EQ(lastVisibleRow(f.ds), 999999);
  EXPECT_FALSE(setScrollValue(f.ctx, 2000000));  // limited to Max, where it already is
}

TEST(ScrollRange, PositionKeptUnlessBeyondTheNewMax) {
  ViewFixture f;
  rowsOf(f.ds, 1000);
  f.ds.scroll.value = 100;
  scrollset(f.ctx);
  EXPECT_EQ(f.ds.scroll.value, 100);
  // Only the range is reported, as the position 100 still fits and did not change.
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"range"}));

  f.ds.scroll.value = 500;
  scrollset(f.ctx);
  EXPECT_EQ(f.ds.scroll.value, 399);
  // The range is reported before the position that was moved to fit it.
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"range", "scroll 399"}));

  // Everything fits: back to 0.
  f.ds.paneWidth = 1000;
  // 1000 rows at one pixel each fit a pane 1000 wide, so Max becomes 0 and the position follows
  // it.
  scrollset(f.ctx);
  EXPECT_EQ(f.ds.scroll.value, 0);
}

// With a picked row, scrollset replaces the position by pickRow minus half a screen of rows,
// limited to 0..Max. Half a screen shrinks with the zoom: at zoom 2 the pane holds 600 / 2 = 300
// rows, so row 500 gives 500 - 150 = 350.
TEST(ScrollRange, AutomaticModeCentresThePickedPoint) {
  struct Case {
    int zoom;
    int32_t pickRow, value;
  } cases[] = {
      {1, 500, 200},                 // 500 - 300
      {1, 950, 399},                 // 650 is beyond Max
      {1, 300, 0},                   // half a screen is not below the point
      {1, 200, 0},   {2, 500, 350},  // 500 - 150
      {1, -1, 123},                  // nothing picked: the position stays
  };
  for (const auto& c : cases) {
    ViewFixture f;
    rowsOf(f.ds, 1000);
    f.ds.automaticMode = true;
    f.ds.zoomFactor = int16_t(c.zoom);
    f.ds.pickRow = c.pickRow;
    // A start value that no other case expects, so a position that was kept can be told from one
    // that was computed.
    f.ds.scroll.value = 123;
    scrollset(f.ctx);
    EXPECT_EQ(f.ds.scroll.value, c.value) << c.zoom << " " << c.pickRow;
  }
}

// The steps run on one fixture, each starting from the zoom the one before left. The factor
// doubles or halves while the level counts the doublings, and the two menu digits (in, out) turn 0
// at the ends, factor 8 and factor 1.
TEST(Zoom, InAndOutWithMenusAndLevels) {
  ViewFixture f;
  rowsOf(f.ds, 1000);
  struct Step {
    bool in;
    int factor, level;
    std::string menus;
  } steps[] = {
      {true, 2, 1, "zoom 1 1"},  {true, 4, 2, "zoom 1 1"},  {true, 8, 3, "zoom 0 1"},
      {false, 4, 2, "zoom 1 1"}, {false, 2, 1, "zoom 1 1"}, {false, 1, 0, "zoom 1 0"},
  };
  for (const auto& s : steps) {
    s.in ? mnuViewZoomIn_Click(f.ctx) : mnuViewZoomOut_Click(f.ctx);
    EXPECT_EQ(f.ds.zoomFactor, s.factor);
    EXPECT_EQ(f.ds.zoomLevel, s.level);
    const auto calls = f.host.take();
    // Menus, range and two redraws make at least four calls. The test must stop here when there
    // are fewer, because the lines below index from the end of the list.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), s.menus);
    // Both panes redrawn, clearing, after the new range.
    EXPECT_EQ(calls[calls.size() - 2], "redraw 0 1");
    EXPECT_EQ(calls.back(), "redraw 1 1");
  }
}

TEST(Zoom, KeepsTheLeftEdgeAndClampsToTheNewMax) {
  ViewFixture f;
  rowsOf(f.ds, 1000);
  scrollset(f.ctx);
  f.ds.scroll.value = 300;
  mnuViewZoomIn_Click(f.ctx);  // Max 699
  EXPECT_EQ(f.ds.scroll.value, 300);
  mnuViewZoomOut_Click(f.ctx);  // Max 399
  EXPECT_EQ(f.ds.scroll.value, 300);
  // 699 is the last position at zoom 2. Factor and position are set by hand because the zoom went
  // back to 1 above; zooming out then has to pull the position down to the smaller Max of 399.
  f.ds.scroll.value = 699;
  f.ds.zoomFactor = 2;
  mnuViewZoomOut_Click(f.ctx);
  EXPECT_EQ(f.ds.scroll.value, 399);
}

// The pen is one wider than the zoom level: factor 8 is level 3 and gives 4. It has to be the
// first primitive, so that it applies to what is drawn after it.
TEST(Zoom, PenWidthFollowsTheFactor) {
  for (auto [factor, pen] : {std::pair{1, 1.0f}, {2, 2.0f}, {4, 3.0f}, {8, 4.0f}}) {
    Workspace ds;
    rowsOf(ds, 1000);
    // Comes after rowsOf, which sets the factor back to 1.
    setZoomFactor(ds, factor);  // as restored at window start
    DrawList out;
    redraw(ds, 0, true, NumberLocale::english(), out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], Primitive::penWidth(pen)) << factor;
  }
}

// A stored factor falls to the largest of 1, 2, 4 and 8 that is not above it, and to 1 when it is
// below 1: 3 gives 2, 5 gives 4, 16 gives 8, -4 gives 1.
TEST(Zoom, StoredFactorsAreMadeUsable) {
  for (auto [stored, factor] :
       {std::pair{1, 1}, {2, 2}, {4, 4}, {8, 8}, {0, 1}, {-4, 1}, {3, 2}, {5, 4}, {16, 8}}) {
    EXPECT_EQ(validZoomFactor(stored), factor) << stored;
  }
  EXPECT_EQ(zoomLevelFor(8), 3);
}

TEST(Zoom, MenusDisabledWithoutData) {
  Workspace ds;
  EXPECT_FALSE(zoomInEnabled(ds));
  EXPECT_FALSE(zoomOutEnabled(ds));
}

// The scale of pane 0 over rows 0..2 with values `v` and H = 110.
VerticalScale scaleOf(Workspace& ds, const std::vector<double>& v,
                      const NumberLocale& loc = NumberLocale::english()) {
  // Puts the values in column 0, which pane 0 shows, and sets the pane height to 110. It leaves
  // ds.blank alone, so a test can choose its blank number before the call.
  testing::makeReadings(ds, v);
  return fitVerticalScale(ds, ds, 0, 0, int32_t(v.size()) - 1, loc);
}

// Y grows downwards. The range of 2 is widened by a tenth, which leaves a margin at both edges:
// the value 4 lies 2 * 50 = 100 pixels above the value 2, at 104.5 - 100 = 4.5.
TEST(VerticalScale, AutomaticFitFindsFourDecimalLimits) {
  Workspace ds;
  const auto s = scaleOf(ds, {2, 4, 3});
  ASSERT_TRUE(s.autoTexts);
  EXPECT_EQ(s.autoTexts->minText, "2.0000");
  EXPECT_EQ(s.autoTexts->maxText, "4.0000");
  EXPECT_EQ(ds.pane[0].minText, "Min");  // the caller stores them
  ASSERT_TRUE(s.usable);
  EXPECT_DOUBLE_EQ(s.yScale, 50.0);         // 110 / (2 * 1.1)
  EXPECT_FLOAT_EQ(yOfValue(s, 2), 104.5f);  // lo at 95 % of the height
  EXPECT_FLOAT_EQ(yOfValue(s, 4), 4.5f);    // hi at 0.95 H - H / 1.1
}

// A blank number that was counted would become a limit itself: 99999 the upper one, -9999 the
// lower one. With no reading left, both limits come out as 0.
TEST(VerticalScale, BlanksAreLeftOut) {
  struct Case {
    int32_t blank;
    std::vector<double> values;
    std::string lo, hi;
  } cases[] = {
      {99999, {99999, 3, 7}, "3.0000", "7.0000"},  // first row blank
      {99999, {3, 99999, 7}, "3.0000", "7.0000"},
      {-9999, {-9999, 3, 7}, "3.0000", "7.0000"},  // a negative blank number
      {-9999, {-2, -9999, -5}, "-5.0000", "-2.0000"},
      {99999, {99999, 99999, 99999}, "0", "0"},  // nothing usable in view
      {-9999, {-9999, -9999, -9999}, "0", "0"},
  };
  for (const auto& c : cases) {
    Workspace ds;
    ds.blank = c.blank;
    const auto s = scaleOf(ds, c.values);
    ASSERT_TRUE(s.autoTexts);
    EXPECT_EQ(s.autoTexts->minText, c.lo);
    EXPECT_EQ(s.autoTexts->maxText, c.hi);
  }
}

// The height is divided by hi - lo, so a scale is usable only with lo below hi. A flat range still
// returns its texts, here 5.0000.
TEST(VerticalScale, EmptyOrFlatRangeIsNotUsable) {
  Workspace a, b;
  EXPECT_FALSE(scaleOf(a, {99999, 99999}).usable);
  const auto flat = scaleOf(b, {5, 5, 5});
  EXPECT_FALSE(flat.usable);
  ASSERT_TRUE(flat.autoTexts);
  EXPECT_EQ(flat.autoTexts->minText, "5.0000");
}

TEST(VerticalScale, RowsOutsideTheTableKeepTheFieldsAsTheyAre) {
  Workspace ds;
  testing::makeReadings(ds, {1, 2, 3});
  ds.pane[0].minText = "0";
  ds.pane[0].maxText = "10";
  // In turn: first after last, a start before row 0, and an end one past the three rows. No limits
  // are fitted from the rows then, although the pane is still in automatic mode.
  for (auto [first, last] : {std::pair{2, 1}, {-1, 2}, {0, 3}}) {
    const auto s = fitVerticalScale(ds, ds, 0, first, last, NumberLocale::english());
    EXPECT_FALSE(s.autoTexts) << first << ".." << last;
    EXPECT_TRUE(s.usable) << first << ".." << last;  // read from the fields
    EXPECT_DOUBLE_EQ(s.hi, 10);
  }
}

// The limits carry group signs when written as text, so reading them must accept those signs:
// 1,850.2500 has to come back as 1850.25. The German form swaps the two signs, and -12.000,5000 is
// -12000.5.
TEST(VerticalScale, ThousandsAreGroupedAndReadBack) {
  Workspace ds;
  auto s = scaleOf(ds, {1000, 1850.25});
  ASSERT_TRUE(s.autoTexts);
  EXPECT_EQ(s.autoTexts->maxText, "1,850.2500");
  EXPECT_DOUBLE_EQ(s.hi, 1850.25);
  EXPECT_DOUBLE_EQ(s.lo, 1000);

  Workspace de;
  s = scaleOf(de, {-12000.5, 1850}, NumberLocale::german());
  ASSERT_TRUE(s.autoTexts);
  EXPECT_EQ(s.autoTexts->minText, "-12.000,5000");
  EXPECT_EQ(s.autoTexts->maxText, "1.850,0000");
  EXPECT_DOUBLE_EQ(s.lo, -12000.5);
}

// Both texts must be complete numbers with lo below hi. Group signs and spaces around the number
// are accepted.
TEST(VerticalScale, TypedLimits) {
  struct Case {
    std::string lo, hi;
    bool usable;
  } cases[] = {
      {"0", "10", true}, {"1,000", "2,000.5", true}, {"-", "10", false},  // half-typed
      {"", "10", false}, {"0", "1e", false},         {"10", "0", false},  // reversed
      {"3", "3", false}, {" 2 ", " 4", true},
  };
  for (const auto& c : cases) {
    Workspace ds;
    testing::makeReadings(ds, {1, 2, 3});
    // Turns fitting off, so the readings 1 to 3 have no say in the limits.
    ds.pane[0].scaleAuto = false;
    ds.pane[0].minText = c.lo;
    ds.pane[0].maxText = c.hi;
    const auto s = fitVerticalScale(ds, ds, 0, 0, 2, NumberLocale::english());
    EXPECT_EQ(s.usable, c.usable) << "'" << c.lo << "' '" << c.hi << "'";
    EXPECT_FALSE(s.autoTexts);  // a manual scale keeps what was typed
    EXPECT_EQ(ds.pane[0].minText, c.lo);
  }
}

// Y is yBase - value * yScale, limited to 64000 either way. -6389 gives 100 + 63890 = 63990, which
// is kept; -6391 gives 64010, which is cut to 64000.
TEST(VerticalScale, YIsClampedTo64000) {
  VerticalScale s;
  s.usable = true;
  s.yScale = 10;
  s.yBase = 100;
  EXPECT_FLOAT_EQ(yOfValue(s, 1e9), -64000.0f);
  EXPECT_FLOAT_EQ(yOfValue(s, -1e9), 64000.0f);
  EXPECT_FLOAT_EQ(yOfValue(s, -6389), 63990.0f);
  EXPECT_FLOAT_EQ(yOfValue(s, -6391), 64000.0f);
}

// The readings 0 and 10 give a scale of 110 / 11 = 10 pixels per unit with lo at 104.5. A text
// that is no number, or an unchecked box, gives no line.
TEST(ReferenceLine, OnlyStrictlyInsideTheLimits) {
  struct Case {
    bool check;
    std::string text;
    bool drawn;
    float y;
  } cases[] = {
      {true, "5", true, 54.5f},  // 110 - 5 * 10 - 5.5
      {true, "0", false, 0},     // equal to lo
      {true, "10", false, 0},    // equal to hi
      {true, "0.5", true, 99.5f}, {false, "5", false, 0}, {true, "abc", false, 0}, {true, "-", false, 0},
  };
  for (const auto& c : cases) {
    Workspace ds;
    const auto s = scaleOf(ds, {0, 10});
    ds.refCheck = c.check;
    ds.refText = c.text;
    const auto y = referenceLineY(ds, s, NumberLocale::english());
    EXPECT_EQ(y.has_value(), c.drawn) << c.text;
    // A wrong has_value is already reported above; the test on y keeps the lines below from
    // reading an empty optional.
    if (y && c.drawn) {
      EXPECT_FLOAT_EQ(*y, c.y) << c.text;
      // The line must lie where the curve would show the same value, so both have to use one
      // mapping.
      EXPECT_FLOAT_EQ(*y, yOfValue(s, *parseLocaleNumber(c.text, NumberLocale::english())));
    }
  }
}

// Typing switches only the pane's own automatic mode off and reports its scale fields without a
// redraw. The redraw comes with the key release, and only when the text reads as a number, so a
// half-typed "-" leaves the chart as it was.
TEST(ScaleFields, TypingUnchecksAutoAndRedrawsOnlyOnNumbers) {
  ViewFixture f;
  rowsOf(f.ds, 100);
  limitFieldTyped(f.ctx, 1);
  EXPECT_FALSE(f.ds.pane[1].scaleAuto);
  EXPECT_TRUE(f.ds.pane[0].scaleAuto);
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"scale 1"}));
  for (auto [text, redraws] :
       {std::pair{"-", false}, {"-5", true}, {"-5.", true}, {"1,2", true}, {"x", false}}) {
    f.ds.pane[1].minText = text;
    limitFieldKeyReleased(f.ctx, 1, false);
    EXPECT_EQ(f.host.take(), redraws ? std::vector<std::string>{"redraw 1 1"} : std::vector<std::string>{})
        << text;
  }
  autoScaleClicked(f.ctx, 1);  // still unchecked: nothing
  EXPECT_TRUE(f.host.take().empty());
  f.ds.pane[1].scaleAuto = true;
  autoScaleClicked(f.ctx, 1);
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"redraw 1 1"}));
}

// Pane 1 is redrawn first, then the focus is set, then pane 0 is redrawn. With pane 0 disabled
// both the focus call and its redraw drop out.
TEST(ScrollHandlers, ChangeRedrawsLowerThenFocusesAndRedrawsUpper) {
  ViewFixture f;
  rowsOf(f.ds, 100);
  scrollBarChanged(f.ctx);
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"redraw 1 1", "focus", "redraw 0 1"}));
  f.ds.pane[0].enabled = false;
  scrollBarChanged(f.ctx);
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"redraw 1 1"}));
  // Pane 0 is still disabled here, so only the lower pane is redrawn after the reference box is
  // enabled.
  referenceLineClicked(f.ctx);
  EXPECT_EQ(f.host.take(), (std::vector<std::string>{"ref 1", "redraw 1 1"}));
}

// The row is first + rounded(x / zoom), limited to the table. At or left of selAnchor it becomes
// selStart, otherwise selEnd, and the other end is not touched.
TEST(ExtendSelection, MovesOneEndAndStaysInsideTheRows) {
  struct Case {
    int32_t first;
    int zoom;
    float x;
    int32_t selStart, selEnd;
  } cases[] = {
      {0, 1, 5, 5, 20},     // left of the anchor 10: selStart
      {0, 1, 15, 0, 15},    // right of it: selEnd; the other end stays
      {0, 1, -40, 0, 20},   // never negative
      {0, 1, 5000, 0, 99},  // never beyond the last row
      {50, 2, 5, 0, 52},    // 50 + rounded(2.5) = 52, where the pointer row would be 52 (52.5)
      {50, 2, 7, 0, 54},    // 50 + rounded(3.5) = 54
      {0, 1, 10, 10, 20},   // on the anchor: selStart
  };
  for (const auto& c : cases) {
    ViewFixture f;
    rowsOf(f.ds, 100);
    f.ds.zoomFactor = int16_t(c.zoom);
    f.ds.scroll.max = 99;
    f.ds.scroll.value = c.first;
    f.ds.selAnchor = 10;
    f.ds.selStart = 0;
    f.ds.selEnd = 20;
    ExtendSelection(f.ctx, c.x);
    EXPECT_EQ(f.ds.selStart, c.selStart) << c.first << " " << c.x;
    EXPECT_EQ(f.ds.selEnd, c.selEnd) << c.first << " " << c.x;
  }
}

// The two ways of rounding part only when the first row is odd and x / zoom ends in a half. From
// an even start they agree: 100 + 2 = 102, and 102.5 also gives 102.
TEST(ExtendSelection, OddStartAtZoomTwoRoundsBeforeAdding) {
  // first 101, x 5: ExtendSelection gives 101 + rounded(2.5) = 103, the pointer row rounded(103.5) = 104.
  ViewFixture f;
  rowsOf(f.ds, 1000);
  f.ds.zoomFactor = 2;
  f.ds.scroll.max = 999;
  f.ds.scroll.value = 101;
  // The selection starts as the single row 90, so row 103 lies right of the anchor and moves
  // selEnd.
  f.ds.selAnchor = f.ds.selStart = f.ds.selEnd = 90;
  ExtendSelection(f.ctx, 5);
  EXPECT_EQ(f.ds.selEnd, 103);
  EXPECT_EQ(rowAtX(f.ds, 5), 104);
}

}  // namespace
}  // namespace xylo
