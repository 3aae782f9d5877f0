// Pointer modes, presses, moves, releases, double-clicks, the key table, skip and Select All.

#include <gtest/gtest.h>

#include "view/interaction.h"
#include "view/viewport.h"
#include "view_test_support.h"

namespace xylo {
namespace {

using Calls = std::vector<std::string>;

// 1000 rows of readings 1 + (r mod 10) / 10 in column 0, W 600, zoom 1, scroll range set.
struct Pointer : testing::ViewTest {
  void SetUp() override {
    testing::makeData(ds, 3, 1000, [](int c, int32_t r) { return c == 0 ? 1 + (r % 10) / 10.0 : double(r); });
    scrollset(f.ctx);
    f.host.take();
  }
  void press(float x, int button = kLeftButton, int shift = 0) {
    chartPaneMouseDown(f.ctx, 0, button, shift, x, 50);
  }
  void moveTo(float x, int buttons = 0) { chartPaneMouseMove(f.ctx, 0, buttons, 0, x, 50); }
  void release(float x) { chartPaneMouseUp(f.ctx, 0, kLeftButton, 0, x, 50); }
  void key(int code) { chartPaneKeyDown(f.ctx, 0, code, 0); }
  void select(int32_t a, int32_t b) {
    ds.selStart = a;
    ds.selEnd = b;
  }
  double base(int32_t r) const { return ds.at(kBaseline, 0, r); }
  // Automatic mode with column 0 as sensor 0 and points at the given rows.
  void automaticPoints(std::initializer_list<int32_t> points) { testing::makeSensorPoints(ds, points); }
};

TEST_F(Pointer, ModeCycleWithPointersAndStatus) {
  mnuToolsMode_Click(f.ctx);
  EXPECT_TRUE(ds.lineMode);
  EXPECT_FALSE(ds.Sloppy);
  EXPECT_EQ(f.host.take(), (Calls{"pointer NorthSouth", "status 1 Mode: one-click baseline"}));
  mnuToolsMode_Click(f.ctx);
  EXPECT_TRUE(ds.Sloppy);
  EXPECT_EQ(f.host.take(), (Calls{"redraw 0 0", "status 1 Mode: sloppy one-click"}));
  mnuToolsMode_Click(f.ctx);
  EXPECT_FALSE(ds.lineMode);
  EXPECT_FALSE(ds.Sloppy);
  EXPECT_EQ(f.host.take(), (Calls{"pointer Crosshair", "status 1 Mode: traditional, edit data"}));
  ds.automaticMode = true;  // frozen
  key(kKeyM);
  EXPECT_FALSE(ds.lineMode);
}

// An open whose labels dialog switched to sloppy one-click (OK without the automatic detection)
// goes back to the mode from before: the status text, the Mode cycle and the clicks agree.
TEST_F(Pointer, OpenKeepsTheModeThatTheClicksFollow) {
  ds.lineMode = ds.Sloppy = true;  // the labels dialog's OK
  ds.lineMode = false;             // the open restores the mode from before
  showPointerMode(f.ctx);
  EXPECT_EQ(f.host.take(), (Calls{"pointer Crosshair", "status 1 Mode: select data"}));
  EXPECT_EQ(modeButtonToolTip(ds), "Mode Change (Mode: select data)");

  mnuToolsMode_Click(f.ctx);
  EXPECT_EQ(f.host.only("status"), (Calls{"status 1 Mode: one-click baseline"}));
  EXPECT_EQ(modeButtonToolTip(ds), "Mode Change (Mode: one-click baseline)");
  ds.highBox = false;
  ds.at(kUnconverted, 0, 299) = 0.5;  // a lower reading next to the pointer row
  moveTo(300);
  press(300);
  EXPECT_EQ(ds.selAnchor, 300);  // no snapping in the plain one-click mode
  f.host.take();
  mnuToolsMode_Click(f.ctx);
  EXPECT_EQ(f.host.only("status"), (Calls{"status 1 Mode: sloppy one-click"}));
  f.host.take();
  mnuToolsMode_Click(f.ctx);
  EXPECT_EQ(f.host.only("status"), (Calls{"status 1 Mode: traditional, edit data"}));
}

TEST_F(Pointer, SettledModes) {
  // One-click, sloppy and the automatic mode (the series').
  struct Modes {
    bool lineMode, sloppy, automaticMode;
  };
  const auto workspaceIn = [](const Modes& m) {
    Workspace w;
    w.lineMode = m.lineMode;
    w.Sloppy = m.sloppy;
    w.automaticMode = m.automaticMode;
    return w;
  };
  struct Case {
    Modes before, after;
  } cases[] = {
      {{false, true, false}, {false, false, false}},  // sloppy without one-click: select
      {{true, true, false}, {true, true, false}},
      {{true, false, false}, {true, false, false}},
      {{true, true, true}, {false, false, true}},  // automatic mode: select
  };
  for (const auto& c : cases) {
    Workspace m = workspaceIn(c.before);
    settlePointerMode(m);
    EXPECT_EQ(m.lineMode, c.after.lineMode);
    EXPECT_EQ(m.Sloppy, c.after.sloppy);
    EXPECT_EQ(m.automaticMode, c.after.automaticMode);
  }
  EXPECT_EQ(modeButtonToolTip(workspaceIn({false, false, true})), "Mode Change (automatic baseline)");
}

TEST_F(Pointer, OneClickChainInBothDirections) {
  ds.lineMode = true;
  ds.at(kUnconverted, 0, 10) = 2;
  ds.at(kUnconverted, 0, 20) = 4;
  ds.at(kUnconverted, 0, 5) = 7;
  press(10);
  EXPECT_TRUE(ds.chainOn);
  EXPECT_EQ(ds.selAnchor, 10);
  EXPECT_EQ(f.host.take(), (Calls{"pointer FourWay", "readouts"}));
  EXPECT_EQ(base(15), 0);  // nothing converted yet

  press(20);  // right of the previous point
  EXPECT_EQ(ds.selStart, 10);
  EXPECT_EQ(ds.selEnd, 20);
  EXPECT_EQ(ds.selAnchor, 20);
  EXPECT_NEAR(base(15), 3.0, 1e-12);  // halfway from 2 to 4
  EXPECT_EQ(f.host.only("redraw"), (Calls{"redraw 0 0", "redraw 1 0"}));

  press(5);  // left of it: rows 5..20 from the new click to the previous one
  EXPECT_EQ(ds.selStart, 5);
  EXPECT_EQ(ds.selEnd, 20);
  EXPECT_EQ(ds.selAnchor, 5);
  EXPECT_NEAR(base(10), 6.0, 1e-12);  // a third of the way from 7 at row 5 to 4 at row 20
  EXPECT_TRUE(ds.chainOn);

  key(kKeyEscape);  // Break: the chain ends, the pointer is the double arrow again
  EXPECT_FALSE(ds.chainOn);
  EXPECT_EQ(f.host.only("pointer").back(), "pointer NorthSouth");
}

TEST_F(Pointer, OneClickNeverConvertsAParameterColumn) {
  ds.lineMode = true;
  ds.rolesLoaded = true;
  ds.doNotConvert = {1, 0, 0};
  press(10);
  press(20);
  EXPECT_EQ(f.messages.beeps, 1);
  EXPECT_EQ(base(15), 0);
  EXPECT_EQ(ds.selAnchor, 20);
}

TEST_F(Pointer, SloppySnapping) {
  struct Case {
    std::vector<double> around;  // readings of rows 7..13, the pointer at row 10
    bool high;
    int32_t snap;
  } cases[] = {
      {{5, 3, 4, 3, 6, 7, 8}, false, 10},     // the pointer row holds the low: it stays
      {{5, 3, 4, 4, 3, 7, 8}, false, 8},      // the lower-numbered of the two 3s
      {{5, 3, 4, 3, 6, 7, 8}, true, 13},      // baseline high: the highest
      {{5, 3, 4, 3, 6, 99999, 8}, true, 12},  // blank readings are not left out
  };
  ds.lineMode = ds.Sloppy = true;
  for (const auto& c : cases) {
    for (int i = 0; i < 7; ++i) ds.at(kUnconverted, 0, 7 + i) = c.around[std::size_t(i)];
    ds.highBox = c.high;
    f.host.take();
    moveTo(10);
    EXPECT_EQ(ds.snapRow, c.snap);
    const auto tips = f.host.only("tip ");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], "tip " + formatFixed4(c.around[std::size_t(c.snap - 7)], NumberLocale::english()));
    EXPECT_EQ(f.host.only("redraw"), (Calls{"redraw 0 0"}));
  }
  // The press takes the snapped row.
  press(10);
  EXPECT_EQ(ds.selAnchor, 12);
}

