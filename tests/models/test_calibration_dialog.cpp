// The calibration dialog's model: its rows, its plot, the heartwood fields and the columns.

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "models/calibration_dialog.h"

namespace xylo {
namespace {

TEST(CalibrationDialog, RowsOfTheExperiments) {
  const auto rows = calibrationRows(calibrationDatabase());
  // The fatal assertions on both sizes come first, because rows[0] and its cells are indexed
  // below.
  ASSERT_EQ(rows.size(), 42u);
  ASSERT_EQ(rows[0].size(), std::size(kCalibrationHeaders));
  EXPECT_EQ(rows[0][0], "Braun and Schmid 1999");
  EXPECT_EQ(rows[0][2], "Ring-porous");
  EXPECT_EQ(rows[0][3], "64");
}

TEST(CalibrationDialog, PlotSpansThePointsAndTheColumnsK) {
  const auto chosen = selectExperiments(calibrationDatabase(), {CalibrationChoice::Kind::Genus, "Vitis"});
  ASSERT_FALSE(chosen.empty());
  const CombinedCalibration c = combineCalibrations(chosen, "genus:Vitis");
  double top = 0;
  for (const CalibrationExperiment* e : chosen)
    for (double k : e->k) top = std::max(top, k);
  // The axis must reach whichever is larger. Half the top point leaves the points in charge, and
  // three times the top hands the axis to the column's K.
  for (const double columnTop : {top / 2, top * 3}) {
    const CalibrationPlot plot = calibrationPlot(chosen, c, {0.01, columnTop}, 10);
    EXPECT_DOUBLE_EQ(plot.kMax, std::max(top, columnTop));
    // Ten steps give eleven points, since both ends of the K axis are included.
    EXPECT_EQ(plot.mean.size(), 11u);
    EXPECT_EQ(plot.curves.size(), c.curves.size());
    EXPECT_DOUBLE_EQ(plot.mean.back().first, plot.kMax);
    EXPECT_GE(plot.fluxMax, plot.high.back().second);
    EXPECT_DOUBLE_EQ(plot.columnKHigh, columnTop);
  }
}

TEST(CalibrationDialog, SapwoodShareOfTheFields) {
  struct Case {
    const char* length;
    const char* sapwood;
    double share;  // NaN: refused
  };
  // 15 of 20 gives 0.75. An empty sapwood field counts as the whole length, and 30 of 20 is capped
  // at 1. A zero length, text or an empty length is refused.
  for (const Case& c : {Case{"20", "15", 0.75}, Case{"20", "", 1}, Case{"20", "30", 1}, Case{"0", "10", NAN},
                        Case{"20", "x", NAN}, Case{"", "", NAN}}) {
    const ShareCheck check = sapwoodShareOfFields(c.length, c.sapwood);
    EXPECT_EQ(check.share.has_value(), !std::isnan(c.share)) << c.length << " " << c.sapwood;
    if (check.share) {
      EXPECT_DOUBLE_EQ(*check.share, c.share);
    }
    // A message is present exactly when the share is absent.
    EXPECT_EQ(check.message.empty(), check.share.has_value());
  }
}

TEST(CalibrationDialog, ColumnsKRangeAndTheColumnsItAppliesTo) {
  Workspace ds;
  static_cast<Series&>(ds) = testing::makeData(3, 3, 0.5);
  testing::markParameterColumn(ds, 0);
  testing::setColumn(ds, kBaseline, 1, {1, 1, 1});
  testing::setColumn(ds, kUnconverted, 1, {1, 0.5, 0.8});
  // With K = B/X - 1 and a baseline of 1, the readings 1, 0.5 and 0.8 give K of 0, 1 and 0.25, so
  // the range is 0 to 1.
  const auto k = columnKRange(ds, 1, 1);
  EXPECT_DOUBLE_EQ(k.first, 0);
  EXPECT_DOUBLE_EQ(k.second, 1);
  EXPECT_EQ(columnKRange(ds, 2, 1), (std::pair{0.0, 0.0}));  // no baseline yet
  ds.timeColumns = TimeColumns{5, 6};
  ds.curCol = 0;
  // Column 0 is marked as a parameter column, so it yields nothing as the current column and is
  // left out when all columns are asked for.
  EXPECT_TRUE(calibrationColumns(ds, false).empty());
  EXPECT_EQ(calibrationColumns(ds, true), (std::vector<int>{1, 2}));
  ds.curCol = 2;
  EXPECT_EQ(calibrationColumns(ds, false), (std::vector<int>{2}));
  ProbeTable table;
  ProbeEntry p;
  // Probe names count columns from 1, so "3" is index 2. That column takes the table's 0.5, while
  // column 1 has no entry and keeps the 0.8 passed in.
  p.probe = "3";
  p.sapwoodInReachMm = 10;
  table.probes = {p};
  EXPECT_EQ(sapwoodShares(ds, {1, 2}, 0.8, table), (std::vector<double>{0.8, 0.5}));
}

TEST(CalibrationDialog, WarningOfKBeyondTheCurvesPoints) {
  Series ds = testing::makeData(2, 1);
  ds.labels = {"a", "b", ""};
  CalibrationConversion conversion;
  conversion.columns = {0, 1};
  // One step of b's 10 lies beyond the points, hence 10 %. Column a has none and gets no line.
  conversion.steps = {8, 10};
  conversion.beyond = {0, 1};
  CombinedCalibration c;
  c.kHigh = 1.25;
  EXPECT_EQ(beyondRangeText(ds, conversion, c),
            "K goes beyond the calibrations' points (K up to 1.25) in\nb: 10 % of its 10 steps\n");
  conversion.beyond = {0, 0};
  EXPECT_EQ(beyondRangeText(ds, conversion, c), "");
}

}  // namespace
}  // namespace xylo
