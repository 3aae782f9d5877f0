// The zero-flow rules the published packages use, on hand-made tables: ed's line between kept
// days, the automatic predawn window, the placement, drop, window-end and segment conventions of
// mw and dr, and daily steps for pd and ed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "engine/zero_flow.h"
#include "engine/zero_flow/auto_window.h"
#include "zero_flow_tables.h"

namespace xylo::testing {
namespace {

std::vector<double> values(const ColumnZeroFlow& z) {
  std::vector<double> v;
  for (const DailyDtmax& d : z.days) v.push_back(d.value);
  return v;
}

std::vector<int> owns(const ColumnZeroFlow& z) {
  std::vector<int> v;
  for (const DailyDtmax& d : z.days) v.push_back(d.own);
  return v;
}

// ed: one day per entry at 00:00, 01:00 and 02:00, the night's maximum P at 00:00 and 01:00. A kept
// day is dark (radiation 0, which is also the VPD column); another is bright (radiation 50).
// A day number of 0 is left out (a gap of a day); P NaN gives a day without readings.
struct EdDay {
  int doy;
  double P;
  bool kept;
};

Series edTable(const std::vector<EdDay>& days) {
  std::vector<Row> rows;
  for (const EdDay& d : days) {
    const double x = std::isnan(d.P) ? kBlank : d.P;
    const double radiation = d.kept ? 0 : 50;
    rows.push_back({double(d.doy), 0, x, radiation});
    rows.push_back({double(d.doy), 100, x, radiation});
    rows.push_back({double(d.doy), 200, std::isnan(d.P) ? kBlank : d.P - 0.5, radiation});
  }
  return tableOf(rows);
}

struct EdCase {
  std::string name;
  std::vector<EdDay> days;
  bool segments;
  std::vector<double> value;
  std::vector<int> own;
};

class EdLine : public ::testing::TestWithParam<EdCase> {};

TEST_P(EdLine, DaysWithoutAKeptPoint) {
  const EdCase& c = GetParam();
  Series ds = edTable(c.days);
  ZeroFlowParams p = paramsFor(ZeroFlowMethod::Environmental);
  p.edWindowMinutes = 120;  // the point's row and the one before
  p.edRadiationCol = 3;
  p.edVpdCol = 3;
  p.trexSegments = c.segments;
  const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
  expectSameValues(values(z), c.value);
  EXPECT_EQ(owns(z), c.own);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EdLine,
    ::testing::Values(
        // Days 2 and 3 lie on the line from day 1's 1 to day 4's 4; day 5 holds day 4's.
        EdCase{"LinearInDaysBetweenKeptDays",
               {{1, 1, true}, {2, 9, false}, {3, 9, false}, {4, 4, true}, {5, 9, false}},
               false,
               {1, 2, 3, 4, 4},
               {1, 0, 0, 1, 0}},
        EdCase{"HeldBeforeTheFirstKeptDay",
               {{1, 9, false}, {2, 9, false}, {3, 2, true}, {4, 3, true}},
               false,
               {2, 2, 2, 3},
               {0, 0, 1, 1}},
        // Day 3 has no rows at all: the line counts calendar days, not rows.
        EdCase{"GapOfADayCountsInTheLine",
               {{1, 1, true}, {2, 9, false}, {4, 9, false}, {5, 5, true}},
               false,
               {1, 2, 4, 5},
               {1, 0, 0, 1}},
        EdCase{"NoKeptDayGivesNoValue", {{1, 9, false}, {2, 9, false}}, false, {kNone, kNone}, {0, 0}},
        // Days 3 and 4 have no readings: day 2 is the last with data before them, so a segment
        // starts on day 4. Without segments the line runs from day 1 to day 6.
        EdCase{
            "LineAcrossAGap",
            {{1, 1, true}, {2, 9, false}, {3, kNone, false}, {4, kNone, false}, {5, 9, false}, {6, 6, true}},
            false,
            {1, 2, 3, 4, 5, 6},
            {1, 0, 0, 0, 0, 1}},
        EdCase{
            "TrexSegmentsHoldUpToTheirBoundary",
            {{1, 1, true}, {2, 9, false}, {3, kNone, false}, {4, kNone, false}, {5, 9, false}, {6, 6, true}},
            true,
            {1, 1, 1, 6, 6, 6},
            {1, 0, 0, 0, 0, 1}}),
    [](const auto& info) { return info.param.name; });

// One reading per day at 01:00, as given: kBlank is a row without a reading, so the day has no
// value; without blanks the days' predawn values are the readings.
Series dailyValues(const std::vector<double>& P) {
  std::vector<Row> rows;
  for (std::size_t d = 0; d < P.size(); ++d) rows.push_back({double(d + 1), 100, P[d]});
  return tableOf(rows);
}

struct ConventionCase {
  std::string name;
  ZeroFlowMethod method;
  int days;
  void (*set)(ZeroFlowParams&);
  std::vector<double> P;
  std::vector<double> value;
  std::vector<int> own;
};

class Conventions : public ::testing::TestWithParam<ConventionCase> {};

TEST_P(Conventions, DailyValues) {
  const ConventionCase& c = GetParam();
  Series ds = dailyValues(c.P);
  ZeroFlowParams p = paramsFor(c.method);
  p.days = c.days;
  c.set(p);
  const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
  expectSameValues(values(z), c.value);
  EXPECT_EQ(owns(z), c.own);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Conventions,
    ::testing::Values(
        // m1 = 2, 3.33, 3.67 over days 2..4; each window keeps its days not below its own mean.
        ConventionCase{"DrDropByWindow",
                       ZeroFlowMethod::DoubleRegression,
                       3,
                       [](ZeroFlowParams& p) { p.dropByWindow = true; },
                       {1, 3, 2, 5, 4},
                       {2.5, 2.5, 5, 4.5, 4.5},
                       {0, 1, 1, 1, 0}},
        ConventionCase{"DrDropByDay",
                       ZeroFlowMethod::DoubleRegression,
                       3,
                       [](ZeroFlowParams&) {},
                       {1, 3, 2, 5, 4},
                       {3, 3, 4, 4.5, 4.5},
                       {0, 1, 1, 1, 0}},
        // Five days: the first and last windows shrink to days 1..3 and 5..7.
        ConventionCase{"MwShrinkAtTheEnds",
                       ZeroFlowMethod::MovingWindow,
                       5,
                       [](ZeroFlowParams& p) { p.shrinkEnds = true; },
                       {1, 3, 2, 5, 4, 0, 0},
                       {3, 5, 5, 5, 5, 5, 4},
                       {1, 1, 1, 1, 1, 1, 1}},
        ConventionCase{"MwHoldAtTheEnds",
                       ZeroFlowMethod::MovingWindow,
                       5,
                       [](ZeroFlowParams&) {},
                       {1, 3, 2, 5, 4, 0, 0},
                       {5, 5, 5, 5, 5, 5, 5},
                       {0, 0, 1, 1, 1, 0, 0}},
        // Three days: a window at the ends would keep two, fewer than 3, and holds.
        ConventionCase{"MwShrinkStopsAtThreeDays",
                       ZeroFlowMethod::MovingWindow,
                       3,
                       [](ZeroFlowParams& p) { p.shrinkEnds = true; },
                       {1, 3, 2, 5, 4},
                       {3, 3, 5, 5, 5},
                       {0, 1, 1, 1, 0}},
        // Day 5 has no reading: the segments are days 1..5 and 6..9. Day 4's window holds day 5
        // and has none; it takes day 3's. Days 1 and 6 take the earliest later one.
        ConventionCase{"MwTrexSegmentsAndTheirFault",
                       ZeroFlowMethod::MovingWindow,
                       3,
                       [](ZeroFlowParams& p) { p.trexSegments = true; },
                       {1, 3, 2, 5, kBlank, 4, 0, 2, 1},
                       {3, 3, 5, 5, 5, 4, 4, 2, 2},
                       {0, 1, 1, 0, 0, 0, 1, 1, 0}},
        // Without segments the day without a value is skipped, as before.
        ConventionCase{"MwWithoutSegments",
                       ZeroFlowMethod::MovingWindow,
                       3,
                       [](ZeroFlowParams&) {},
                       {1, 3, 2, 5, kBlank, 4, 0, 2, 1},
                       {3, 3, 5, 5, kNone, 4, 4, 2, 2},
                       {0, 1, 1, 1, 0, 1, 1, 1, 0}},
        // dr skips the day without a value; day 1 drops against day 2's mean, day 9 against day
        // 8's, the others against their own.
        ConventionCase{"DrTrexSegments",
                       ZeroFlowMethod::DoubleRegression,
                       3,
                       [](ZeroFlowParams& p) { p.trexSegments = true; },
                       {1, 3, 2, 5, kBlank, 4, 0, 2, 1},
                       {3, 3, 4, 5, 5, 3, 3, 1.5, 1.5},
                       {0, 1, 1, 1, 0, 0, 1, 1, 0}},
        // Days 1 and 5 do not fit a 3-day window: they take the M of days 2 and 4.
        ConventionCase{"MwEdgesTakeTheNearestFittingDay",
                       ZeroFlowMethod::MovingWindow,
                       3,
                       [](ZeroFlowParams&) {},
                       {1, 3, 2, 5, 4},
                       {3, 3, 5, 5, 5},
                       {0, 1, 1, 1, 0}},
        // An even N reaches one day further ahead than back: a = 1, b = 2.
        ConventionCase{"MwEvenWindowLooksFurtherAhead",
                       ZeroFlowMethod::MovingWindow,
                       4,
                       [](ZeroFlowParams&) {},
                       {9, 3, 2, 5, 4, 1},
                       {9, 9, 5, 5, 5, 5},
                       {0, 1, 1, 1, 0, 0}},
        // m1 = 2, 3.33, 3.67 over days 2..4; days 1 and 3 lie below their own windows' means.
        ConventionCase{"DrDropsDaysBelowTheirOwnWindowMean",
                       ZeroFlowMethod::DoubleRegression,
                       3,
                       [](ZeroFlowParams&) {},
                       {1, 3, 2, 5, 4},
                       {3, 3, 4, 4.5, 4.5},
                       {0, 1, 1, 1, 0}},
        // Every day of day 3's window drops: it takes the m2 of day 2 (the earlier of two as near).
        ConventionCase{"DrEmptyWindowTakesTheNearestM2",
                       ZeroFlowMethod::DoubleRegression,
                       3,
                       [](ZeroFlowParams&) {},
                       {10, 2, 1, 3, 12},
                       {10, 10, 10, 12, 12},
                       {0, 1, 0, 1, 0}},
        // Only days that have a value count: the day without one keeps none.
        ConventionCase{"MwSkipsDaysWithoutAValue",
                       ZeroFlowMethod::MovingWindow,
                       3,
                       [](ZeroFlowParams&) {},
                       {1, 3, kNone, 5, 4},
                       {3, 3, kNone, 5, 5},
                       {0, 1, 0, 1, 0}}),
    [](const auto& info) { return info.param.name; });

// Two tied readings a night at 01:00 and 02:00: the placement row is the first or the last.
TEST(Placement, FirstOrLastPredawnPoint) {
  std::vector<Row> rows;
  for (int d = 1; d <= 4; ++d)
    for (int h = 0; h < 6; ++h)
      rows.push_back({double(d), double(h * 100), (h == 1 || h == 2) ? 1.0 + d : 0.5});
  Series ds = tableOf(rows);
  for (const bool first : {false, true}) {
    SCOPED_TRACE(first ? "first" : "last");
    ZeroFlowParams p = paramsFor(ZeroFlowMethod::MovingWindow);
    p.days = 3;
    p.placeFirst = first;
    const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
    const int32_t at = first ? 1 : 2;
    EXPECT_EQ(z.points, (std::vector<int32_t>{at, 6 + at, 12 + at, 18 + at}));
    for (const DailyDtmax& d : z.days) EXPECT_EQ(d.pointRow, 6 * d.day + at);
  }
}

// pd and ed in daily steps: B holds each day's value from its first point to the next day's.
TEST(DailySteps, PredawnAndEnvironmentalHoldFromTheFirstPoint) {
  // Three days at 2-hour steps; the night's maximum at 00:00 and 02:00 (tied), day d's being d.
  std::vector<Row> rows;
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; h += 2) rows.push_back({double(d), double(h * 100), h <= 2 ? double(d) : 0.5, 0});
  for (const ZeroFlowMethod method : {ZeroFlowMethod::Predawn, ZeroFlowMethod::Environmental}) {
    SCOPED_TRACE(methodName(method));
    Series ds = tableOf(rows);
    ZeroFlowParams p = paramsFor(method);
    p.dailySteps = true;
    p.edWindowMinutes = 240;  // the two tied rows
    p.edRadiationCol = 3;
    p.edVpdCol = 3;
    RecordingContext rc;
    ASSERT_EQ(applyZeroFlow(ds, p, rc.ctx).status, ZeroFlowStatus::Applied);
    for (int32_t r = 0; r < ds.lines; ++r) {
      // ed keeps day 1's 02:00 only (its 00:00 window starts before the data): still from row 0.
      const double expected = 1 + r / 12;
      EXPECT_DOUBLE_EQ(ds.at(kBaseline, 2, r), expected) << "row " << r;
    }
    // The points stay the automatic mode's.
    EXPECT_TRUE(ds.automaticMode);
  }
}

// 15-minute readings of a clean daily cycle, its top at `topHour` each day; `change` edits them.
Series cycle(int days, double topHour, void (*change)(std::vector<Row>&) = nullptr) {
  std::vector<Row> rows;
  for (int d = 1; d <= days; ++d)
    for (int q = 0; q < 96; ++q) {
      const double hours = q / 4.0;
      const double x = 1 + 0.1 * std::cos(2 * M_PI * (hours - topHour) / 24);
      rows.push_back({double(d), double(int(hours) * 100 + (q % 4) * 15), x, 0});
    }
  if (change) change(rows);
  return tableOf(rows);
}

struct AutoCase {
  std::string name;
  Series (*table)();
  std::vector<int32_t> points;
  std::vector<int> daysWithValue;  // 0-based day indices
};

class AutoPredawn : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoPredawn, PointsAndDays) {
  const AutoCase& c = GetParam();
  Series ds = c.table();
  ZeroFlowParams p = paramsFor(ZeroFlowMethod::Predawn);
  p.autoWindow = true;
  const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
  EXPECT_EQ(z.points, c.points);
  std::vector<int> valued;
  for (const DailyDtmax& d : z.days)
    if (!std::isnan(d.P)) valued.push_back(d.day);
  EXPECT_EQ(valued, c.daysWithValue);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AutoPredawn,
    ::testing::Values(
        // Turns every 12 hours: a stretch of 12 h, 49 rows. Day 1's top at 04:00 (row 16) lies in
        // the first half stretch, which has no centred window: day 1 has no candidate.
        AutoCase{"OnePointADayAtTheTop", [] { return cycle(4, 4); }, {112, 208, 304}, {1, 2, 3}},
        // Two tied rows at the top of day 2 are both points.
        AutoCase{"TiesGiveEveryRowOfThePlateau",
                 [] { return cycle(4, 4, [](std::vector<Row>& rows) { rows[113].x = rows[112].x; }); },
                 {112, 113, 208, 304},
                 {1, 2, 3}},
        // Day 3 without readings: missing readings count as lowest, so the last reading before
        // them (day 2, 23:45) tops its stretches and is day 3's point; the others as before.
        AutoCase{"GapOfADay",
                 [] {
                   return cycle(6, 4, [](std::vector<Row>& rows) {
                     for (int r = 192; r < 288; ++r) rows[std::size_t(r)].x = kBlank;
                   });
                 },
                 {112, 191, 304, 400, 496},
                 {1, 2, 3, 4, 5}},
        // The series ends at 06:00 of day 4 on a reading above every other: the last rows take the
        // last whole window, whose top is that reading; day 4's 04:00 is none.
        AutoCase{"SeriesEndTakesTheLastWholeWindow",
                 [] {
                   return cycle(4, 4, [](std::vector<Row>& rows) {
                     rows.resize(288 + 25);
                     rows.back().x = 1.2;
                   });
                 },
                 {112, 208, 312},
                 {1, 2, 3}},
        // The top at noon plus a 12-hour stretch lands on midnight: the day before keeps it.
        AutoCase{"PointOnMidnightCountsToTheDayBefore",
                 [] { return cycle(4, 12); },
                 {48, 144, 240, 336},
                 {0, 1, 2, 3}}),
    [](const auto& info) { return info.param.name; });