TEST_F(Pointer, SnappingNearTheEndsStaysInsideTheRows) {
  ds.lineMode = ds.Sloppy = true;
  ds.highBox = false;
  moveTo(-50);
  EXPECT_EQ(ds.snapRow, 0);  // reading 1.0 at row 0 is the lowest of rows 0..3
  ds.scroll.value = ds.scroll.max;
  moveTo(900);
  EXPECT_GE(ds.snapRow, 996);
  EXPECT_LE(ds.snapRow, 999);
}

TEST_F(Pointer, TooltipAndReadoutsOfTheOneClickMode) {
  ds.lineMode = true;
  moveTo(13);
  EXPECT_EQ(f.ctx.readouts.inLabel, "1.3000");
  EXPECT_EQ(f.host.only("tip "), (Calls{"tip 1.3000"}));
  ds.viewMode = kConverted;
  f.host.take();
  moveTo(13);
  EXPECT_EQ(f.host.only("tip"), (Calls{"tip "}));
}

TEST_F(Pointer, PressStartsAndShiftExtendsTheSelection) {
  press(50);
  EXPECT_EQ(ds.selAnchor, 50);
  EXPECT_EQ(ds.selStart, 50);
  EXPECT_EQ(ds.selEnd, 50);
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 1", "redraw 1 0"}));
  EXPECT_EQ(f.progress.eventCalls, 1);
  press(60, kLeftButton, kShiftKey);  // right of the anchor: selEnd only
  EXPECT_EQ(ds.selStart, 50);
  EXPECT_EQ(ds.selEnd, 60);
  press(40, kLeftButton, kShiftKey);  // left of it: selStart only
  EXPECT_EQ(ds.selStart, 40);
  EXPECT_EQ(ds.selEnd, 60);
  EXPECT_EQ(ds.selAnchor, 50);
  press(70, kLeftButton, kShiftKey | kCtrlKey);  // Shift with Ctrl is not Shift
  EXPECT_EQ(ds.selAnchor, 70);
  EXPECT_EQ(ds.selStart, 70);
}

