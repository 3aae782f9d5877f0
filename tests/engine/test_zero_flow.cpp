// The zero-flow methods pd, ed, mw and dr: row times, each method's rule on hand-made tables, how
// the results land in the series (points with held ends, placed daily values) and the daily
// table's CSV. The fields as typed and the published tools' numbers are the pipeline's tests, the
// undo step and Cancel the workspace's.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "engine/baseline.h"
#include "engine/zero_flow.h"
#include "zero_flow_tables.h"

namespace xylo::testing {
namespace {

std::vector<double> dayValues(const ColumnZeroFlow& z, bool predawn) {
  std::vector<double> v;
  for (const DailyDtmax& d : z.days) v.push_back(predawn ? d.P : d.value);
  return v;
}

TEST(RowTime, DaysClockAndInterval) {
  // 2400 closes a day: 0:00 of the next one. Seconds are a fraction of the minutes.
  Series ds = tableOf({{150, 2345, 1}, {150, 2400, 1}, {151, 15, 1}, {151, 30.5, 1}, {151, 45, 1}});
  const RowTimes t = rowTimes(ds, TimeColumns{0, 1, -1});
  ASSERT_EQ(t.days.size(), 2u);
  EXPECT_EQ(t.days[0].doy, 150);
  EXPECT_EQ(t.days[1].doy, 151);
  EXPECT_EQ(t.days[1].first, 1);  // the 2400 row
  EXPECT_EQ(t.clock[1], 0);
  EXPECT_DOUBLE_EQ(t.clock[3], 30.5);
  EXPECT_EQ(t.intervalMinutes, 15);  // the most frequent step, not the 15.5 or 14.5 ones
}

TEST(RowTime, DayNumbersAcrossTheNewYear) {
  // Without a year column the day of year counts on by 365 at each fall.
  Series noYear = tableOf({{365, 1200, 1}, {1, 1200, 1}, {2, 1200, 1}});
  const RowTimes a = rowTimes(noYear, TimeColumns{0, 1, -1});
  ASSERT_EQ(a.days.size(), 3u);
  EXPECT_EQ(a.days[1].number - a.days[0].number, 1);
  // With one, a leap year's day 366 is followed by day 1 of the next year, and 2400 on the last
  // day of a year opens the next year.
  Series withYear = tableOf({{366, 1200, 1}, {366, 2400, 1}, {1, 1200, 1}});
  for (int32_t r = 0; r < 3; ++r) withYear.at(kUnconverted, 3, r) = r == 0 ? 2012 : (r == 1 ? 2012 : 2013);
  const RowTimes b = rowTimes(withYear, TimeColumns{0, 1, 3});
  ASSERT_EQ(b.days.size(), 2u);
  EXPECT_EQ(b.days[1].number - b.days[0].number, 1);
  EXPECT_EQ(b.days[1].year, 2013);
  EXPECT_EQ(b.days[1].doy, 1);
  EXPECT_EQ(calendarDate(2012, 366), "2012-12-31");
  EXPECT_EQ(calendarDate(2014, 128), "2014-05-08");
}

struct PredawnCase {
  std::string name;
  std::vector<Row> rows;
  std::string window;
  bool radiationBelow100;
  std::vector<int32_t> points;
  std::vector<double> P;  // per day that has rows
};

class Predawn : public ::testing::TestWithParam<PredawnCase> {};

TEST_P(Predawn, PointsAndDailyMaxima) {
  const PredawnCase& c = GetParam();
  Series ds = tableOf(c.rows);
  ZeroFlowParams p = paramsFor(ZeroFlowMethod::Predawn, c.window);
  if (c.radiationBelow100) p.radiationCol = 3;
  const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
  EXPECT_EQ(z.points, c.points);
  expectSameValues(dayValues(z, true), c.P);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Predawn,
    ::testing::Values(
        PredawnCase{"OutsideTheWindowIsNoCandidate",
                    {{1, 0, 1.0}, {1, 400, 1.2}, {1, 800, 1.1}, {1, 900, 1.5}},
                    "00:00-08:00",
                    false,
                    {1},
                    {1.2}},
        PredawnCase{"BothEndsIncluded",
                    {{1, 0, 1.3}, {1, 400, 1.0}, {1, 800, 1.3}},
                    "00:00-08:00",
                    false,
                    {0, 2},
                    {1.3}},
        PredawnCase{"TiedPlateauGivesEveryRow",
                    {{1, 100, 1.2}, {1, 200, 1.2}, {1, 300, 1.1}, {1, 400, 1.2}},
                    "00:00-08:00",
                    false,
                    {0, 1, 3},
                    {1.2}},
        PredawnCase{"WrappedWindowTakesThePreviousEvening",
                    {{1, 500, 1.0}, {1, 2200, 1.4}, {1, 2300, 1.3}, {2, 100, 1.2}, {2, 700, 2.0}},
                    "22:00-06:00",
                    false,
                    {0, 1},
                    {1.0, 1.4}},
        PredawnCase{"WrappedWindowGivesNoDayPastTheData",
                    {{1, 100, 1.0}, {1, 2300, 2.0}},
                    "22:00-06:00",
                    false,
                    {0},
                    {1.0}},
        PredawnCase{"DayWithoutCandidateHasNoValue",
                    {{1, 100, 1.0}, {2, 1200, 1.5}, {3, 300, 1.1}},
                    "00:00-08:00",
                    false,
                    {0, 2},
                    {1.0, kNone, 1.1}},
        PredawnCase{
            "BlankReadingIsNoCandidate", {{1, 100, kBlank}, {1, 200, 1.0}}, "00:00-08:00", false, {1}, {1.0}},
        PredawnCase{"RadiationAtOrAboveTheLimitOrMissingIsNoCandidate",
                    {{1, 100, 1.5, 150}, {1, 200, 1.4, 100}, {1, 300, 1.3, kBlank}, {1, 400, 1.2, 99.9}},
                    "00:00-08:00",
                    true,
                    {3},
                    {1.2}},
        PredawnCase{"TwentyFourHundredBelongsToTheNextDay",
                    {{1, 100, 1.0}, {1, 2400, 1.5}, {2, 100, 1.2}},
                    "00:00-08:00",
                    false,
                    {0, 1},
                    {1.0, 1.5}}),
    [](const auto& info) { return info.param.name; });

// ed on one night at 15-minute steps: steady readings ending in the day's maximum at 06:00.
struct EnvironmentCase {
  std::string name;
  void (*change)(Series&);
  bool kept;
};

class Environmental : public ::testing::TestWithParam<EnvironmentCase> {};

Series steadyNight() {
  std::vector<Row> rows;
  for (int i = 0; i <= 32; ++i)
    rows.push_back({1, double((i / 4) * 100 + (i % 4) * 15), i == 24 ? 1.001 : 1.0, 5});
  Series ds = tableOf(rows);
  return ds;  // VPD in column 0 would be the day of year: the case sets its own columns
}

TEST_P(Environmental, KeepsOrRejectsThePoint) {
  const EnvironmentCase& c = GetParam();
  // Columns: DOY, Time, probe, radiation; VPD is read from a fifth column added here.
  Series base = steadyNight();
  Series ds = makeData(5, base.lines);
  for (int col = 0; col < 4; ++col)
    for (int32_t r = 0; r < base.lines; ++r) ds.at(kUnconverted, col, r) = base.at(kUnconverted, col, r);
  for (int32_t r = 0; r < ds.lines; ++r) ds.at(kUnconverted, 4, r) = 0.05;
  c.change(ds);
  ZeroFlowParams p = paramsFor(ZeroFlowMethod::Environmental);
  p.edRadiationCol = 3;
  p.edVpdCol = 4;
  const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
  EXPECT_EQ(z.points, c.kept ? std::vector<int32_t>{24} : std::vector<int32_t>{});
  EXPECT_EQ(z.days[0].own, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Environmental,
    ::testing::Values(
        EnvironmentCase{"DarkHumidSteady", [](Series&) {}, true},
        EnvironmentCase{"RadiationMeanAboveLimit",
                        [](Series& ds) {
                          for (int32_t r = 17; r <= 24; ++r) ds.at(kUnconverted, 3, r) = 31;
                        },
                        false},
        EnvironmentCase{"RadiationMissingBeforeTheWindowDoesNotCount",
                        [](Series& ds) {
                          for (int32_t r = 0; r <= 16; ++r) ds.at(kUnconverted, 3, r) = kBlank;
                        },
                        true},
        EnvironmentCase{"VpdMissingThroughoutTheWindow",
                        [](Series& ds) {
                          for (int32_t r = 17; r <= 24; ++r) ds.at(kUnconverted, 4, r) = kBlank;
                        },
                        false},
        EnvironmentCase{"VpdMeanAboveLimit", [](Series& ds) { ds.at(kUnconverted, 4, 24) = 0.5; }, false},
        EnvironmentCase{"ReadingsTooVariable", [](Series& ds) { ds.at(kUnconverted, 2, 20) = 0.9; }, false},
        EnvironmentCase{"FewerThanTwoReadings",
                        [](Series& ds) {
                          for (int32_t r = 17; r <= 23; ++r) ds.at(kUnconverted, 2, r) = kBlank;
                        },
                        false},
        EnvironmentCase{"WindowStartsBeforeTheFirstRow",
                        [](Series& ds) {
                          // The maximum at 01:30 (row 6): the eight rows would start at row -1.
                          ds.at(kUnconverted, 2, 24) = 1.0;
                          ds.at(kUnconverted, 2, 6) = 1.002;
                          ds.at(kUnconverted, 2, 7) = 1.001;
                        },
                        false}),
    [](const auto& info) { return info.param.name; });

TEST(ApplyZeroFlow, PredawnLaysHeldPointsThatStayHeldAfterEdits) {
  Series ds = threeNights();
  RecordingContext rc;
  const ZeroFlowResult r = applyZeroFlow(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx);
  ASSERT_EQ(r.status, ZeroFlowStatus::Applied) << r.message;
  EXPECT_TRUE(ds.automaticMode);
  EXPECT_EQ(ds.points.sensorCol, std::vector<int32_t>{3});
  EXPECT_TRUE(ds.points.at(0, 2) && ds.points.at(0, 14) && ds.points.at(0, 26));
  EXPECT_EQ(r.points, 3);
  // Before the first point and after the last the baseline holds their readings.
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 0), ds.at(kUnconverted, 2, 2));
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 35), ds.at(kUnconverted, 2, 26));
  EXPECT_DOUBLE_EQ(ds.at(kConverted, 2, 35),
                   builtInOutput(ds.at(kUnconverted, 2, 35), ds.at(kBaseline, 2, 35), kBlank));
  EXPECT_NEAR(ds.at(kBaseline, 2, 8), (ds.at(kUnconverted, 2, 2) + ds.at(kUnconverted, 2, 14)) / 2, 1e-12);
  // Deleting the first point: the rows before the new first point hold its reading.
  setPoint(ds, 0, 2, 2, -1, true);
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 0), ds.at(kUnconverted, 2, 14));
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 13), ds.at(kUnconverted, 2, 14));
  EXPECT_NE(ds.at(kConverted, 2, 0), kBlank);
  // Adding a point after the last one: the rows after it hold the new reading.
  setPoint(ds, 0, 2, 30, -1, false);
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 35), ds.at(kUnconverted, 2, 30));
}

