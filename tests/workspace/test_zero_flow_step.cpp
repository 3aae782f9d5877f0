// A zero-flow method as the window runs it: one step of Edit > Undo over every column it changes
// and the pointer modes, the data unsaved; Cancel and refusals leave the data and the undo step
// before as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zero_flow_tables.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/editing.h"
#include "workspace/steps.h"

namespace xylo::testing {
namespace {

Workspace threeNightsWorkspace() {
  Workspace ws;
  static_cast<Series&>(ws) = threeNights();
  return ws;
}

TEST(ZeroFlowStep, OneUndoStepPutsEveryColumnAndTheModeBack) {
  Workspace ds = threeNightsWorkspace();
  const Series before = threeNights();
  RecordingContext rc;
  ASSERT_EQ(zeroFlowStep(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx).status, ZeroFlowStatus::Applied);
  EXPECT_TRUE(ds.undo.valid);
  EXPECT_FALSE(ds.saveCheck);
  undoCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.automaticMode);
  EXPECT_TRUE(ds.points.sensorCol.empty());
  for (int32_t r = 0; r < ds.lines; ++r) {
    EXPECT_EQ(ds.at(kBaseline, 2, r), before.at(kBaseline, 2, r));
    EXPECT_EQ(ds.at(kConverted, 2, r), before.at(kConverted, 2, r));
  }
  EXPECT_FALSE(ds.undo.valid);
}

// The work record follows Undo and Redo: a recipe saved after the run was undone holds no method.
TEST(ZeroFlowStep, UndoAndRedoTakeTheRecordedMethodWithTheData) {
  Workspace ds = threeNightsWorkspace();
  RecordingContext rc;
  ASSERT_EQ(zeroFlowStep(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx).status, ZeroFlowStatus::Applied);
  ASSERT_EQ(ds.work.method, ZeroFlowMethod::Predawn);
  EXPECT_FALSE(ds.workDaily.rows.empty());
  undoCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.work.method);
  EXPECT_TRUE(ds.workDaily.rows.empty());
  redoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.work.method, ZeroFlowMethod::Predawn);
  EXPECT_FALSE(ds.workDaily.rows.empty());
}

// A method applied again: one Undo gives the first run's result back.
TEST(ZeroFlowStep, AgainOneUndoGivesTheFirstRunsResult) {
  Workspace ds = threeNightsWorkspace();
  RecordingContext rc;
  ASSERT_EQ(zeroFlowStep(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx).status, ZeroFlowStatus::Applied);
  std::vector<double> afterFirst[2];
  for (int32_t r = 0; r < ds.lines; ++r) {
    afterFirst[0].push_back(ds.at(kBaseline, 2, r));
    afterFirst[1].push_back(ds.at(kConverted, 2, r));
  }
  ZeroFlowParams mw = paramsFor(ZeroFlowMethod::MovingWindow);
  mw.days = 3;
  ASSERT_EQ(zeroFlowStep(ds, mw, rc.ctx).status, ZeroFlowStatus::Applied);
  undoCommand(ds, rc.ctx);
  for (int32_t r = 0; r < ds.lines; ++r) {
    EXPECT_EQ(ds.at(kBaseline, 2, r), afterFirst[0][std::size_t(r)]) << "row " << r;
    EXPECT_EQ(ds.at(kConverted, 2, r), afterFirst[1][std::size_t(r)]) << "row " << r;
  }
  EXPECT_TRUE(ds.automaticMode);
}

TEST(ZeroFlowStep, LullDetectionIsOneUndoStepToo) {
  Workspace ds = threeNightsWorkspace();
  const Series before = threeNights();
  ds.vpdCol = 3;  // radiation 0 at every row: one long lull
  ds.parCol = 3;
  setTimeColumns(ds, defaultTimeColumns(ds, 0, 2));  // no date column: no clock needed
  RecordingContext rc;
  ZeroFlowFields f;
  f.method = "lull";
  const FieldsCheck check = readZeroFlowFields(f, ds, ds.curCol);
  ASSERT_TRUE(check.params) << check.message;
  const ZeroFlowResult r = zeroFlowStep(ds, *check.params, rc.ctx);
  ASSERT_EQ(r.status, ZeroFlowStatus::Applied);
  EXPECT_TRUE(ds.automaticMode);
  EXPECT_GT(r.points, 0);
  undoCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.automaticMode);
  for (int32_t row = 0; row < ds.lines; ++row)
    EXPECT_EQ(ds.at(kBaseline, 2, row), before.at(kBaseline, 2, row));
}

// Answers Cancel at the n-th poll.
class CancellingProgress : public FakeProgress {
public:
  explicit CancellingProgress(int at) : at_(at) {}
  bool cancelRequested() override { return ++polls_ >= at_; }

private:
  int at_;
  int polls_ = 0;
};