TEST_F(Pointer, DragWithTheLeftButtonExtends) {
  press(50);
  moveTo(80, kLeftButton);
  EXPECT_EQ(ds.selEnd, 80);
  moveTo(90, kLeftButton | kRightButton);  // two buttons are neither
  EXPECT_EQ(ds.selEnd, 80);
  moveTo(20, kLeftButton);
  EXPECT_EQ(ds.selStart, 20);
  EXPECT_EQ(ds.selEnd, 80);  // moving back across the anchor keeps the other end
  release(20);
  EXPECT_TRUE(ds.scrollStop);
}

TEST_F(Pointer, GrabToleranceByZoom) {
  struct Case {
    int zoom;
    float x;
    int32_t grabbed;
  } cases[] = {
      {1, 100, 103}, {1, 106, 103}, {1, 99, -1},   {1, 107, -1},  // 3 rows either side
      {2, 202, 103}, {2, 210, 103}, {2, 200, -1},                 // 2 rows
      {8, 824, 103}, {8, 827, 103}, {8, 821, 103}, {8, 820, -1},  // only the row itself; 102.5 -> 102
      {8, 816, -1},  {8, 832, -1},
  };
  for (const auto& c : cases) {
    automaticPoints({103});
    setZoomFactor(ds, c.zoom);
    ds.scroll.value = 0;
    ds.pickRow = 7;
    press(c.x);
    EXPECT_EQ(ds.grabRow, c.grabbed) << "zoom " << c.zoom << " x " << c.x;
    EXPECT_EQ(ds.pickRow, c.grabbed) << "zoom " << c.zoom << " x " << c.x;
    ds.grabRow = -1;
  }
}