TEST(ApplyZeroFlow, RowsWithoutAReadingKeepBaselineAndOutput) {
  Series ds = threeNights();
  ds.at(kUnconverted, 2, 20) = kBlank;
  ds.at(kBaseline, 2, 20) = 7;
  ds.at(kConverted, 2, 20) = 8;
  RecordingContext rc;
  for (ZeroFlowMethod m : {ZeroFlowMethod::Predawn, ZeroFlowMethod::MovingWindow}) {
    ZeroFlowParams p = paramsFor(m);
    p.days = 3;
    ASSERT_EQ(applyZeroFlow(ds, p, rc.ctx).status, ZeroFlowStatus::Applied);
    EXPECT_EQ(ds.at(kBaseline, 2, 20), 7);
    EXPECT_EQ(ds.at(kConverted, 2, 20), 8);
  }
}

TEST(ApplyZeroFlow, PlacedValuesLinearOrInDailySteps) {
  // Predawn maxima 1.1, 1.3, 1.2 at 04:00 (rows 2, 14, 26); mw over 1 day gives them back.
  Series ds = threeNights();
  RecordingContext rc;
  ZeroFlowParams p = paramsFor(ZeroFlowMethod::MovingWindow);
  p.days = 1;
  ASSERT_EQ(applyZeroFlow(ds, p, rc.ctx).status, ZeroFlowStatus::Applied);
  EXPECT_FALSE(ds.automaticMode);                    // values are no points on readings
  EXPECT_NEAR(ds.at(kBaseline, 2, 0), 1.06, 1e-12);  // held before the first placement
  EXPECT_NEAR(ds.at(kBaseline, 2, 8), (1.06 + 1.16) / 2, 1e-12);
  EXPECT_NEAR(ds.at(kBaseline, 2, 35), 1.26, 1e-12);
  p.dailySteps = true;
  ASSERT_EQ(applyZeroFlow(ds, p, rc.ctx).status, ZeroFlowStatus::Applied);
  EXPECT_NEAR(ds.at(kBaseline, 2, 13), 1.06, 1e-12);
  EXPECT_NEAR(ds.at(kBaseline, 2, 14), 1.16, 1e-12);
}

