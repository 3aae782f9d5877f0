/*
 * Checks the arithmetic of one baseline segment first, then the edits that decide which segments
 * are computed. baselineBetweenPoints draws a straight line between the readings of two rows and
 * converts the rows under it; setPoint adds, moves, deletes or refreshes a point, then recomputes
 * the segments around it or clears rows that lie in none. The tests tell the outcomes apart by the
 * baseline cell: 99999 from makeData means untouched, 0 means cleared, another value means
 * computed.
 */
#include <gtest/gtest.h>

#include "engine/baseline.h"
#include "engine_fixture.h"

namespace xylo {
namespace {

using testing::enableAutomaticMode;
using testing::makeData;

// Rows with B = 0 and output blank, as outside every segment.
void expectCleared(const Series& ds, int col, int32_t first, int32_t last) {
  // Both ends are included. Only the baseline separates a cleared row from an untouched one, since
  // the output is 99999 in both.
  for (int32_t r = first; r <= last; ++r) {
    EXPECT_EQ(ds.at(kBaseline, col, r), 0) << "row " << r;
    EXPECT_EQ(ds.at(kConverted, col, r), 99999) << "row " << r;
  }
}

// The step is (1.0 - 2.0) / 10 = -0.1 a row. At row 15 the ratio B/X is 1.5 / 1.2 = 1.25, and 119
// x 0.25^1.23 gives about 21.63.
TEST(BaselineBetweenPoints, StepsTheBaselineAndConvertsWithTheBuiltInEquation) {
  Series ds = makeData(1, 30, 1.0);
  ds.at(kUnconverted, 0, 10) = 2.0;
  ds.at(kUnconverted, 0, 15) = 1.2;
  ds.at(kUnconverted, 0, 17) = 1.9;  // above its baseline (1.3)
  ds.at(kUnconverted, 0, 18) = 0;    // no reading of 0 or below is converted
  ds.at(kUnconverted, 0, 20) = 1.0;
  baselineBetweenPoints(ds, 0, 10, 20);
  EXPECT_EQ(ds.at(kBaseline, 0, 10), 2.0);
  // The exact comparison pins the step being added row by row; 2.0 - 5 x 0.1 worked out at once
  // would give 1.5.
  EXPECT_EQ(ds.at(kBaseline, 0, 15), 1.4999999999999996);  // 2.0 plus five steps of -0.1
  EXPECT_NEAR(ds.at(kConverted, 0, 15), 21.6278411951396, 1e-12);
  EXPECT_EQ(ds.at(kConverted, 0, 17), 0);
  EXPECT_NEAR(ds.at(kBaseline, 0, 18), 1.2, 1e-12);
  EXPECT_EQ(ds.at(kConverted, 0, 18), 99999);
  EXPECT_NEAR(ds.at(kBaseline, 0, 20), 1.0, 1e-12);
  // At a point the baseline equals the reading, so the output is 0 and not blank.
  EXPECT_EQ(ds.at(kConverted, 0, 10), 0);
  EXPECT_EQ(ds.at(kBaseline, 0, 9), 99999);
  EXPECT_EQ(ds.at(kBaseline, 0, 21), 99999);
}

// 5 and 6 are marker values that must survive. Row 15 still lies five steps below row 10, so the
// blank row counts as a step.
TEST(BaselineBetweenPoints, BlankReadingKeepsItsValuesAndTheStepGoesOn) {
  Series ds = makeData(1, 30, 1.0);
  ds.at(kUnconverted, 0, 10) = 2.0;
  ds.at(kUnconverted, 0, 20) = 1.0;
  ds.at(kUnconverted, 0, 14) = ds.blank;
  ds.at(kBaseline, 0, 14) = 5;
  ds.at(kConverted, 0, 14) = 6;
  baselineBetweenPoints(ds, 0, 10, 20);
  EXPECT_EQ(ds.at(kBaseline, 0, 14), 5);
  EXPECT_EQ(ds.at(kConverted, 0, 14), 6);
  EXPECT_EQ(ds.at(kBaseline, 0, 15), 1.4999999999999996);
}

// The line runs -1, -0.5, 0, 0.5, 1. The reading at row 1 is a valid 0.5, so its blank output
// comes from the baseline alone.
TEST(BaselineBetweenPoints, BaselineOfZeroOrBelowGivesBlankOutput) {
  Series ds = makeData(1, 10, 0.5);
  ds.at(kUnconverted, 0, 0) = -1.0;
  ds.at(kUnconverted, 0, 4) = 1.0;
  baselineBetweenPoints(ds, 0, 0, 4);
  EXPECT_EQ(ds.at(kBaseline, 0, 1), -0.5);
  EXPECT_EQ(ds.at(kConverted, 0, 1), 99999);
  EXPECT_EQ(ds.at(kBaseline, 0, 3), 0.5);
  EXPECT_EQ(ds.at(kConverted, 0, 3), 0);
}

TEST(BaselineBetweenPoints, OverflowingOutputIsMissing) {
  Series ds = makeData(1, 5, 1.0);
  ds.at(kUnconverted, 0, 2) = 1e-300;  // B/X = 1e300, and its power 1.23 overflows
  baselineBetweenPoints(ds, 0, 0, 4);
  EXPECT_EQ(ds.at(kConverted, 0, 2), 99999);
  EXPECT_EQ(ds.at(kBaseline, 0, 2), 1.0);
  EXPECT_EQ(ds.at(kConverted, 0, 1), 0);
}

// In order: a blank first end, a last row before the first, a row one past the table's end, and a
// column the table lacks.
TEST(BaselineBetweenPoints, BlankEndsOrReversedPointsDoNothingAndNothingOutsideTheTable) {
  Series ds = makeData(1, 10, 1.0);
  ds.at(kUnconverted, 0, 0) = ds.blank;
  baselineBetweenPoints(ds, 0, 0, 5);
  baselineBetweenPoints(ds, 0, 6, 2);
  baselineBetweenPoints(ds, 0, 2, 10);
  baselineBetweenPoints(ds, 3, 2, 5);
  for (int32_t r = 0; r < 10; ++r) EXPECT_EQ(ds.at(kBaseline, 0, r), 99999);
}

// The edits go to sensor 1 in column 1 (0-based) unless a test names another sensor.
class SetPoint : public ::testing::Test {
protected:
  Series ds = makeData(2, 100, 1.0);
  void SetUp() override {
    for (int32_t r = 0; r < 100; ++r) ds.at(kUnconverted, 1, r) = 1.0 + 0.01 * r;
    // Gives sensor k the column with 0-based index k, which is why the tests pass 1 for both.
    enableAutomaticMode(ds);
  }
  // Sets the flag only and computes nothing, so baselines stay 99999 until setPoint runs.
  void mark(int32_t row) { ds.points.set(1, row, true); }
};

// The arguments after the data are sensor, column, row, the row a point is moved from (-1 for
// none), and whether to delete or refresh. A single point bounds no segment, so both sides are
// cleared.
TEST_F(SetPoint, FirstPointClearsEverythingElse) {
  setPoint(ds, 1, 1, 50, -1, false);
  EXPECT_TRUE(ds.points.at(1, 50));
  expectCleared(ds, 1, 0, 49);
  expectCleared(ds, 1, 51, 99);
  EXPECT_EQ(ds.at(kBaseline, 1, 50), 99999);  // its own row is not changed
  EXPECT_EQ(ds.at(kBaseline, 0, 10), 99999);  // other columns neither
}

TEST_F(SetPoint, SecondPointComputesTheSegmentAndClearsAfterIt) {
  setPoint(ds, 1, 1, 50, -1, false);
  setPoint(ds, 1, 1, 80, -1, false);
  EXPECT_EQ(ds.at(kBaseline, 1, 50), 1.5);
  EXPECT_NEAR(ds.at(kBaseline, 1, 65), 1.65, 1e-12);
  EXPECT_NEAR(ds.at(kBaseline, 1, 80), 1.8, 1e-12);
  expectCleared(ds, 1, 81, 99);
  expectCleared(ds, 1, 0, 49);
}

TEST_F(SetPoint, DeletingTheOnlyPointClearsTheWholeColumn) {
  mark(50);
  setPoint(ds, 1, 1, 50, -1, true);
  EXPECT_FALSE(ds.points.at(1, 50));
  expectCleared(ds, 1, 0, 99);
}

// Deleting 60 leaves 10 as the last point, so clearing starts at row 11. Deleting 10 then leaves
// 70 as the first, so clearing stops at row 69.
TEST_F(SetPoint, DeletingTheLastPointClearsAfterThePrevious) {
  mark(10);
  mark(60);
  setPoint(ds, 1, 1, 60, -1, true);
  expectCleared(ds, 1, 11, 99);
  EXPECT_EQ(ds.at(kBaseline, 1, 10), 99999);
  mark(70);
  setPoint(ds, 1, 1, 10, -1, true);
  expectCleared(ds, 1, 0, 69);
}

TEST_F(SetPoint, RefreshOfARowThatIsNoPointRecomputesItsSegment) {
  mark(10);
  mark(90);
  setPoint(ds, 1, 1, 40, -1, true);
  EXPECT_EQ(ds.at(kBaseline, 1, 10), 1.1);
  EXPECT_NEAR(ds.at(kBaseline, 1, 90), 1.9, 1e-12);
  EXPECT_EQ(ds.at(kBaseline, 1, 9), 99999);
  EXPECT_EQ(ds.at(kBaseline, 1, 91), 99999);
}

TEST_F(SetPoint, MovingBetweenNeighboursRecomputesBothSegments) {
  mark(10);
  mark(40);
  mark(90);
  for (int32_t r = 0; r < 100; ++r) ds.at(kUnconverted, 1, r) = 2.0;
  ds.at(kUnconverted, 1, 60) = 1.0;
  setPoint(ds, 1, 1, 60, 40, false);
  EXPECT_FALSE(ds.points.at(1, 40));
  EXPECT_NEAR(ds.at(kBaseline, 1, 35), 2.0 - 25.0 / 50.0, 1e-12);
  EXPECT_NEAR(ds.at(kBaseline, 1, 75), 1.5, 1e-12);
}

TEST_F(SetPoint, MovingPastANeighbourRecomputesAroundTheOldRow) {
  mark(10);
  mark(40);
  mark(60);
  setPoint(ds, 1, 1, 80, 40, false);  // 40 jumps over 60
  EXPECT_EQ(ds.at(kBaseline, 1, 10), 1.1);
  EXPECT_NEAR(ds.at(kBaseline, 1, 50), 1.5, 1e-12);  // the 10 .. 60 segment now
  EXPECT_NEAR(ds.at(kBaseline, 1, 70), 1.7, 1e-12);
  expectCleared(ds, 1, 81, 99);
}

TEST_F(SetPoint, OnTheDataWorksOnTheSensorItIsGiven) {
  // The window's current sensor is column 2; the point goes to sensor 0 in column 1.
  Series& data = ds;
  setPoint(data, 0, 0, 50, -1, false);
  setPoint(data, 0, 0, 80, -1, false);
  EXPECT_TRUE(ds.points.at(0, 80));
  EXPECT_FALSE(ds.points.at(1, 80));
  EXPECT_EQ(ds.at(kBaseline, 0, 65), 1.0);
  expectCleared(ds, 0, 81, 99);
  EXPECT_EQ(ds.at(kBaseline, 1, 90), 99999);
  setPoint(data, 0, 1, 20, -1, false);  // column 2 is not sensor 0's
  EXPECT_FALSE(ds.points.at(0, 20));
}

// Row 80 exists in the table but not among the flags, so checking against the table's length alone
// would not be enough.
TEST_F(SetPoint, StateThatDoesNotFitTheTableIsNeverIndexed) {
  // Left over from a shorter file: the points cover 60 rows of 100.
  ds.points.rows = 60;
  ds.points.setAllFlags(std::vector<char>(2 * 60, 0));
  setPoint(ds, 1, 1, 80, -1, false);
  setPoint(ds, 1, 1, 80, -1, true);
  EXPECT_EQ(ds.at(kBaseline, 1, 0), 99999);
  // Sensor index beyond the list, column not the sensor's.
  enableAutomaticMode(ds);
  setPoint(ds, 5, 1, 20, -1, false);
  setPoint(ds, 0, 1, 20, -1, false);
  setPoint(ds, 1, 1, 100, -1, false);
  setPoint(ds, 1, 1, -1, -1, true);
  EXPECT_FALSE(ds.points.at(0, 20));
  EXPECT_FALSE(ds.points.at(1, 20));
  EXPECT_EQ(ds.at(kBaseline, 1, 0), 99999);
}

}  // namespace
}  // namespace xylo