TEST_F(Pointer, GrabTakesTheLowestRowInReach) {
  automaticPoints({98, 101});
  press(100);
  EXPECT_EQ(ds.grabRow, 98);
}

TEST_F(Pointer, DragAndDropMovesAPoint) {
  automaticPoints({100, 200, 300});
  press(200);
  moveTo(230, kLeftButton);
  EXPECT_EQ(ds.dragRow, 230);
  EXPECT_EQ(ds.selEnd, 200);  // dragging a point does not extend the selection
  EXPECT_EQ(f.host.only("redraw").back(), "redraw 0 1");
  f.host.take();
  release(230);
  EXPECT_FALSE(ds.points.at(0, 200));
  EXPECT_TRUE(ds.points.at(0, 230));
  EXPECT_EQ(ds.pickRow, 230);
  EXPECT_EQ(ds.grabRow, -1);
  EXPECT_EQ(ds.dragRow, -1);
  EXPECT_EQ(ds.dropRow, -1);
  EXPECT_EQ(f.host.only("redraw"), (Calls{"redraw 0 1"}));
  EXPECT_NE(base(250), 0);  // the segment 230..300 was computed
}

TEST_F(Pointer, ReleaseWithoutMovingMovesThePointToTheReleaseRow) {
  automaticPoints({100, 200, 300});
  press(198);
  release(198);
  EXPECT_FALSE(ds.points.at(0, 200));
  EXPECT_TRUE(ds.points.at(0, 198));
}

TEST_F(Pointer, DropOnABlankReadingIsRefused) {
  automaticPoints({100, 200, 300});
  ds.at(kUnconverted, 0, 220) = ds.blank;
  press(200);
  moveTo(220, kLeftButton);
  release(220);
  EXPECT_EQ(f.messages.beeps, 1);
  EXPECT_TRUE(ds.points.at(0, 200));
  EXPECT_FALSE(ds.points.at(0, 220));
  EXPECT_EQ(ds.grabRow, -1);
  EXPECT_EQ(ds.dragRow, -1);
}

TEST_F(Pointer, PointDraggedBackStaysGrabbed) {
  automaticPoints({100, 200, 300});
  press(200);
  moveTo(210, kLeftButton);
  moveTo(200, kLeftButton);
  release(200);
  EXPECT_EQ(ds.grabRow, 200);
  EXPECT_TRUE(ds.points.at(0, 200));
}

TEST_F(Pointer, DoubleClick) {
  automaticPoints({100, 300});
  ds.mouseX = 150;
  chartPaneDoubleClick(f.ctx, 0);
  EXPECT_TRUE(ds.points.at(0, 150));
  EXPECT_EQ(ds.pickRow, 150);
  ds.at(kUnconverted, 0, 160) = ds.blank;
  ds.mouseX = 160;
  chartPaneDoubleClick(f.ctx, 0);
  EXPECT_EQ(f.messages.beeps, 1);
  EXPECT_FALSE(ds.points.at(0, 160));

  // Outside the automatic mode it breaks the chain.
  ds.automaticMode = false;
  ds.lineMode = ds.chainOn = true;
  chartPaneDoubleClick(f.ctx, 0);
  EXPECT_FALSE(ds.chainOn);
}

TEST_F(Pointer, LowerPaneIgnoresPressesAndMoves) {
  chartPaneMouseDown(f.ctx, 1, kLeftButton, 0, 50, 10);
  chartPaneMouseMove(f.ctx, 1, kLeftButton, 0, 80, 10);
  EXPECT_EQ(ds.selAnchor, 0);
  EXPECT_TRUE(f.host.calls.empty());
}

