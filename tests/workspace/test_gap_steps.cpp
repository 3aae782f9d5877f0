// The gap and flag steps of the window: each one step of Edit > Undo that marks the data
// unsaved, on hand-made columns whose boundaries are named in the comments.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gap_filling.h"
#include "workspace/editing.h"
#include "workspace/steps.h"
#include "workspace/workspace_fixture.h"

namespace xylo {
namespace {

constexpr double M = kDefaultBlank;

using testing::column;
using testing::setColumn;

TEST(ShortGaps, BridgesGapsUpToTheLimitBetweenTwoReadings) {
  testing::RecordingContext rc;
  Workspace ds = testing::makeWorkspace(1, 9);
  // Two missing rows fit a limit of 2; three are one step longer; the last has no right side.
  setColumn(ds, kUnconverted, 0, {1, M, M, 4, M, M, M, 8, M});
  setColumn(ds, kBaseline, 0, {10, M, M, 10, M, M, M, 10, M});
  FillMarks marks;
  const ShortFillResult r = fillShortGapsStep(ds, {0}, 2, marks, rc.ctx);
  EXPECT_EQ(r.gaps, 1);
  EXPECT_EQ(r.values, 2);
  EXPECT_EQ(column(ds, kUnconverted, 0), (std::vector<double>{1, 2, 3, 4, M, M, M, 8, M}));
  EXPECT_EQ(marks.at(0, 1), kCodeShortGap);
  EXPECT_EQ(marks.at(0, 4), 0);
  // The baseline is bridged as well and the bridged readings converted by the equation.
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 0, 1), 10);
  EXPECT_NEAR(ds.at(kConverted, 0, 1), 119 * std::pow(10.0 / 2 - 1, 1.23), 1e-9);
  EXPECT_FALSE(ds.saveCheck);
}

TEST(BlankFlagged, BlanksReadingsAndOutputsAsOneUndoStep) {
  testing::RecordingContext rc;
  Workspace ds = testing::makeWorkspace(2, 5, 2.0);
  setColumn(ds, kConverted, 1, {7, 7, 7, 7, 7});
  QcResult flags;
  ColumnFlags f;
  f.col = 1;
  f.bits = {0, 2, 2, 0, 1};
  f.flaggedRows = 3;
  flags.columns = {f};
  EXPECT_EQ(blankFlaggedStep(ds, flags, rc.ctx), 3);
  EXPECT_EQ(column(ds, kUnconverted, 1), (std::vector<double>{2, M, M, 2, M}));
  EXPECT_EQ(column(ds, kConverted, 1), (std::vector<double>{7, M, M, 7, M}));
  EXPECT_EQ(column(ds, kUnconverted, 0), (std::vector<double>(5, 2.0)));
  ASSERT_TRUE(ds.undo.valid);
  undoCommand(ds, rc.ctx);
  EXPECT_EQ(column(ds, kUnconverted, 1), (std::vector<double>(5, 2.0)));
  EXPECT_EQ(column(ds, kConverted, 1), (std::vector<double>(5, 7.0)));
}

// A second add writes over the flag column: Edit > Undo puts back the codes of the first.
TEST(FlagColumns, AddedAgainAsOneUndoStepOverTheFirst) {
  testing::RecordingContext rc;
  Workspace ds = testing::makeWorkspace(2, 3, 2.0);
  ds.labels = {"a", "b", ""};
  QcResult flags;
  ColumnFlags f;
  f.col = 1;
  f.bits = {0, 4, 0};
  flags.columns = {f};
  ASSERT_TRUE(addFlagColumnsStep(ds, {1}, &flags, nullptr, rc.ctx));
  ASSERT_EQ(ds.columns, 3);
  EXPECT_TRUE(ds.undo.valid);
  EXPECT_EQ(ds.undo.addedColumns, 1);
  EXPECT_FALSE(ds.saveCheck);

  // Now with both probes: column b's flag column is written over, a's appended.
  FillMarks marks;
  marks.mark(0, 2, kCodeShortGap, 3);
  ASSERT_TRUE(addFlagColumnsStep(ds, {0, 1}, nullptr, &marks, rc.ctx));
  ASSERT_EQ(ds.columns, 4);
  EXPECT_EQ(ds.labels, (std::vector<std::string>{"a", "b", "b flag", "a flag", ""}));
  // The labels dialog has a row for each column, the new ones showing their labels.
  EXPECT_EQ(ds.labelForm.rowTexts, (std::vector<std::string>{"", "", "b flag", "a flag"}));
  EXPECT_EQ(ds.undo.addedColumns, 1);
  EXPECT_EQ(column(ds, kUnconverted, 2), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(column(ds, kUnconverted, 3), (std::vector<double>{0, 0, kCodeShortGap}));

  // Only the overwritten column: nothing is appended and Undo puts the codes back.
  ASSERT_TRUE(addFlagColumnsStep(ds, {1}, &flags, nullptr, rc.ctx));
  EXPECT_EQ(ds.columns, 4);
  EXPECT_EQ(ds.undo.addedColumns, 0);
  EXPECT_EQ(column(ds, kConverted, 2), (std::vector<double>{0, 3, 0}));
  undoCommand(ds, rc.ctx);
  for (int p : {kUnconverted, kBaseline, kConverted})
    EXPECT_EQ(column(ds, p, 2), (std::vector<double>{0, 0, 0})) << p;
}

TEST(FlagColumns, ATableThatCannotGrowKeepsTheUndoStepBefore) {
  testing::RecordingContext rc;
  Workspace ds = testing::makeWorkspace(32767, 2);
  ds.labels.assign(32768, "");
  ds.labels[0] = "a";
  ds.undo.valid = true;
  ds.undo.col = 5;
  EXPECT_FALSE(addFlagColumnsStep(ds, {0}, nullptr, nullptr, rc.ctx));
  EXPECT_EQ(ds.columns, 32767);
  EXPECT_TRUE(ds.undo.valid);
  EXPECT_EQ(ds.undo.col, 5);
}

}  // namespace
}  // namespace xylo
