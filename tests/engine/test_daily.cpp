// Daily metrics on hand-made tables: the unit factors, totals over full days, days with gaps and
// at the coverage limit, stamps at the interval's end or start, a day boundary at a user hour,
// the window means and the maximum, filled values and dTmax.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/daily.h"
#include "engine/daily_fixture.h"
#include "engine/units.h"

namespace xylo::testing {
namespace {

TEST(OutputUnits, FactorsToGramsPerSquareMetreSecond) {
  struct Case {
    const char* text;
    double oneGramIs;  // 1 g m-2 s-1 in the unit
  };
  for (const Case& c : {Case{"g/m2/s", 1}, Case{"cm3 cm-2 h-1", 0.36}, Case{"mL/cm2/min", 0.006},
                        Case{"m3/m2/s", 1e-6}, Case{"MM/H", 3.6}, Case{"2.5", 0.4}}) {
    SCOPED_TRACE(c.text);
    const auto unit = unitFromText(c.text);
    ASSERT_TRUE(unit);
    EXPECT_NEAR(c.oneGramIs * unit->factor, 1.0, 1e-12);
  }
  for (const char* bad : {"", "0", "-1", "kg", "1e999", "nan"}) EXPECT_FALSE(unitFromText(bad)) << bad;
  EXPECT_EQ(unitFromText("2.5")->label, "x 2.5 g m-2 s-1");
}

TEST(DailyMetrics, FullDayOfQuarterHoursGives86Point4Kilograms) {
  const Series ds = series(96, 15, [](int) { return 1.0; });
  const DailyMetrics m = dailyMetrics(ds, optionsFor());
  ASSERT_EQ(m.days.size(), 1u);
  EXPECT_EQ(m.stepsPerDay, 96);
  EXPECT_NEAR(m.at(0, 0).total, 86.4, 1e-9);
  EXPECT_DOUBLE_EQ(m.at(0, 0).coverage, 1.0);
  // The same flux in cm3 cm-2 h-1 gives the same water.
  const Series cm = series(96, 15, [](int) { return 0.36; });
  DailyOptions o = optionsFor();
  o.unitFactor = unitFromText("cm3/cm2/h")->factor;
  EXPECT_NEAR(dailyMetrics(cm, o).at(0, 0).total, 86.4, 1e-9);
}

// Row times made for another table (a step that forgot to make them anew after the rows
// changed) count as none: no day, no read beyond them.
TEST(DailyMetrics, TimesOfAnotherTableGiveNoDays) {
  Series ds = series(96, 15, [](int) { return 1.0; });
  ds.times = series(48, 15, [](int) { return 1.0; }).times;
  EXPECT_TRUE(dailyMetrics(ds, optionsFor()).days.empty());
  ds.times = RowTimes{};
  EXPECT_TRUE(dailyMetrics(ds, optionsFor()).days.empty());
}

// 24 hourly steps with `present` of them valued 1, the others missing.
struct CoverageCase {
  const char* name;
  int present;
  double limit;
  bool scale;
  double total;  // NaN: left empty
};

class DayCoverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(DayCoverage, TotalKeptScaledOrLeftEmpty) {
  const CoverageCase& c = GetParam();
  const Series ds = series(24, 60, [&](int i) { return i < c.present ? 1.0 : kBlank; });
  DailyOptions o = optionsFor();
  o.coverageLimit = c.limit;
  o.scaleToFull = c.scale;
  const DailyMetrics m = dailyMetrics(ds, o);
  const DayMetrics& d = m.at(0, 0);
  EXPECT_DOUBLE_EQ(d.coverage, c.present / 24.0);
  EXPECT_EQ(d.values, c.present);
  if (std::isnan(c.total))
    EXPECT_TRUE(std::isnan(d.total)) << d.total;
  else
    EXPECT_NEAR(d.total, c.total, 1e-9);
  if (c.present > 0) {
    EXPECT_EQ(d.mean, 1.0);  // the gap does not lower the mean
  }
}

INSTANTIATE_TEST_SUITE_P(Days, DayCoverage,
                         ::testing::Values(CoverageCase{"Complete", 24, 0.9, false, 86.4},
                                           CoverageCase{"GapBelowLimit", 20, 0.9, false, std::nan("")},
                                           CoverageCase{"GapScaledUp", 20, 0.9, true, 86.4},
                                           CoverageCase{"AtLimit", 18, 0.75, false, 18 * 3.6},
                                           CoverageCase{"OneStepBelowLimit", 17, 0.75, false, std::nan("")},
                                           CoverageCase{"NoValueEvenScaled", 0, 0.9, true, std::nan("")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DailyMetrics, StampAtTheEndMovesMidnightToTheDayBefore) {
  // Hourly stamps 01:00 .. 24:00 (the last written as 00:00 of the next day).
  const Series ds = series(
      24, 60, [](int) { return 1.0; }, 60);
  DailyOptions o = optionsFor();
  o.coverageLimit = 0;
  o.stampEnd = true;
  const DailyMetrics end = dailyMetrics(ds, o);
  ASSERT_EQ(end.days.size(), 1u);
  EXPECT_EQ(end.days[0].doy, 128);
  EXPECT_EQ(end.at(0, 0).values, 24);
  o.stampEnd = false;
  const DailyMetrics start = dailyMetrics(ds, o);
  ASSERT_EQ(start.days.size(), 2u);
  EXPECT_EQ(start.at(0, 0).values, 23);
  EXPECT_EQ(start.at(0, 1).values, 1);
  EXPECT_EQ(dayDate(start.days[1], true), "2014-05-09");
}

TEST(DailyMetrics, DayBoundaryAtAUserHour) {
  // 48 hourly rows from 2014-05-08 00:00; days from 06:00 to 06:00.
  const Series ds = series(48, 60, [](int i) { return double(i); });
  DailyOptions o = optionsFor();
  o.dayStart = 360;
  o.coverageLimit = 0;
  const DailyMetrics m = dailyMetrics(ds, o);
  ASSERT_EQ(m.days.size(), 3u);
  EXPECT_EQ(dayDate(m.days[0], true), "2014-05-07");  // 00:00 .. 05:00 belong to the day before
  EXPECT_EQ(m.at(0, 0).values, 6);
  EXPECT_EQ(m.at(0, 1).values, 24);
  EXPECT_EQ(m.at(0, 2).values, 18);
  EXPECT_DOUBLE_EQ(m.at(0, 1).mean, (6 + 29) / 2.0);
}

TEST(DailyMetrics, MaximumItsTimeAndTheWindowMeans) {
  // Quarter hours valued by their hour of the day, a peak of 50 at 14:15.
  const Series ds = series(96, 15, [](int i) { return i == 57 ? 50.0 : double(i / 4); });
  const DailyMetrics m = dailyMetrics(ds, optionsFor());
  const DayMetrics& d = m.at(0, 0);
  EXPECT_EQ(d.maximum, 50);
  EXPECT_EQ(d.maximumClock, 14 * 60 + 15);
  // 04:00 .. 06:00 both ends included: four steps of 4, four of 5 and 06:00 itself.
  EXPECT_DOUBLE_EQ(d.predawn, (4 * 4 + 4 * 5 + 6) / 9.0);
  EXPECT_DOUBLE_EQ(d.midday, (4 * 11 + 4 * 12 + 13) / 9.0);
}

TEST(DailyMetrics, FilledValuesCountedApartWhenMarked) {
  const Series ds = series(24, 60, [](int) { return 1.0; });
  std::vector<uint8_t> marks(24, 0);
  for (int r : {3, 4, 5}) marks[std::size_t(r)] = 1;
  DailyOptions o = optionsFor();
  EXPECT_TRUE(std::isnan(dailyMetrics(ds, o).at(0, 0).filledShare));
  o.filledMarks = {marks.data()};
  const DailyMetrics m = dailyMetrics(ds, o);
  EXPECT_TRUE(m.hasMarks);
  EXPECT_EQ(m.at(0, 0).filled, 3);
  EXPECT_DOUBLE_EQ(m.at(0, 0).filledShare, 3 / 24.0);
  EXPECT_DOUBLE_EQ(m.at(0, 0).coverage, 1.0);  // filled values are values
}

TEST(DailyMetrics, DtmaxFromTheZeroFlowRunOrTheBaseline) {
  Series ds = series(48, 60, [](int) { return 1.0; });
  ds.at(kBaseline, 3, 30) = 0.9;
  DailyOptions o = optionsFor();
  DailyMetrics m = dailyMetrics(ds, o);
  EXPECT_EQ(m.at(0, 0).dtmax, 0.8);
  EXPECT_EQ(m.at(0, 1).dtmax, 0.9);
  EXPECT_EQ(m.method, "baseline");
  DailyTable run;
  run.days = rowTimes(ds, o.time).days;
  run.rows = {DailyDtmax{.col = 3, .day = 1, .value = 0.85, .jump = true}};
  o.dtmax = &run;
  o.method = "pd";
  m = dailyMetrics(ds, o);
  EXPECT_TRUE(std::isnan(m.at(0, 0).dtmax));
  EXPECT_EQ(m.at(0, 1).dtmax, 0.85);
  EXPECT_EQ(m.method, "pd");
  EXPECT_TRUE(m.fromRun);
  EXPECT_FALSE(m.at(0, 0).dtmaxJump);
  EXPECT_TRUE(m.at(0, 1).dtmaxJump);  // the run's mark of the day
}

// A damaged time cell must not lay out millions of days: the days are refused, naming the rows,
// and nothing is allocated for them.
struct FarDaysCase {
  const char* name;
  int row;                 // of four hourly rows on 2014-05-08
  double year, doy, hhmm;  // written into that row
  bool withYear;           // the table has its year column
  const char* says;        // in the refusal; "" when the days are laid out
};

class FarDays : public ::testing::TestWithParam<FarDaysCase> {};

TEST_P(FarDays, AreRefusedWithTheRowsNamed) {
  const FarDaysCase& c = GetParam();
  Series ds = series(4, 60, [](int) { return 1.0; });
  ds.at(kUnconverted, 0, c.row) = c.year;
  ds.at(kUnconverted, 1, c.row) = c.doy;
  ds.at(kUnconverted, 2, c.row) = c.hhmm;
  DailyOptions o = optionsFor();
  const TimeColumns time{1, 2, c.withYear ? 0 : -1};
  o.time = time;
  setTimeColumns(ds, time);
  const DailyMetrics m = dailyMetrics(ds, o);
  if (std::string(c.says).empty()) {
    EXPECT_EQ(m.refusal, "");
    EXPECT_FALSE(m.days.empty());
    return;
  }
  EXPECT_NE(m.refusal.find(c.says), std::string::npos) << m.refusal;
  EXPECT_TRUE(m.days.empty());
  EXPECT_TRUE(m.cells.empty());
  EXPECT_EQ(assignDays(ds.times, o).refusal, m.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarDays,
    ::testing::Values(
        FarDaysCase{"YearOfOneBillion", 2, 1e9, 128, 200, true,
                    "row 3 has a year or day of year beyond any calendar"},
        FarDaysCase{"YearOutsideTheLoggersYears", 1, 1e6, 128, 100, true,
                    "row 2 lies outside the years 1900 to 2200 (the first: year 1000000, day of year 128)"},
        FarDaysCase{"Year1899", 0, 1899, 365, 0, true, "row 1 lies outside the years 1900 to 2200"},
        FarDaysCase{"DayOfYearTwoBillion", 3, 2014, 2e9, 0, true,
                    "row 4 has a year or day of year beyond any calendar"},
        FarDaysCase{
            "DayOfYearFarOnWithoutAYear", 3, 2014, 1e8, 0, false,
            "rows 1 and 4 lie 99999872 days apart: more than ten days for each of the 4 rows with a time"},
        FarDaysCase{"YearsApartInRange", 0, 2200, 1, 0, true, "rows 1 and 2 lie"},
        FarDaysCase{"FortyDaysForFourRows", 3, 2014, 167, 0, true, ""},
        FarDaysCase{"FortyOneDaysForFourRows", 3, 2014, 168, 0, true, "rows 1 and 4 lie 40 days apart"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