// Five days at hourly steps, the night's maximum at 04:00 (rows 4, 28, 52, 76, 100), with runs
// of rows without a reading that cover whole nights. A run lasting a day (24 rows at this
// interval) is not bridged.
struct LongGapCase {
  std::string name;
  std::vector<std::pair<int32_t, int32_t>> blankRuns;  // first row, row count
  std::vector<std::pair<int32_t, double>> expectedB;   // row, baseline
};

double nightMaximum(int day) {
  return 1.1 + 0.01 * day;
}

Series fiveNights(const std::vector<std::pair<int32_t, int32_t>>& blankRuns) {
  std::vector<Row> rows;
  for (int d = 1; d <= 5; ++d)
    for (int h = 0; h < 24; ++h) rows.push_back({double(d), double(h * 100), h == 4 ? nightMaximum(d) : 0.9});
  for (const auto& [first, count] : blankRuns)
    for (int32_t r = first; r < first + count; ++r) rows[std::size_t(r)].x = kBlank;
  return tableOf(rows);
}

double between(int32_t row, int32_t left, int leftDay, int32_t right, int rightDay) {
  return nightMaximum(leftDay) +
         (nightMaximum(rightDay) - nightMaximum(leftDay)) * double(row - left) / double(right - left);
}

class GapInReadings : public ::testing::TestWithParam<LongGapCase> {};

