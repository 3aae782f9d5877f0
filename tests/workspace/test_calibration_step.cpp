// Tools > Calibration...'s step: the columns converted through the curves, recorded, and taken
// back together, records included, by one Edit > Undo.

#include <gtest/gtest.h>

#include "workspace/calibration.h"
#include "workspace/editing.h"
#include "workspace_fixture.h"

namespace xylo::testing {
namespace {

TEST(CalibrationStep, ConvertsTheColumnsAsOneUndoStep) {
  Workspace ds = makeWorkspace(3, 4, 0.5);
  markParameterColumn(ds, 0);
  for (int c : {1, 2}) {
    setColumn(ds, kBaseline, c, {1, 1, 1, 1});
    setColumn(ds, kConverted, c, {9, 9, 9, 9});
  }
  CombinedCalibration curve;
  curve.curves = {{10, 1}};
  curve.description = "test";
  RecordingContext rc;
  const auto result = calibrationStep(ds, {1, 2}, curve, {1, 0.5}, rc.ctx);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->steps, (std::vector<int64_t>{4, 0}));
  // K = 1 in column 1; half in heartwood, column 2 reads 0 in its sapwood: no flux.
  EXPECT_EQ(column(ds, kConverted, 1), (std::vector<double>{10, 10, 10, 10}));
  EXPECT_EQ(ds.at(kConverted, 2, 0), ds.blank);
  EXPECT_EQ(ds.recordOf(1).conversion, "calibration test");
  EXPECT_EQ(ds.recordOf(2).sapwoodShare, 0.5);
  EXPECT_EQ(ds.recordOf(1).unitLabel, "cm3 cm-2 h-1");
  EXPECT_FALSE(ds.saveCheck);
  const ColumnRecord calibrated = ds.recordOf(1);
  undoCommand(ds, rc.ctx);
  for (int c : {1, 2}) EXPECT_EQ(column(ds, kConverted, c), (std::vector<double>{9, 9, 9, 9})) << c;
  // The records go back with the planes, so that the next edit converts as the column now is.
  EXPECT_EQ(ds.recordOf(1).conversion, ColumnRecord{}.conversion);
  EXPECT_EQ(ds.recordOf(2).sapwoodShare, ColumnRecord{}.sapwoodShare);
  redoCommand(ds, rc.ctx);
  EXPECT_EQ(ds.recordOf(1).conversion, calibrated.conversion);
  EXPECT_EQ(column(ds, kConverted, 1), (std::vector<double>{10, 10, 10, 10}));
  undoCommand(ds, rc.ctx);
  // A parameter column or an empty choice changes nothing.
  EXPECT_FALSE(calibrationStep(ds, {0, 1}, curve, {}, rc.ctx).has_value());
  EXPECT_FALSE(calibrationStep(ds, {1}, CombinedCalibration{}, {}, rc.ctx).has_value());
  EXPECT_EQ(column(ds, kConverted, 1), (std::vector<double>{9, 9, 9, 9}));
}

}  // namespace
}  // namespace xylo::testing