TEST(ZeroFlowStep, CancelLeavesEverythingAsItWas) {
  // Before finding and after finding: nothing has been written yet.
  for (int at = 1; at <= 2; ++at) {
    SCOPED_TRACE(at);
    Workspace ds = threeNightsWorkspace();
    CancellingProgress progress(at);
    FakeMessages messages;
    RecordingHooks hooks;
    EngineContext ctx{messages, progress, hooks};
    const ZeroFlowResult r = zeroFlowStep(ds, paramsFor(ZeroFlowMethod::Predawn), ctx);
    EXPECT_EQ(r.status, ZeroFlowStatus::Cancelled);
    EXPECT_FALSE(ds.automaticMode);
    EXPECT_TRUE(ds.saveCheck);
    EXPECT_EQ(ds.at(kBaseline, 2, 8), kBlank);
  }
}

// A cancelled run once dropped the undo step of the run before it.
TEST(ZeroFlowStep, CancelKeepsTheEarlierUndoStep) {
  for (int at = 1; at <= 2; ++at) {
    SCOPED_TRACE(at);
    Workspace ds = threeNightsWorkspace();
    RecordingContext rc;
    ASSERT_EQ(zeroFlowStep(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx).status, ZeroFlowStatus::Applied);
    const double pdBaseline = ds.at(kBaseline, 2, 8);
    CancellingProgress progress(at);
    EngineContext cancelling{rc.ctx.messages, progress, rc.ctx.hooks};
    ZeroFlowParams mw = paramsFor(ZeroFlowMethod::MovingWindow);
    mw.days = 1;
    ASSERT_EQ(zeroFlowStep(ds, mw, cancelling).status, ZeroFlowStatus::Cancelled);
    EXPECT_TRUE(ds.automaticMode);
    EXPECT_EQ(ds.at(kBaseline, 2, 8), pdBaseline);
    ASSERT_TRUE(ds.undo.valid);
    undoCommand(ds, rc.ctx);
    EXPECT_FALSE(ds.automaticMode);
    EXPECT_EQ(ds.at(kBaseline, 2, 8), kBlank);
  }
}

// A Cancel that comes while the columns are written is too late: the run ends, and one Undo takes
// it back.
TEST(ZeroFlowStep, CancelWhileWritingFinishesTheRunAsOneUndoStep) {
  Workspace ds = threeNightsWorkspace();
  RecordingContext rc;
  CancellingProgress progress(3);
  EngineContext cancelling{rc.ctx.messages, progress, rc.ctx.hooks};
  ASSERT_EQ(zeroFlowStep(ds, paramsFor(ZeroFlowMethod::Predawn), cancelling).status, ZeroFlowStatus::Applied);
  EXPECT_TRUE(ds.automaticMode);
  EXPECT_NE(ds.at(kBaseline, 2, 8), kBlank);
  undoCommand(ds, rc.ctx);
  EXPECT_FALSE(ds.automaticMode);
  EXPECT_EQ(ds.at(kBaseline, 2, 8), kBlank);
}

TEST(ZeroFlowStep, RefusalsChangeNothing) {
  RecordingContext rc;
  {
    Workspace ds = threeNightsWorkspace();
    ZeroFlowParams p = paramsFor(ZeroFlowMethod::DoubleRegression);
    p.days = 4;
    const ZeroFlowResult r = zeroFlowStep(ds, p, rc.ctx);
    EXPECT_EQ(r.status, ZeroFlowStatus::Refused);
    EXPECT_EQ(r.message,
              "The series of column 3 (probe) is shorter than 4 days: its predawn values span 3 calendar "
              "days. Choose fewer days.");
    EXPECT_EQ(ds.at(kBaseline, 2, 8), kBlank);
  }
  {
    Workspace ds = threeNightsWorkspace();
    ZeroFlowParams p = paramsFor(ZeroFlowMethod::Predawn, "12:30-12:45");
    const ZeroFlowResult r = zeroFlowStep(ds, p, rc.ctx);
    EXPECT_EQ(r.status, ZeroFlowStatus::Refused);
    EXPECT_EQ(r.message, "The method found no zero-flow point in any column; the data are unchanged.");
    EXPECT_FALSE(ds.automaticMode);
    EXPECT_FALSE(ds.undo.valid);
  }
  {
    // A year column typed for a run that is refused: the row times stay those of the series.
    Workspace ds = threeNightsWorkspace();
    const TimeColumns before = ds.timeColumns;
    const std::size_t days = ds.times.days.size();
    ZeroFlowParams p = paramsFor(ZeroFlowMethod::Predawn, "12:30-12:45");
    p.time.yearCol = 2;
    EXPECT_EQ(zeroFlowStep(ds, p, rc.ctx).status, ZeroFlowStatus::Refused);
    EXPECT_EQ(ds.timeColumns.yearCol, before.yearCol);
    EXPECT_EQ(ds.times.days.size(), days);
  }
}

}  // namespace
}  // namespace xylo::testing