TEST_F(Pointer, RightButtonChangesTheValue) {
  f.host.changeAnswer = "2.5";
  press(12, kRightButton);
  EXPECT_EQ(f.host.only("ask"), (Calls{"ask 1.2000"}));
  EXPECT_EQ(ds.at(kUnconverted, 0, 12), 2.5);
  EXPECT_EQ(ds.selStart, 12);
  EXPECT_EQ(ds.selEnd, 12);

  f.host.changeAnswer.reset();  // Cancel
  press(13, kRightButton);
  EXPECT_EQ(ds.at(kUnconverted, 0, 13), 1.3);

  // Beyond the last row: a beep and no dialog.
  Workspace& d = ds;
  testing::makeData(d, 1, 10, [](int, int32_t r) { return double(r); });
  scrollset(f.ctx);
  f.host.take();
  press(9.6f, kRightButton);
  EXPECT_EQ(f.messages.beeps, 1);
  EXPECT_TRUE(f.host.only("ask").empty());
}

TEST_F(Pointer, Skip) {
  struct Case {
    int32_t from, to, newFrom, newTo;
    Calls calls;
  } cases[] = {
      {100, 150, 150, 200, {"redraw 0 1", "redraw 1 0", "readouts"}},
      {950, 990, 990, 999, {"scroll 399", "readouts"}},  // the new end comes to the right edge
      {300, 500, 500, 700, {"scroll 100", "readouts"}},
      {40, 40, 40, 40, {"redraw 0 1", "redraw 1 0", "readouts"}},  // one row does not move
      {500, 999, 500, 999, {}},                                    // at the end: nothing
  };
  for (const auto& c : cases) {
    ds.scroll.value = 0;
    select(c.from, c.to);
    f.host.take();
    key(kKeySpace);
    EXPECT_EQ(ds.selStart, c.newFrom) << c.from;
    EXPECT_EQ(ds.selEnd, c.newTo) << c.from;
    EXPECT_EQ(f.host.take(), c.calls) << c.from;
  }
}

TEST_F(Pointer, ArrowKeys) {
  struct Case {
    int zoom;
    int32_t first, from, to;
    int key;
    int32_t newFrom, newTo;
    Calls calls;
  } cases[] = {
      {1, 0, 10, 20, kKeyLeft, 10, 19, {"redraw 0 0", "redraw 1 0", "readouts"}},
      {1, 0, 10, 10, kKeyLeft, 10, 10, {}},
      {1, 0, 10, 20, kKeyUp, 11, 20, {"redraw 0 0", "redraw 1 0", "readouts"}},
      {1, 0, 20, 20, kKeyUp, 20, 20, {}},
      {1, 0, 10, 20, kKeyRight, 10, 21, {"redraw 0 0", "redraw 1 0", "readouts"}},
      {2, 0, 10, 300, kKeyRight, 10, 301, {"scroll 1", "readouts"}},  // passes first + W / 2
      {2, 0, 10, 299, kKeyRight, 10, 300, {"redraw 0 0", "redraw 1 0", "readouts"}},
      {1, 0, 10, 600, kKeyRight, 10, 601, {"scroll 1", "readouts"}},
      {1, 399, 10, 999, kKeyRight, 10, 999, {}},                     // at the last row: nothing at all
      {1, 50, 50, 60, kKeyDown, 49, 60, {"scroll 49", "readouts"}},  // left the window
      {1, 0, 10, 20, kKeyDown, 9, 20, {"redraw 0 0", "redraw 1 0", "readouts"}},
      {1, 0, 0, 20, kKeyDown, 0, 20, {}},
  };
  for (const auto& c : cases) {
    setZoomFactor(ds, c.zoom);
    scrollset(f.ctx);
    ds.scroll.value = c.first;
    select(c.from, c.to);
    f.host.take();
    const int eventsBefore = f.progress.eventCalls;
    key(c.key);
    EXPECT_EQ(ds.selStart, c.newFrom) << c.key << " " << c.from << ".." << c.to;
    EXPECT_EQ(ds.selEnd, c.newTo) << c.key << " " << c.from << ".." << c.to;
    EXPECT_EQ(f.host.take(), c.calls) << c.key << " " << c.from << ".." << c.to;
    EXPECT_EQ(f.progress.eventCalls - eventsBefore, c.key == kKeyRight && c.to == 999 ? 0 : 1);
  }
}

