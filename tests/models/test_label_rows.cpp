// Row geometry of the column labels dialog and the rules that keep the focused row in view.

#include <gtest/gtest.h>

#include <optional>

#include "models/label_rows.h"

namespace xylo {
namespace {

TEST(LabelRowsScroll, ShownOnlyBeyondFifteenRows) {
  struct Case {
    int rows;
    bool visible;
    int max;
  } const cases[] = {{1, false, 0}, {15, false, 0}, {16, true, 1}, {20, true, 5}, {100, true, 85}};
  for (const Case& c : cases) {
    const LabelRowsScroll s = labelRowsScroll(c.rows);
    EXPECT_EQ(s.visible, c.visible) << c.rows << " rows";
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, c.max) << c.rows << " rows";
    EXPECT_EQ(s.smallStep, 1);
    EXPECT_EQ(s.largeStep, 15);
  }
}

TEST(LabelRowsGeometry, TwentyThreePixelPitchFromTheScrollValue) {
  EXPECT_EQ(labelBoxTop(1, 0), 2);
  EXPECT_EQ(labelBoxTop(2, 0), 25);
  EXPECT_EQ(labelBoxTop(15, 0), 2 + 23 * 14);
  EXPECT_EQ(labelBoxTop(16, 1), 2 + 23 * 14);  // row 16 takes row 15's place after one step
  EXPECT_EQ(labelBoxTop(1, 1), -21);           // scrolled out above the panel
  EXPECT_EQ(labelCueTop(1, 0), 4);
  EXPECT_EQ(labelCueTop(16, 1), 4 + 23 * 14);
}

TEST(LabelRowsFocus, ScrollsOnlyWhenTheFocusedRowIsOutOfView) {
  struct Case {
    int row;
    int scroll;
    std::optional<int> expected;
  } const cases[] = {
      {15, 0, std::nullopt},  // last visible row
      {16, 0, 1},             // tab from row 15 to 16: one row
      {17, 1, 2},
      {1, 0, std::nullopt},
      {1, 1, 0},             // shift-tab back to row 1: to the top
      {6, 5, std::nullopt},  // first visible row
      {5, 5, 4},
      {20, 0, 5},  // a jump to the last of 20 rows still shows it
      {20, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrollToShowRow(c.row, c.scroll), c.expected) << "row " << c.row << " at " << c.scroll;
  }
}

TEST(LabelRowsFocus, CheckBoxFocusAfterAClickDoesNotScrollAndClearsTheFlag) {
  bool clicked = true;
  EXPECT_EQ(scrollForCheckBoxFocus(16, 0, clicked), std::nullopt);
  EXPECT_FALSE(clicked);
  // The flag is used up: the next focus change follows the rules again.
  EXPECT_EQ(scrollForCheckBoxFocus(16, 0, clicked), 1);
  EXPECT_EQ(scrollForCheckBoxFocus(1, 1, clicked), 0);
  EXPECT_EQ(scrollForCheckBoxFocus(3, 0, clicked), std::nullopt);
}

TEST(LabelsDialogLoad, AfreshUnlessLoadedForThisWidth) {
  struct Case {
    bool loaded;
    int rowTexts;
    int columns;
    bool load;
  } const cases[] = {
      {false, 0, 5, true},   // never loaded
      {false, 5, 5, true},   // rows there but not loaded
      {true, 5, 5, false},   // loaded for this file: the parameter columns read stay
      {true, 3, 5, true},    // left by a narrower file
      {true, 8, 5, true},    // left by a wider one
      {true, 0, 0, false},   // no columns and no rows
      {true, 0, -1, false},  // a column count below zero counts as none
  };
  for (const Case& c : cases) {
    Workspace ds;
    ds.rolesLoaded = c.loaded;
    ds.labelForm.rowTexts.assign(std::size_t(c.rowTexts), "x");
    ds.columns = int16_t(c.columns);
    EXPECT_EQ(labelsDialogNeedsLoad(ds), c.load) << c.loaded << " " << c.rowTexts << " " << c.columns;
  }
}

}  // namespace
}  // namespace xylo
