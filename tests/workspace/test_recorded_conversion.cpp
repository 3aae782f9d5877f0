// Edits after a conversion through calibration curves or an equation: the rows they touch are
// converted again through what converted the column, not through the built-in conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/calibration_conversion.h"
#include "engine/gap_filling.h"
#include "engine/recalculation.h"
#include "workspace/calibration.h"
#include "workspace/conversion.h"
#include "workspace/editing.h"
#include "workspace/steps.h"
#include "workspace_fixture.h"

namespace xylo::testing {
namespace {

// Two probe columns of forty rows with a daily-like wave of readings, baseline points on column 1
// every ten rows.
Workspace calibratedWorkspace() {
  Workspace ds = makeWorkspace(2, 40);
  for (int c = 0; c < 2; ++c)
    for (int32_t r = 0; r < 40; ++r) ds.at(kUnconverted, c, r) = 10 + 2 * std::cos(0.3 * r + c);
  enableAutomaticMode(ds, 1);
  for (int32_t r : {0, 10, 20, 30, 39}) setPoint(ds, r, -1, false);
  return ds;
}

// Three curves, so that their mean goes through the conversion's table.
CombinedCalibration threeCurves() {
  CombinedCalibration c;
  c.curves = {{30, 1.1}, {42.84, 1.231}, {60, 1.4}};
  c.bandCurves = c.curves;
  c.kHigh = 0.1;
  c.description = "three";
  return c;
}

struct Edit {
  const char* name;
  std::function<void(Workspace&, EngineContext&)> apply;
};

const std::vector<Edit>& edits() {
  static const std::vector<Edit> table = {
      {"drag a point", [](Workspace& ds, EngineContext&) { setPoint(ds, 14, 10, false); }},
      {"add a point", [](Workspace& ds, EngineContext&) { setPoint(ds, 25, -1, false); }},
      {"delete a point", [](Workspace& ds, EngineContext&) { setPoint(ds, 20, -1, true); }},
      {"delete the last point", [](Workspace& ds, EngineContext&) { setPoint(ds, 39, -1, true); }},
      {"type a reading",
       [](Workspace& ds, EngineContext& ctx) {
         ds.viewMode = kUnconverted;
         std::string text;
         ASSERT_TRUE(beginChangeValue(ds, 20, 20, text, ctx));
         finishChangeValue(ds, 20, "11.5", ctx);
       }},
      {"fill a gap",
       [](Workspace& ds, EngineContext& ctx) {
         for (int32_t r : {16, 17}) ds.at(kUnconverted, 1, r) = ds.blank;
         FillMarks marks;
         fillShortGapsStep(ds, {1}, 4, marks, ctx);
       }},
      {"recalculate all", [](Workspace& ds, EngineContext& ctx) { recalculateAllCommand(ds, ctx); }},
  };
  return table;
}

// One curve after three and three after one: no table of other curves is taken for theirs.
CombinedCalibration oneCurve() {
  CombinedCalibration c;
  c.curves = {{20, 1.3}};
  c.kHigh = 0.2;
  c.description = "one";
  return c;
}

TEST(RecordedConversion, EditsKeepTheColumnsCalibration) {
  for (const Edit& edit : edits())
    for (const CombinedCalibration& curves : {threeCurves(), oneCurve(), threeCurves()}) {
      SCOPED_TRACE(edit.name);
      SCOPED_TRACE(curves.description);
      Workspace ds = calibratedWorkspace();
      RecordingContext rc;
      ASSERT_TRUE(calibrationStep(ds, {1}, curves, {0.75}, rc.ctx).has_value());
      const std::vector<double> before = column(ds, kConverted, 1);
      edit.apply(ds, rc.ctx);
      EXPECT_EQ(ds.recordOf(1).conversion, "calibration " + curves.description);
      EXPECT_EQ(ds.recordOf(1).sapwoodShare, 0.75);
      if (std::string(edit.name) != "recalculate all") {
        EXPECT_NE(column(ds, kConverted, 1), before) << "the edit changed nothing";
      }
      // The column as converting it afresh through the same curves gives it, to the last bit.
      const std::vector<double> edited = column(ds, kConverted, 1);
      convertThroughCalibration(ds, {1}, curves, {0.75}, 1, nullptr, 1);
      EXPECT_EQ(edited, column(ds, kConverted, 1));
    }
}

TEST(RecordedConversion, EditsKeepTheColumnsEquation) {
  Workspace ds = calibratedWorkspace();
  RecordingContext rc;
  ds.equation = "50*((B/X)-1)";
  recalculate(ds, 1, rc.ctx);
  setPoint(ds, 14, 10, false);
  EXPECT_EQ(ds.recordOf(1).conversion, "50*((B/X)-1)");
  for (int32_t r = 0; r < ds.lines; ++r) {
    const double b = ds.at(kBaseline, 1, r), x = ds.at(kUnconverted, 1, r);
    EXPECT_DOUBLE_EQ(ds.at(kConverted, 1, r), 50 * (b / std::min(x, b) - 1)) << r;
  }
}

}  // namespace
}  // namespace xylo::testing
