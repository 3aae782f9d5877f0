/*
 * Checks the zero-flow detection on small hand-made Series: preProcess flags the rows of a lull
 * from the VPD and PAR readings, getBase turns flagged rows into baseline points and converts the
 * sensor readings between them, and runDetection does both after refusing unusable settings.
 * detectionData supplies a table without lulls, setLow or the fixture's lull puts some in, and
 * flaggedRows and pointsOf turn the result into row lists that compare directly. The GetBase tests
 * write lullFlags themselves, so that stage is tested without relying on preProcess.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/detection.h"
#include "engine_fixture.h"

namespace xylo {
namespace {

using testing::makeData;
using testing::markParameterColumn;
using testing::RecordingContext;

// Column 0 VPD, column 1 PAR, column 2 the one sensor. Neither value is low anywhere yet.
Series detectionData(int32_t lines) {
  Series ds = makeData(3, lines, 1.0);
  for (int32_t r = 0; r < lines; ++r) ds.at(kUnconverted, 1, r) = 100;
  markParameterColumn(ds, 0);
  markParameterColumn(ds, 1);
  ds.vpdCol = 0;
  ds.parCol = 1;
  ds.vpdLimit = 0.05f;
  ds.parLimit = 0.01f;
  ds.lullTime = 3;
  return ds;
}

// Both ends are included. A reading whose switch is false keeps its old value, which lets a test
// tell starting a lull from continuing one.
void setLow(Series& ds, int32_t first, int32_t last, bool vpd, bool par) {
  for (int32_t r = first; r <= last; ++r) {
    if (vpd) ds.at(kUnconverted, 0, r) = 0.05;  // 0.05f is 0.0500000007: low
    if (par) ds.at(kUnconverted, 1, r) = 0.005;
  }
}

std::vector<int32_t> flaggedRows(const Series& ds) {
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < ds.lines; ++r) {
    if (ds.lullFlags[std::size_t(r)]) rows.push_back(r);
  }
  return rows;
}

// k counts the sensors that have points, not the columns of the table: the one sensor is column 2
// but has k = 0.
std::vector<int32_t> pointsOf(const Series& ds, int k) {
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < ds.lines; ++r) {
    if (ds.points.at(k, r)) rows.push_back(r);
  }
  return rows;
}

std::vector<int32_t> range(int32_t first, int32_t last) {
  std::vector<int32_t> rows;
  for (int32_t r = first; r <= last; ++r) rows.push_back(r);
  return rows;
}

TEST(PreProcess, FirstRowsOfALullAreNotFlagged) {
  Series ds = detectionData(200);
  setLow(ds, 100, 100, true, false);  // only VPD low: starts the lull
  // With lullTime 3, rows 100, 101 and 102 belong to the lull but stay unflagged, so the flags
  // begin at 100 + 3 = 103.
  setLow(ds, 101, 110, true, true);
  preProcess(ds, ds);
  EXPECT_EQ(flaggedRows(ds), range(103, 110));
}

TEST(PreProcess, ABlankValueEndsTheLullAndTheNextRowMayStartOne) {
  Series ds = detectionData(200);
  ds.blank = -9999;  // below the limit: only the blank test ends the lull
  setLow(ds, 100, 110, true, true);
  // Row 105 ends the first lull after flags at 103 and 104. Row 106 starts another, which again
  // leaves three rows out, so its flags begin at 106 + 3 = 109.
  ds.at(kUnconverted, 0, 105) = -9999;
  preProcess(ds, ds);
  EXPECT_EQ(flaggedRows(ds), (std::vector<int32_t>{103, 104, 109, 110}));
}

TEST(PreProcess, ALullStartingInTheLastRowsIsNotSeen) {
  Series ds = detectionData(50);
  setLow(ds, 46, 49, true, true);  // the scan ends when it reaches row 50 - 3 - 1
  preProcess(ds, ds);
  EXPECT_TRUE(flaggedRows(ds).empty());
  // This lull starts before the scan ends, and its flags run from 40 + 3 = 43 to the last row,
  // beyond the row where the search for new lulls stops.
  setLow(ds, 40, 49, true, true);
  preProcess(ds, ds);
  EXPECT_EQ(flaggedRows(ds), range(43, 49));
}

TEST(PreProcess, ReadingsAreComparedWithTheSinglePrecisionLimits) {
  Series ds = detectionData(200);
  setLow(ds, 100, 110, true, true);
  for (int32_t r = 100; r <= 110; ++r) ds.at(kUnconverted, 1, r) = 0.01;  // 0.01f is 0.00999999978
  preProcess(ds, ds);
  EXPECT_TRUE(flaggedRows(ds).empty());  // VPD alone starts lulls but never continues one
  // The raised limit lies just above 0.01, so the same readings now count as low.
  ds.parLimit = 0.0100001f;
  preProcess(ds, ds);
  EXPECT_EQ(flaggedRows(ds), range(103, 110));
}

TEST(PreProcess, RunAgainStartsFromClearedFlags) {
  Series ds = detectionData(200);
  setLow(ds, 100, 110, true, true);
  preProcess(ds, ds);
  // VPD is 0.05 in the lull, above the new limit, so a flag left over from the first run would
  // show.
  ds.vpdLimit = 0.01f;
  preProcess(ds, ds);
  EXPECT_TRUE(flaggedRows(ds).empty());
}

// Writes the flags directly, so a test can mark a single row without building a low stretch for
// preProcess. lull does not resize lullFlags, which must already have one entry per row.
class GetBase : public ::testing::Test {
protected:
  Series ds = detectionData(400);
  RecordingContext rc;
  void lull(int32_t first, int32_t last) {
    for (int32_t r = first; r <= last; ++r) ds.lullFlags[std::size_t(r)] = 1;
  }
  void reading(int32_t row, double v) { ds.at(kUnconverted, 2, row) = v; }
};

TEST_F(GetBase, PointIsThePeakOfTheLull) {
  lull(200, 230);
  // Rises by 0.01 a row from 1.00 at row 200 to 1.12 at row 212, then falls to 0.94 at row 230, so
  // exactly one row is highest.
  for (int32_t r = 200; r <= 230; ++r) reading(r, r <= 212 ? 1 + 0.01 * (r - 200) : 1.12 - 0.01 * (r - 212));
  getBase(ds, rc.ctx);
  // sensorCol counts columns from 1, so column index 2 appears as 3.
  EXPECT_EQ(ds.points.sensorCol, std::vector<int32_t>{3});
  EXPECT_EQ(ds.sensors, 1);
  EXPECT_EQ(pointsOf(ds, 0), std::vector<int32_t>{212});
  EXPECT_EQ(rc.progress.statuses,
            (std::vector<std::string>{"Determining baseline points...", "Converting all data..."}));
}

struct TieCase {
  double reading;
  int32_t point;
};

void PrintTo(const TieCase& c, std::ostream* os) {
  *os << "reading " << c.reading << ", point " << c.point;
}

class GetBaseTies : public GetBase, public ::testing::WithParamInterface<TieCase> {};

// Equal readings 15 rows apart: the later one counts as higher only when the earlier one rounds
// down in single precision (0.7f = 0.699999988; 0.1f = 0.100000001; 0.5f is exact).
TEST_P(GetBaseTies, ComparesWithTheCandidateInSinglePrecision) {
  lull(300, 300);
  lull(315, 315);
  reading(300, GetParam().reading);
  reading(315, GetParam().reading);
  getBase(ds, rc.ctx);
  EXPECT_EQ(pointsOf(ds, 0), std::vector<int32_t>{GetParam().point});
}

INSTANTIATE_TEST_SUITE_P(Readings, GetBaseTies,
                         ::testing::Values(TieCase{0.5, 300}, TieCase{0.1, 300}, TieCase{0.7, 315}),
                         [](const ::testing::TestParamInfo<TieCase>& info) {
                           // 0.7 becomes "Reading7Tenths", since a test name may not contain a
                           // decimal point.
                           std::string name =
                               "Reading" + std::to_string(int(info.param.reading * 10)) + "Tenths";
                           return name;
                         });

TEST_F(GetBase, OnlyTheHigherOfTwoNearPeaksIsAPoint) {
  lull(100, 100);
  lull(115, 115);
  // Rows 100 and 115 are close enough to compete, and 1.3 beats 1.0. Row 140 reads only 1.0 but
  // becomes a point all the same, as it no longer competes with row 115.
  reading(100, 1.0);
  reading(115, 1.3);
  lull(140, 140);  // 25 rows after the point: a new candidate
  getBase(ds, rc.ctx);
  EXPECT_EQ(pointsOf(ds, 0), (std::vector<int32_t>{115, 140}));
}

TEST_F(GetBase, LookAheadPastTheEndMakesTheLastRowThePoint) {
  lull(390, 390);
  getBase(ds, rc.ctx);
  EXPECT_EQ(pointsOf(ds, 0), std::vector<int32_t>{399});
  // With a blank in the last row there is no point, and the second call also drops the point the
  // first one found.
  reading(399, ds.blank);
  getBase(ds, rc.ctx);
  EXPECT_TRUE(pointsOf(ds, 0).empty());
}

TEST_F(GetBase, BlankReadingIsHigherButNeverAPoint) {
  lull(50, 55);
  // The blank value exceeds the readings of 1.0 around it, so it displaces row 50 as the
  // candidate. The point then falls on row 53, the next flagged row with a real reading.
  reading(52, ds.blank);
  getBase(ds, rc.ctx);
  EXPECT_EQ(pointsOf(ds, 0), std::vector<int32_t>{53});
}

TEST_F(GetBase, ConvertsBetweenPointsAndLeavesTheRestAlone) {
  lull(100, 100);
  lull(200, 200);
  reading(100, 2.0);
  reading(200, 1.0);
  reading(150, 1.2);
  getBase(ds, rc.ctx);
  ASSERT_EQ(pointsOf(ds, 0), (std::vector<int32_t>{100, 200}));
  // Halfway between 2.0 at row 100 and 1.0 at row 200 the baseline is 1.5. The converted value is
  // 119 * (1.5 / 1.2 - 1)^1.23, that is 119 * 0.25^1.23.
  EXPECT_NEAR(ds.at(kBaseline, 2, 150), 1.5, 1e-12);
  EXPECT_NEAR(ds.at(kConverted, 2, 150), 21.6278411951396, 1e-9);
  EXPECT_EQ(ds.at(kConverted, 2, 99), 99999);
  EXPECT_EQ(ds.at(kConverted, 2, 201), 99999);
  EXPECT_EQ(ds.at(kConverted, 0, 150), 99999);  // parameter columns untouched
}

TEST_F(GetBase, NoSensorColumnsMeansNoPoints) {
  markParameterColumn(ds, 2);
  lull(100, 100);
  getBase(ds, rc.ctx);
  EXPECT_TRUE(ds.points.sensorCol.empty());
  EXPECT_TRUE(ds.points.allFlags().empty());
}

// The column fields count from 0 but the messages count from 1, so vpdCol 3 is reported as column
// 4.
struct RefusalCase {
  const char* name;
  int16_t vpdCol;
  int16_t parCol;
  int32_t lines;
  int32_t lullTime;
  const char* message;
};

class RunDetectionRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RunDetectionRefuses, WithAMessageAndNoChange) {
  const RefusalCase& c = GetParam();
  Series ds = detectionData(c.lines);
  setLow(ds, 0, c.lines - 1, true, true);
  ds.vpdCol = c.vpdCol;
  ds.parCol = c.parCol;
  ds.lullTime = c.lullTime;
  // All flags set and a sensor count of 9 are marker values: a refusal that came after some of the
  // work would have overwritten them.
  ds.lullFlags.assign(std::size_t(c.lines), 1);
  ds.sensors = 9;
  RecordingContext rc;
  EXPECT_FALSE(runDetection(ds, rc.ctx));
  ASSERT_EQ(rc.messages.calls.size(), 1u);
  EXPECT_EQ(rc.messages.calls[0].text, c.message);
  EXPECT_EQ(rc.messages.calls[0].title, "Xylotrace");
  EXPECT_EQ(ds.lullFlags, std::vector<char>(std::size_t(c.lines), 1));
  EXPECT_EQ(ds.sensors, 9);
  EXPECT_TRUE(ds.points.sensorCol.empty());
  EXPECT_EQ(ds.at(kBaseline, 2, 0), 99999);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunDetectionRefuses,
    ::testing::Values(
        RefusalCase{"VpdBeyond", 3, 1, 50, 3, "The VPD column 4 is not a column of the data (1 to 3)."},
        RefusalCase{"ParBelow", 0, -1, 50, 3, "The PAR column 0 is not a column of the data (1 to 3)."},
        RefusalCase{"TooFewRows", 0, 1, 4, 3,
                    "The data have too few rows for the zero-flow detection: 4 rows, at least 5 needed "
                    "(the minimum time intervals plus 2)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunDetection, RefusesWithoutData) {
  Series ds;
  RecordingContext rc;
  EXPECT_FALSE(runDetection(ds, rc.ctx));
  EXPECT_EQ(rc.messages.calls.size(), 1u);
}

TEST(RunDetection, CountsSensorsFindsLullsAndPoints) {
  Series ds = detectionData(400);
  setLow(ds, 100, 120, true, true);
  ds.at(kUnconverted, 2, 110) = 1.5;
  // The sensor stays at 1.0 throughout this lull, so the first flagged row, 300 + 3 = 303, remains
  // the point.
  setLow(ds, 300, 320, true, true);
  RecordingContext rc;
  EXPECT_TRUE(runDetection(ds, rc.ctx));
  EXPECT_EQ(ds.sensors, 1);
  EXPECT_FALSE(ds.automaticMode);  // the labels dialog switches the mode, not the detection
  EXPECT_EQ(pointsOf(ds, 0), (std::vector<int32_t>{110, 303}));
  EXPECT_TRUE(ds.automaticStateFits());
}

}  // namespace
}  // namespace xylo