TEST_P(GapInReadings, PointsAndPlacementsHoldUpToTheGap) {
  const LongGapCase& c = GetParam();
  RecordingContext rc;
  // mw over one day places each night's maximum at its point: the same baseline as pd's.
  for (ZeroFlowMethod m : {ZeroFlowMethod::Predawn, ZeroFlowMethod::MovingWindow}) {
    SCOPED_TRACE(methodName(m));
    Series ds = fiveNights(c.blankRuns);
    ZeroFlowParams p = paramsFor(m);
    p.days = 1;
    ASSERT_EQ(applyZeroFlow(ds, p, rc.ctx).status, ZeroFlowStatus::Applied);
    for (const auto& [row, b] : c.expectedB) EXPECT_NEAR(ds.at(kBaseline, 2, row), b, 1e-12) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, GapInReadings,
                         ::testing::Values(
                             // Day 3's night falls in the gap: points 28 and 76 are neighbours across it.
                             LongGapCase{"ADayWithoutReadingsIsNotBridged",
                                         {{36, 24}},
                                         {{29, nightMaximum(2)},
                                          {35, nightMaximum(2)},
                                          {60, nightMaximum(4)},
                                          {75, nightMaximum(4)},
                                          {88, between(88, 76, 4, 100, 5)},
                                          {110, nightMaximum(5)}}},
                             LongGapCase{"JustUnderADayIsBridged",
                                         {{36, 23}},
                                         {{35, between(35, 28, 2, 76, 4)}, {59, between(59, 28, 2, 76, 4)}}},
                             // Readings between two long runs, nearer the point before them.
                             LongGapCase{
                                 "ReadingsBetweenLongRunsHoldTheNearerPoint",
                                 {{33, 24}, {60, 24}},
                                 {{32, nightMaximum(2)}, {58, nightMaximum(2)}, {84, nightMaximum(5)}}},
                             LongGapCase{"ShortRunsAroundAReadingAreBridged",
                                         {{32, 12}, {45, 12}},
                                         {{44, between(44, 28, 2, 76, 4)}, {60, between(60, 28, 2, 76, 4)}}}),
                         [](const auto& info) { return info.param.name; });

TEST(ApplyZeroFlow, EditedPointsStillHoldUpToALongGap) {
  Series ds = fiveNights({{36, 24}});
  RecordingContext rc;
  ASSERT_EQ(applyZeroFlow(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx).status, ZeroFlowStatus::Applied);
  const std::vector<double> applied(ds.dataArray.column(kBaseline, 2),
                                    ds.dataArray.column(kBaseline, 2) + ds.lines);
  // Deleting the point before the gap: the point before that holds up to it.
  setPoint(ds, 0, 2, 28, -1, true);
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 35), nightMaximum(1));
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 60), nightMaximum(4));
  // Adding it back, and dragging the point after the gap there and back, give the applied baseline.
  setPoint(ds, 0, 2, 28, -1, false);
  setPoint(ds, 0, 2, 77, 76, false);
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 60), ds.at(kUnconverted, 2, 77));
  setPoint(ds, 0, 2, 76, 77, false);
  for (int32_t r = 0; r < ds.lines; ++r)
    EXPECT_EQ(ds.at(kBaseline, 2, r), applied[std::size_t(r)]) << "row " << r;
  // Points that do not come from the predawn methods bridge the gap as before.
  ds.points.longGapRows[0] = 0;
  setPoint(ds, 0, 2, 28, -1, false);
  EXPECT_NEAR(ds.at(kBaseline, 2, 35), between(35, 28, 2, 76, 4), 1e-12);
}