TEST_F(Pointer, RightArrowAndSkipAtTheScrollMaximumStillRepaint) {
  // W 601 at zoom 2: Max 698, the window ends at 698 + 300.5; row 999 lies beyond it.
  ds.paneWidth = 601;
  setZoomFactor(ds, 2);
  scrollset(f.ctx);
  ds.scroll.value = 698;
  select(10, 998);
  f.host.take();
  key(kKeyRight);
  EXPECT_EQ(ds.selEnd, 999);
  EXPECT_EQ(f.host.take(), (Calls{"redraw 0 0", "redraw 1 0", "readouts"}));

  // skip to the same end: the position would be rounded(999 - 300.5) = 698, where it already is.
  select(900, 990);
  key(kKeySpace);
  EXPECT_EQ(ds.selEnd, 999);
  EXPECT_EQ(f.host.take(), (Calls{"redraw 0 1", "redraw 1 0", "readouts"}));
}

TEST_F(Pointer, ZoomKeysBeepWhenTheMenuIsDisabled) {
  setZoomFactor(ds, 8);
  key(kKeyPlusEquals);
  key(kKeyPadPlus);
  EXPECT_EQ(f.messages.beeps, 2);
  EXPECT_EQ(ds.zoomFactor, 8);
  key(kKeyMinus);
  EXPECT_EQ(ds.zoomFactor, 4);
  setZoomFactor(ds, 1);
  key(kKeyPadMinus);
  EXPECT_EQ(f.messages.beeps, 3);
  key(kKeyPadPlus);
  EXPECT_EQ(ds.zoomFactor, 2);
}

TEST_F(Pointer, EscInSelectModeDoesNothing) {
  key(kKeyEscape);
  EXPECT_TRUE(f.host.calls.empty());
}

TEST_F(Pointer, CommandKeys) {
  // C converts the selection (and skips on in select mode), D deletes it, V switches the view.
  ds.at(kUnconverted, 0, 10) = 2;
  ds.at(kUnconverted, 0, 20) = 4;
  select(10, 20);
  key(kKeyC);
  EXPECT_NEAR(base(15), 3.0, 1e-12);
  EXPECT_EQ(f.host.only("skip"), (Calls{"skip"}));
  select(10, 20);
  key(kKeyD);
  EXPECT_EQ(ds.at(kUnconverted, 0, 15), double(ds.blank));
  key(kKeyV);
  EXPECT_EQ(ds.viewMode, kConverted);
}

TEST_F(Pointer, SelectAll) {
  ds.selAnchor = 5;
  mnuEditSelectAll_Click(f.ctx);
  EXPECT_EQ(ds.selStart, 0);
  EXPECT_EQ(ds.selEnd, 999);
  EXPECT_EQ(ds.selAnchor, 5);
  EXPECT_EQ(f.host.take(), (Calls{"readouts", "redraw 0 1", "redraw 1 1"}));
}

TEST_F(Pointer, ModeAfterAnOpen) {
  showPointerMode(f.ctx);
  ds.lineMode = true;
  showPointerMode(f.ctx);
  ds.Sloppy = true;
  showPointerMode(f.ctx);
  EXPECT_EQ(f.host.take(), (Calls{"pointer Crosshair", "status 1 Mode: select data", "pointer NorthSouth",
                                  "status 1 Mode: one-click baseline", "pointer NorthSouth",
                                  "status 1 Mode: sloppy one-click"}));
}

}  // namespace
}  // namespace xylo