// A bump at 14:00 of day 2 tops its stretches: a point of day 3 (14:00 + 12 h), the day's
// maximum. Placed first, day 3's value starts at its first point whose time plus half a stretch
// falls on it (04:00 of day 3); placed last, at its last point at the maximum, the bump.
TEST(AutoPredawn, PlacementOfTheDaysValue) {
  for (const bool first : {false, true}) {
    SCOPED_TRACE(first ? "first" : "last");
    Series ds = cycle(6, 4, [](std::vector<Row>& rows) { rows[152].x = 1.15; });
    ZeroFlowParams p = paramsFor(ZeroFlowMethod::MovingWindow);
    p.autoWindow = true;
    p.days = 3;
    p.placeFirst = first;
    const ColumnZeroFlow z = zeroFlowColumn(ds, rowTimes(ds, p.time), p, 2);
    ASSERT_EQ(z.days.size(), 6u);
    EXPECT_EQ(z.days[2].P, 1.15);
    EXPECT_EQ(z.days[1].pointRow, 112);
    EXPECT_EQ(z.days[2].pointRow, first ? 208 : 152);
    EXPECT_EQ(z.days[3].pointRow, 304);
  }
}

TEST(AutoPredawn, StretchAndRadiationCondition) {
  Series ds = cycle(4, 4);
  for (int32_t r = 200; r <= 216; ++r) ds.at(kUnconverted, 3, r) = 500;  // day 3's top in the sun
  const RowTimes times = rowTimes(ds, TimeColumns{0, 1, -1});
  AutoWindow found;
  const std::vector<int32_t> days = autoPredawnDays(ds.dataArray.column(kUnconverted, 2), kBlank, times,
                                                    ds.dataArray.column(kUnconverted, 3), 100, &found);
  EXPECT_EQ(found.stretchHours, 12);
  EXPECT_EQ(found.rows, 49);
  std::vector<int32_t> points;
  for (std::size_t r = 0; r < days.size(); ++r)
    if (days[r] >= 0) points.push_back(int32_t(r));
  EXPECT_EQ(points, (std::vector<int32_t>{112, 304}));
  // Too short for the running mean: no cycle, no point.
  Series shortSeries = cycle(1, 4, [](std::vector<Row>& rows) { rows.resize(40); });
  const RowTimes shortTimes = rowTimes(shortSeries, TimeColumns{0, 1, -1});
  const std::vector<int32_t> none =
      autoPredawnDays(shortSeries.dataArray.column(kUnconverted, 2), kBlank, shortTimes, nullptr, 0, &found);
  EXPECT_EQ(found.stretchHours, 0);
  EXPECT_EQ(std::count(none.begin(), none.end(), -1), 40);
}

}  // namespace
}  // namespace xylo::testing