TEST(ApplyZeroFlow, DailyStepsStartAfterALongGapAtTheNextPlacement) {
  Series ds = fiveNights({{36, 24}});
  RecordingContext rc;
  ZeroFlowParams p = paramsFor(ZeroFlowMethod::MovingWindow);
  p.days = 1;
  p.dailySteps = true;
  ASSERT_EQ(applyZeroFlow(ds, p, rc.ctx).status, ZeroFlowStatus::Applied);
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 35), nightMaximum(2));
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 60), nightMaximum(4));
  EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, 88), nightMaximum(4));  // held to the next placement
}

TEST(ApplyZeroFlow, ProbeWithoutPointIsNamedAndLeftAlone) {
  Series ds = threeNights();
  ds.doNotConvert[3] = 0;  // the radiation column (all 0) becomes a probe too: 0 is a reading
  for (int32_t r = 0; r < ds.lines; ++r) ds.at(kUnconverted, 3, r) = kBlank;
  RecordingContext rc;
  const ZeroFlowResult r = applyZeroFlow(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx);
  ASSERT_EQ(r.status, ZeroFlowStatus::Applied);
  EXPECT_EQ(r.columnsWithoutPoint, std::vector<int>{3});
  EXPECT_EQ(columnsWithoutPointText(ds, r.columnsWithoutPoint),
            "No zero-flow point was found in column 4 (SR); left as it was.");
  EXPECT_EQ(ds.at(kBaseline, 3, 0), kBlank);
}

}  // namespace
}  // namespace xylo::testing
