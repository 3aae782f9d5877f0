// Several levels of Edit > Undo and Edit > Redo: point edits of the automatic mode as steps of
// their own, copies that hold only the rows a point edit changes, and the memory bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/baseline.h"
#include "workspace/editing.h"
#include "workspace/workspace_fixture.h"

namespace xylo {
namespace {

using testing::enableAutomaticMode;
using testing::makeWorkspace;
using testing::RecordingContext;

// What a point edit may change: the points, the baseline and the output of the probe.
struct State {
  std::vector<int32_t> points;
  std::vector<double> baseline;
  std::vector<double> output;
  bool operator==(const State&) const = default;
};

State stateOf(const Workspace& ds) {
  State s;
  for (int32_t r = 0; r < ds.lines; ++r) {
    if (ds.points.at(0, r)) s.points.push_back(r);
    s.baseline.push_back(ds.at(kBaseline, 0, r));
    s.output.push_back(ds.at(kConverted, 0, r));
  }
  return s;
}

class UndoLevels : public ::testing::Test {
protected:
  Workspace ds = makeWorkspace(1, 100, 1.0);
  RecordingContext rc;
  void SetUp() override {
    for (int32_t r = 0; r < 100; ++r) ds.at(kUnconverted, 0, r) = 1.0 + 0.01 * r + (r % 7) * 0.003;
    enableAutomaticMode(ds, 0);
    for (int32_t p : {10, 40, 90}) ds.points.set(0, p, true);
    baselineBetweenPoints(ds, 0, 10, 40);
    baselineBetweenPoints(ds, 0, 40, 90);
  }
};

TEST_F(UndoLevels, EachPointEditIsAStepUndoAndRedoWalkThrough) {
  std::vector<State> states{stateOf(ds)};
  pointEditCommand(ds, 55, 40, false, rc.ctx);  // drag
  EXPECT_EQ(ds.undo.name, "Move Point");
  states.push_back(stateOf(ds));
  pointEditCommand(ds, 70, -1, false, rc.ctx);  // add
  EXPECT_EQ(ds.undo.name, "Add Point");
  states.push_back(stateOf(ds));
  pointEditCommand(ds, 10, -1, true, rc.ctx);  // delete
  EXPECT_EQ(ds.undo.name, "Delete Point");
  states.push_back(stateOf(ds));
  EXPECT_EQ(states[1].points, (std::vector<int32_t>{10, 55, 90}));
  EXPECT_EQ(states[3].points, (std::vector<int32_t>{55, 70, 90}));
  EXPECT_EQ(ds.undo.levels(), 3u);
  EXPECT_FALSE(ds.saveCheck);

  for (int i = 2; i >= 0; --i) {
    undoCommand(ds, rc.ctx);
    EXPECT_EQ(stateOf(ds), states[std::size_t(i)]) << "after undo to " << i;
  }
  EXPECT_FALSE(ds.undo.valid);  // "Can't Undo"
  ASSERT_EQ(ds.undo.redo.size(), 3u);
  EXPECT_EQ(ds.undo.redo.back().name, "Move Point");
  for (int i = 1; i <= 3; ++i) {
    redoCommand(ds, rc.ctx);
    EXPECT_EQ(stateOf(ds), states[std::size_t(i)]) << "after redo to " << i;
  }
  EXPECT_FALSE(ds.undo.canRedo());
  redoCommand(ds, rc.ctx);
  EXPECT_EQ(rc.messages.beeps, 1);
  EXPECT_EQ(stateOf(ds), states[3]);
}

TEST_F(UndoLevels, ANewStepEndsWhatRedoHad) {
  pointEditCommand(ds, 70, -1, false, rc.ctx);
  undoCommand(ds, rc.ctx);
  ASSERT_TRUE(ds.undo.canRedo());
  pointEditCommand(ds, 20, -1, false, rc.ctx);
  EXPECT_FALSE(ds.undo.canRedo());
  EXPECT_EQ(ds.undo.levels(), 1u);
}

TEST_F(UndoLevels, APointEditHoldsOnlyTheRowsBetweenItsNeighbours) {
  pointEditCommand(ds, 60, -1, false, rc.ctx);  // between 40 and 90
  EXPECT_EQ(ds.undo.point.first, 40);
  EXPECT_EQ(ds.undo.point.baseline.size(), 51u);
  pointEditCommand(ds, 20, 60, false, rc.ctx);  // dragged past 40: rows 10 .. 90
  EXPECT_EQ(ds.undo.point.first, 10);
  EXPECT_EQ(ds.undo.point.baseline.size(), 81u);
}

TEST_F(UndoLevels, RowEditsAndPointEditsShareTheLevels) {
  const State start = stateOf(ds);
  const double reading = ds.at(kUnconverted, 0, 5);
  ds.selStart = ds.selEnd = 5;
  ds.viewMode = 3;  // the output shown: the delete keeps the readings and the points
  deleteSelectionCommand(ds, rc.ctx);
  ds.viewMode = 1;
  pointEditCommand(ds, 30, -1, false, rc.ctx);
  undoCommand(ds, rc.ctx);
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(stateOf(ds), start);
  EXPECT_EQ(ds.at(kUnconverted, 0, 5), reading);
  EXPECT_FALSE(ds.undo.valid);
}

TEST_F(UndoLevels, TheOldestLevelsGoWhenTheCopiesHoldTooMuch) {
  // Room for the newest copy and about two more of the same size.
  pointEditCommand(ds, 60, -1, false, rc.ctx);
  ds.undo.memoryLimit = 3 * ds.undo.bytes();
  undoCommand(ds, rc.ctx);
  for (int32_t row : {50, 60, 70, 80, 85, 45}) pointEditCommand(ds, row, -1, false, rc.ctx);
  EXPECT_LE(ds.undo.levels(), 4u);
  EXPECT_GE(ds.undo.levels(), 2u);
  ds.undo.memoryLimit = std::size_t(1) << 30;
  ds.undo.levelLimit = 2;
  for (int32_t row : {20, 25, 30}) pointEditCommand(ds, row, -1, false, rc.ctx);
  EXPECT_EQ(ds.undo.levels(), 2u);
  // The levels kept still undo in order.
  const std::size_t kept = ds.undo.levels();
  for (std::size_t i = 0; i < kept; ++i) undoCommand(ds, rc.ctx);
  EXPECT_TRUE(ds.points.at(0, 20));
  EXPECT_FALSE(ds.points.at(0, 25));
  EXPECT_FALSE(ds.undo.valid);
}

TEST_F(UndoLevels, AStepOfAnotherTableEndsEveryLevel) {
  pointEditCommand(ds, 60, -1, false, rc.ctx);
  pointEditCommand(ds, 70, -1, false, rc.ctx);
  ds.undo.point.col = 3;  // as after another file was opened
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(rc.messages.beeps, 1);
  EXPECT_FALSE(ds.undo.valid);
  EXPECT_FALSE(ds.undo.canRedo());
  EXPECT_TRUE(ds.points.at(0, 70));
}

}  // namespace
}  // namespace xylo
