/*
 * Runs the edit commands on small hand-made tables and checks what they write and what they leave
 * alone. A test sets the selection, current column and view mode in the workspace, calls a
 * command, then reads back the planes, the undo step and the calls, beeps and messages kept by the
 * recording context. The view mode decides which plane is edited: the readings by default, the
 * converted output at 3. Later groups follow an edit into the state derived from the readings:
 * baseline points, row times and the recipe's edit log. Undo has to bring that state back together
 * with the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/baseline.h"
#include "workspace/editing.h"
#include "workspace/workspace_fixture.h"

namespace xylo {
namespace {

using testing::enableAutomaticMode;
using testing::makeWorkspace;
using testing::markParameterColumn;
using testing::RecordingContext;

class Editing : public ::testing::Test {
protected:
  Workspace ds = makeWorkspace(2, 40, 1.0);
  RecordingContext rc;
  void SetUp() override {
    for (int c = 0; c < 2; ++c) {
      for (int32_t r = 0; r < 40; ++r) {
        // The planes start at 1, 100 and 200 and rise by one per row, so a wrong value shows which
        // plane and row it came from: row 15 holds 16, 115 and 215.
        ds.at(kUnconverted, c, r) = 1.0 + r;
        ds.at(kBaseline, c, r) = 100.0 + r;
        ds.at(kConverted, c, r) = 200.0 + r;
      }
    }
    select(10, 20);
  }
  // Both ends belong to the selection: 10 to 20 is eleven rows, and row 21 is the first that an
  // edit must leave alone.
  void select(int32_t first, int32_t last) {
    ds.selStart = first;
    ds.selEnd = last;
  }
};

// With the output shown, a delete blanks the baseline and the converted values but not the
// readings they were made from. The "skip" hook must not run here, while the same command on the
// shown readings runs it once.
TEST_F(Editing, DeleteWhileTheOutputIsShownKeepsTheReadings) {
  ds.viewMode = 3;
  deleteSelectionCommand(ds, rc.ctx);
  for (int32_t r = 10; r <= 20; ++r) {
    EXPECT_EQ(ds.at(kUnconverted, 0, r), 1.0 + r);
    EXPECT_EQ(ds.at(kBaseline, 0, r), 99999);
    EXPECT_EQ(ds.at(kConverted, 0, r), 99999);
  }
  EXPECT_EQ(ds.at(kBaseline, 0, 21), 121);
  EXPECT_EQ(std::count(rc.hooks.calls.begin(), rc.hooks.calls.end(), "skip"), 0);
  EXPECT_FALSE(ds.saveCheck);
}

TEST_F(Editing, DeleteWhileTheReadingsAreShownBlanksAllAndAdvances) {
  deleteSelectionCommand(ds, rc.ctx);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(ds.at(p, 0, 10), 99999);
    EXPECT_EQ(ds.at(p, 0, 20), 99999);
    EXPECT_NE(ds.at(p, 0, 9), 99999);
    // Row 15 lies inside the selected rows but in the other column, so this catches a delete that
    // runs across columns.
    EXPECT_NE(ds.at(p, 1, 15), 99999);
  }
  EXPECT_EQ(rc.hooks.calls.back(), "save");
  EXPECT_EQ(std::count(rc.hooks.calls.begin(), rc.hooks.calls.end(), "skip"), 1);
}

TEST_F(Editing, UndoAfterDeleteRestoresAndSelectsOnce) {
  deleteSelectionCommand(ds, rc.ctx);
  // The selection is moved away so that finding 10 to 20 again proves that Undo restores it from
  // the snapshot.
  select(30, 35);
  ds.curCol = 1;  // Undo writes into the snapshot's own column
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.selStart, 10);
  EXPECT_EQ(ds.selEnd, 20);
  EXPECT_EQ(ds.curCol, 1);
  for (int32_t r = 10; r <= 20; ++r) {
    EXPECT_EQ(ds.at(kUnconverted, 0, r), 1.0 + r);
    EXPECT_EQ(ds.at(kBaseline, 0, r), 100.0 + r);
    EXPECT_EQ(ds.at(kConverted, 0, r), 200.0 + r);
  }
  EXPECT_FALSE(ds.undo.valid);
  // The only step is used up. The 5 stands where a second Undo would write 11 if it applied the
  // old snapshot again; it has to beep instead.
  ds.at(kUnconverted, 0, 10) = 5;
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 10), 5);
  EXPECT_EQ(rc.messages.beeps, 1);
}

// A snapshot is checked against the present table before anything is written: last row 60 exceeds
// 40 rows, and column 5 exceeds two columns. A misfit is dropped with a beep and the selection
// stays.
TEST_F(Editing, UndoRefusesASnapshotThatDoesNotFitTheTable) {
  undoSave(ds, 1);
  ds.undo.last = 60;  // rows of a longer file opened before this one
  undoCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.undo.valid);
  EXPECT_EQ(ds.selStart, 10);
  undoSave(ds, 1);
  ds.undo.col = 5;
  undoCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.undo.valid);
  EXPECT_EQ(rc.messages.beeps, 2);
  // The "undo" hook is called even when the snapshot is refused, once for each of the two calls.
  EXPECT_EQ(std::count(rc.hooks.calls.begin(), rc.hooks.calls.end(), "undo"), 2);
}

TEST_F(Editing, InterpolateBridgesTheShownPlane) {
  ds.at(kUnconverted, 0, 10) = 1;
  ds.at(kUnconverted, 0, 20) = 3;
  // A missing value between the ends is filled like the other rows, as only the end rows count:
  // row 14 becomes 1 + 4 * 2 / 10 = 1.8.
  ds.at(kUnconverted, 0, 14) = ds.blank;
  interpolateCommand(ds, rc.ctx);
  EXPECT_NEAR(ds.at(kUnconverted, 0, 15), 2, 1e-12);
  EXPECT_NEAR(ds.at(kUnconverted, 0, 14), 1.8, 1e-12);
  EXPECT_NEAR(ds.at(kUnconverted, 0, 20), 3, 1e-12);
  EXPECT_EQ(ds.at(kBaseline, 0, 15), 115);
  EXPECT_FALSE(ds.saveCheck);
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 14), 99999);

  ds.viewMode = 3;
  interpolateCommand(ds, rc.ctx);
  EXPECT_NEAR(ds.at(kConverted, 0, 15), 215, 1e-12);
  // The Undo above put the reading back to 16, and bridging the output must not touch it again.
  EXPECT_EQ(ds.at(kUnconverted, 0, 15), 16);
}

// One row has no two ends to bridge between, and a parameter column is refused whatever the
// selection. Each refusal beeps once and leaves the data marked as saved.
TEST_F(Editing, InterpolateBeepsOnOneRowAndOnParameterColumns) {
  select(10, 10);
  interpolateCommand(ds, rc.ctx);
  select(10, 20);
  markParameterColumn(ds, 0);
  interpolateCommand(ds, rc.ctx);
  EXPECT_EQ(rc.messages.beeps, 2);
  EXPECT_EQ(ds.at(kUnconverted, 0, 15), 16);
  EXPECT_TRUE(ds.saveCheck);
}

TEST_F(Editing, ChangeValueShowsFourDecimalsAndReadsTheSameNumberBack) {
  ds.at(kUnconverted, 0, 12) = 1200.5;
  std::string text;
  // The position 12.4 still means row 12, and the selection shrinks to that row. The undo snapshot
  // is taken here, before a value is typed.
  ASSERT_TRUE(beginChangeValue(ds, 12, 12.4, text, rc.ctx));
  EXPECT_EQ(text, "1200.5000");
  EXPECT_EQ(ds.selStart, 12);
  EXPECT_EQ(ds.selEnd, 12);
  EXPECT_TRUE(ds.undo.valid);
  finishChangeValue(ds, 12, text, rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 12), 1200.5);
  // Leading spaces are skipped and reading stops at the first character that is not part of the
  // number. Text without a number gives 0, not the missing marker.
  finishChangeValue(ds, 12, "  -3.25abc", rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 12), -3.25);
  finishChangeValue(ds, 12, "abc", rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 12), 0);
  EXPECT_FALSE(ds.saveCheck);
  // One Undo goes back past all three typed values to 1200.5, because the snapshot dates from
  // beginChangeValue and finishChangeValue adds none.
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 12), 1200.5);
}

TEST_F(Editing, ChangeValueBeyondTheLastRowBeeps) {
  std::string text = "unchanged";
  // Row 39 is the last of 40, so 39.5 is already beyond the table while 39 itself is accepted
  // below. A refusal leaves the caller's text and the undo step untouched.
  EXPECT_FALSE(beginChangeValue(ds, 39, 39.5, text, rc.ctx));
  EXPECT_FALSE(beginChangeValue(ds, 40, 40, text, rc.ctx));
  EXPECT_EQ(rc.messages.beeps, 2);
  EXPECT_EQ(text, "unchanged");
  EXPECT_FALSE(ds.undo.valid);
  EXPECT_TRUE(beginChangeValue(ds, 39, 39, text, rc.ctx));
}

TEST_F(Editing, PasteWritesTheShownPlaneAsOneUndoStep) {
  select(10, 12);
  ds.viewMode = 3;
  ASSERT_TRUE(pasteValues(ds, {7, 99999, 9}, rc.ctx));
  EXPECT_EQ(ds.at(kConverted, 0, 10), 7);
  EXPECT_EQ(ds.at(kConverted, 0, 11), 99999);
  EXPECT_EQ(ds.at(kConverted, 0, 12), 9);
  EXPECT_EQ(ds.at(kConverted, 0, 13), 213);   // past the selection
  EXPECT_EQ(ds.at(kUnconverted, 0, 10), 11);  // the readings stay
  EXPECT_EQ(ds.at(kConverted, 1, 10), 210);   // the other column stays
  EXPECT_FALSE(ds.saveCheck);
  undoCommand(ds, rc.ctx);
  for (int32_t r = 10; r <= 12; ++r) EXPECT_EQ(ds.at(kConverted, 0, r), 200.0 + r);
}

// The number of values must equal the number of selected rows, here three. Two or four values are
// refused whole, not cut or repeated, and so is a selection whose end lies before its start.
TEST_F(Editing, PasteOfAnotherCountChangesNothing) {
  select(10, 12);
  EXPECT_FALSE(pasteValues(ds, {7, 8}, rc.ctx));
  EXPECT_FALSE(pasteValues(ds, {7, 8, 9, 10}, rc.ctx));
  select(12, 10);
  EXPECT_FALSE(pasteValues(ds, {7, 8, 9}, rc.ctx));
  EXPECT_EQ(ds.at(kUnconverted, 0, 10), 11);
  EXPECT_FALSE(ds.undo.valid);
  EXPECT_TRUE(ds.saveCheck);
}

TEST(ChangeValueText, HasFourDecimalsALeadingZeroAndNoGrouping) {
  EXPECT_EQ(changeValueText(0.5), "0.5000");
  EXPECT_EQ(changeValueText(12.34), "12.3400");
  EXPECT_EQ(changeValueText(-1.25), "-1.2500");
  EXPECT_EQ(changeValueText(1234567.125), "1234567.1250");
}

TEST(Fixblanks, RemarksMissingValuesWithTheNewNumber) {
  // The fixture fills the readings with 1.0 and leaves baseline and output missing, which is why
  // untouched cells of those planes take the new marker.
  Workspace ds = makeWorkspace(2, 5, 1.0);
  ds.at(kUnconverted, 1, 2) = 99999;
  ds.at(kBaseline, 0, 0) = 3;
  fixblanks(ds, -9999);
  EXPECT_EQ(ds.blank, -9999);
  EXPECT_EQ(ds.at(kBaseline, 1, 4), -9999);
  EXPECT_EQ(ds.at(kConverted, 0, 0), -9999);
  EXPECT_EQ(ds.at(kBaseline, 0, 0), 3);
  EXPECT_EQ(ds.at(kUnconverted, 1, 2), -9999);  // a missing reading stays missing
  EXPECT_EQ(ds.at(kUnconverted, 1, 1), 1.0);
}

TEST(Fixblanks, RoundsHalvesToEven) {
  Workspace ds = makeWorkspace(1, 2, 1.0);
  fixblanks(ds, 2.5);
  EXPECT_EQ(ds.blank, 2);
  EXPECT_EQ(ds.at(kBaseline, 0, 0), 2);
  // The second call must find the cells by the marker 2 that the first one left, so the marker in
  // the workspace and those in the cells have to change together.
  fixblanks(ds, 3.5);
  EXPECT_EQ(ds.blank, 4);
  EXPECT_EQ(ds.at(kConverted, 0, 1), 4);
}

class EditingAutomatic : public ::testing::Test {
protected:
  Workspace ds = makeWorkspace(1, 100, 1.0);
  RecordingContext rc;
  void SetUp() override {
    for (int32_t r = 0; r < 100; ++r) ds.at(kUnconverted, 0, r) = 1.0 + 0.01 * r;
    ds.at(kUnconverted, 0, 40) = 2.0;  // segments 1.1 .. 2.0 and 2.0 .. 1.9
    enableAutomaticMode(ds, 0);
    for (int32_t p : {10, 40, 90}) ds.points.set(0, p, true);
    baselineBetweenPoints(ds, 0, 10, 40);
    baselineBetweenPoints(ds, 0, 40, 90);
  }
};

TEST_F(EditingAutomatic, DeletingReadingsRemovesTheirPointAndRecomputes) {
  ds.selStart = 38;
  ds.selEnd = 42;
  deleteSelectionCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.points.at(0, 40));
  // With the point gone, the line runs from 1.1 at row 10 to 1.9 at row 90: 1.1 + 50 * 0.8 / 80 =
  // 1.6. The deleted rows stay missing although the new line passes over them.
  EXPECT_NEAR(ds.at(kBaseline, 0, 60), 1.6, 1e-12);  // now on the 10 .. 90 segment, was 1.96
  EXPECT_NEAR(ds.at(kBaseline, 0, 20), 1.2, 1e-12);
  EXPECT_EQ(ds.at(kBaseline, 0, 40), 99999);
  EXPECT_EQ(ds.at(kConverted, 0, 40), 99999);
}

TEST_F(EditingAutomatic, DeleteWithAPickedPointDeletesOnlyThePoint) {
  // A picked point takes precedence over the selected rows; -1 afterwards means that none is
  // picked.
  ds.pickRow = 90;
  deleteSelectionCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.points.at(0, 90));
  EXPECT_EQ(ds.pickRow, -1);
  // Without its right end the segment from row 40 is cleared to 0, not to the missing marker.
  EXPECT_EQ(ds.at(kBaseline, 0, 41), 0);
  EXPECT_EQ(ds.at(kUnconverted, 0, 0), 1.0);
  // The point's delete is a step of Undo of its own; the readings are not part of it.
  EXPECT_TRUE(ds.undo.valid);
  EXPECT_EQ(ds.undo.name, "Delete Point");
  EXPECT_TRUE(ds.undo.point.valid);
  EXPECT_FALSE(ds.saveCheck);
}

TEST_F(EditingAutomatic, ChangedReadingAtAPointMovesBothSegments) {
  std::string text;
  ASSERT_TRUE(beginChangeValue(ds, 40, 40, text, rc.ctx));
  EXPECT_EQ(text, "2.0000");
  // A typed value keeps the point and moves it to the new reading, unlike paste, interpolate and
  // delete, which remove the points in their rows.
  finishChangeValue(ds, 40, "3", rc.ctx);
  EXPECT_TRUE(ds.points.at(0, 40));
  EXPECT_NEAR(ds.at(kBaseline, 0, 25), 2.05, 1e-12);  // 1.1 + 15 * 1.9 / 30
  EXPECT_NEAR(ds.at(kBaseline, 0, 65), 2.45, 1e-12);  // 3 - 25 * 1.1 / 50
}

TEST_F(EditingAutomatic, PastedReadingsLoseTheirPoints) {
  ds.selStart = 39;
  ds.selEnd = 41;
  ASSERT_TRUE(pasteValues(ds, {1.5, 1.5, 1.5}, rc.ctx));
  EXPECT_FALSE(ds.points.at(0, 40));
  EXPECT_TRUE(ds.points.at(0, 10));
  EXPECT_TRUE(ds.points.at(0, 90));
}

TEST_F(EditingAutomatic, InterpolatedReadingsLoseTheirPoints) {
  ds.selStart = 30;
  ds.selEnd = 50;
  // Row 50 lay at 1.98 on the old segment. Losing the point at row 40 puts it on the straight line
  // between rows 10 and 90, at 1.5.
  interpolateCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.points.at(0, 40));
  EXPECT_TRUE(ds.points.at(0, 10));
  EXPECT_NEAR(ds.at(kBaseline, 0, 50), 1.5, 1e-12);
}

TEST_F(EditingAutomatic, StaleAutomaticStateIsLeftAlone) {
  // The point table now disagrees with the 100 rows of data. The readings are still deleted, but
  // no baseline is recomputed from points that belong to other rows.
  ds.points.rows = 50;  // points of a shorter file
  ds.selStart = 38;
  ds.selEnd = 42;
  deleteSelectionCommand(ds, rc.ctx);
  EXPECT_EQ(ds.at(kUnconverted, 0, 40), 99999);
  EXPECT_NEAR(ds.at(kBaseline, 0, 60), 1.96, 1e-12);  // untouched: 2.0 - 20 * 0.1 / 50
}

// An edit of the time column makes the row times anew (the steps read only those), and so does
// its Undo. Rows: day 152 at 12:00, 12:15 and 13:00; the edits change the 12:15 row.
struct TimeEditCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture and take all they need from the
  // two arguments.
  void (*edit)(Workspace&, EngineContext&);
  double clock;  // of the edited row afterwards; NaN: it has no time
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; without it a failure would print the parameter as raw bytes.
void PrintTo(const TimeEditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditOfTheTimeColumn : public ::testing::TestWithParam<TimeEditCase> {};

TEST_P(EditOfTheTimeColumn, MakesTheRowTimesAnew) {
  Workspace ds = makeWorkspace(2, 3);
  RecordingContext rc;
  const double hhmm[] = {1200, 1215, 1300};
  for (int32_t r = 0; r < 3; ++r) {
    ds.at(kUnconverted, 0, r) = 152;
    ds.at(kUnconverted, 1, r) = hhmm[r];
  }
  setTimeColumns(ds, defaultTimeColumns(ds, 1, 2));
  // Clock times count minutes from midnight: 1215 is 12 * 60 + 15 = 735. Asserting it before the
  // edit makes sure that a later change comes from the edit.
  ASSERT_EQ(ds.times.clock[1], 735);
  ds.curCol = 1;
  GetParam().edit(ds, rc.ctx);
  // NaN is unequal to itself, so the row without a time needs its own check; its day index is -1.
  if (std::isnan(GetParam().clock)) {
    EXPECT_TRUE(std::isnan(ds.times.clock[1]));
    EXPECT_EQ(ds.times.dayOf[1], -1);
  } else {
    EXPECT_EQ(ds.times.clock[1], GetParam().clock);
  }
  ASSERT_TRUE(ds.undo.valid);
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.times.clock[1], 735);
  EXPECT_EQ(ds.times.dayOf[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, EditOfTheTimeColumn,
                         ::testing::Values(TimeEditCase{"paste",
                                                        [](Workspace& ds, EngineContext& ctx) {
                                                          ds.selStart = ds.selEnd = 1;
                                                          pasteValues(ds, {1230}, ctx);
                                                        },
                                                        750},
                                           TimeEditCase{"change_value",
                                                        [](Workspace& ds, EngineContext& ctx) {
                                                          std::string text;
                                                          if (beginChangeValue(ds, 1, 1, text, ctx))
                                                            finishChangeValue(ds, 1, "1245", ctx);
                                                        },
                                                        765},
                                           TimeEditCase{"interpolate",
                                                        [](Workspace& ds, EngineContext& ctx) {
                                                          ds.selStart = 0;
                                                          ds.selEnd = 2;
                                                          // The column is bridged as plain numbers, not as
                                                          // times: halfway between 1200 and 1300 is 1250, read
                                                          // as 12:50 or 770 minutes.
                                                          interpolateCommand(
                                                              ds, ctx);  // 1200 .. 1300: 1250 between
                                                        },
                                                        770},
                                           TimeEditCase{"delete",
                                                        [](Workspace& ds, EngineContext& ctx) {
                                                          ds.selStart = ds.selEnd = 1;
                                                          deleteSelectionCommand(ds, ctx);
                                                        },
                                                        std::numeric_limits<double>::quiet_NaN()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo

namespace xylo {
namespace {

// Every edit command logs its edit for the work's recipe, with its rows; Undo takes the edit it
// undid out of the log and Redo puts it back, so a recipe saved holds what the data hold.
TEST_F(Editing, EditsAreLoggedInOrderAndUndoAndRedoTakeThemOutAndBack) {
  ds.curCol = 1;
  deleteSelectionCommand(ds, rc.ctx);
  select(22, 25);
  interpolateCommand(ds, rc.ctx);
  std::string text;
  ASSERT_TRUE(beginChangeValue(ds, 30, 30, text, rc.ctx));
  finishChangeValue(ds, 30, "0.5", rc.ctx);
  select(32, 33);
  ASSERT_TRUE(pasteValues(ds, {7, 8}, rc.ctx));
  // A reference to the live log, so the checks after Undo and Redo see its present content without
  // fetching it again.
  const std::vector<pipeline::ManualEdit>& log = ds.work.edits;
  // Four commands give four entries: beginning and finishing a typed value count as one edit.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, pipeline::EditKind::DeleteReadings);
  EXPECT_EQ(log[0].row, 11);  // 1-based
  EXPECT_EQ(log[0].lastRow, 21);
  EXPECT_EQ(log[0].column, 2);
  EXPECT_EQ(log[1].kind, pipeline::EditKind::Bridge);
  EXPECT_EQ(log[2].values, std::vector<double>{0.5});
  EXPECT_EQ(log[3].values, (std::vector<double>{7, 8}));

  undoCommand(ds, rc.ctx);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].kind, pipeline::EditKind::TypeValue);
  undoCommand(ds, rc.ctx);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].kind, pipeline::EditKind::Bridge);
  // Redo works back through the undone steps, the typed value first and then the paste, so the log
  // regains its order and the values needed to repeat the edits.
  redoCommand(ds, rc.ctx);
  redoCommand(ds, rc.ctx);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].values, std::vector<double>{0.5});
  EXPECT_EQ(log[3].values, (std::vector<double>{7, 8}));
}

}  // namespace
}  // namespace xylo
