// The time axis strip as primitives: ticks at whole units that fit the zoom, labels that do not
// crowd each other, row numbers without date and time columns; all from the series' row times.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "view/time_axis.h"
#include "view_test_support.h"

namespace xylo {
namespace {

struct Reading {
  double year, doy, hhmm;
};

// Columns DOY, Time, Value and, when `withYear`, a fourth column labelled "Year"; the window's
// date and time columns are the first two.
Workspace timed(const std::vector<Reading>& rows, bool withYear) {
  Workspace ds;
  testing::makeData(ds, withYear ? 4 : 3, int32_t(rows.size()), [](int, int32_t) { return 1.0; });
  ds.labels = {"DOY", "Time", "Value"};
  if (withYear) ds.labels.push_back("Year");
  ds.labels.push_back("");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ds.at(kUnconverted, 0, int32_t(r)) = rows[r].doy;
    ds.at(kUnconverted, 1, int32_t(r)) = rows[r].hhmm;
    if (withYear) ds.at(kUnconverted, 3, int32_t(r)) = rows[r].year;
  }
  testing::refreshTimes(ds);
  return ds;
}

// Columns DOY, Time, Second and Value: `count` rows `stepSeconds` apart from day `doy` at
// `startSecond` after midnight.
Workspace secondly(int doy, int startSecond, int stepSeconds, int count) {
  Workspace ds;
  testing::makeData(ds, 4, count, [](int, int32_t) { return 1.0; });
  ds.labels = {"DOY", "Time", "Second", "Value", ""};
  for (int r = 0; r < count; ++r) {
    const int s = startSecond + r * stepSeconds;
    const int clock = (s / 60) % 1440;
    ds.at(kUnconverted, 0, r) = doy + s / 86400;
    ds.at(kUnconverted, 1, r) = (clock / 60) * 100 + clock % 60;
    ds.at(kUnconverted, 2, r) = s % 60;
  }
  testing::refreshTimes(ds);
  return ds;
}

// `count` rows `step` minutes apart from day `doy` at `startMinute`, skipping rows whose minute of
// the series lies in [gapFrom, gapTo).
std::vector<Reading> steps(double year, int doy, int startMinute, int step, int count, int gapFrom = -1,
                           int gapTo = -1) {
  std::vector<Reading> out;
  for (int i = 0, m = startMinute; int(out.size()) < count; ++i, m += step) {
    if (m >= gapFrom && m < gapTo) continue;
    const int day = doy + m / 1440;
    const int clock = m % 1440;
    out.push_back({year, double(day), double((clock / 60) * 100 + clock % 60)});
  }
  return out;
}

// Each tick as "x" or, with the label it carries, "x text".
std::vector<std::string> ticks(const DrawList& list) {
  std::vector<std::string> out;
  for (std::size_t i = 2; i < list.size(); ++i) {  // after the pen and the base line
    const Primitive& p = list[i];
    if (p.kind == Primitive::Line) {
      char x[32];
      std::snprintf(x, sizeof x, "%g", double(p.x1));
      out.push_back(x);
    } else if (p.kind == Primitive::Text) {
      out.back() += " " + list.textOf(p);
    }
  }
  return out;
}

struct AxisCase {
  const char* name;
  std::function<Workspace()> data;
  int32_t first, last;
  double pixelsPerRow;
  float width;
  std::vector<std::string> expected;
};

class TimeAxisCases : public ::testing::TestWithParam<AxisCase> {};

TEST_P(TimeAxisCases, TicksAndLabels) {
  const AxisCase& c = GetParam();
  const Workspace ds = c.data();
  DrawList out;
  timeAxis(ds, AxisRows{c.first, c.last, 0, c.pixelsPerRow, c.width, 0}, AxisStyle{}, out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0].kind, Primitive::PenWidth);
  EXPECT_EQ(describe(out[1]), "Line(0,0," + std::to_string(int(c.width)) + ",0 black)");
  EXPECT_EQ(ticks(out), c.expected);
}

const AxisCase kAxisCases[] = {
    // 10-minute rows at one pixel each: 0.1 pixel per minute, so ticks every 12 hours and the day
    // named at midnight.
    {"DayBoundaryAtOnePixelPerRow",
     [] { return timed(steps(0, 100, 360, 10, 300), false); },
     0,
     299,
     1,
     300,
     {"36 12:00", "108 DOY 101", "180 12:00", "252 DOY 102"}},
    // The same rows at eight pixels each: every two hours; the first row sits on a unit.
    {"TwoHoursAtEightPixelsPerRow",
     [] { return timed(steps(0, 100, 360, 10, 300), false); },
     0,
     37,
     8,
     300,
     {"0 06:00", "96 08:00", "192 10:00", "288 12:00"}},
    // 2400 of day 100 is midnight starting day 101.
    {"TwentyFourHundredStartsTheNextDay",
     [] {
       return timed({{0, 100, 2100},
                     {0, 100, 2200},
                     {0, 100, 2300},
                     {0, 100, 2400},
                     {0, 101, 100},
                     {0, 101, 200},
                     {0, 101, 300},
                     {0, 101, 400},
                     {0, 101, 500},
                     {0, 101, 600},
                     {0, 101, 700},
                     {0, 101, 800},
                     {0, 101, 900}},
                    false);
     },
     0,
     12,
     10,
     130,
     {"30 DOY 101", "90 06:00"}},
    // With a Year column the dates are calendar dates (a day 366 of a common year is the first
    // of the next), in full at the first label and where the
    // year changes; the 12:00 label that would crowd the first date is left out, its tick stays.
    {"YearBoundaryWithYearColumn",
     [] { return timed(steps(2014, 365, 0, 180, 16), true); },
     0,
     15,
     20,
     320,
     {"0 2014-12-31", "80", "160 2015-01-01", "240 12:00"}},
    // Rows missing from 06:00 to 08:00: the six-hour tick moves to the first row after the gap
    // and shows that row's own time.
    {"GapMovesTheTickToTheNextRow",
     [] { return timed(steps(0, 100, 0, 10, 72, 360, 480), false); },
     0,
     71,
     3,
     216,
     {"0 DOY 100", "108 08:00", "180 12:00"}},
    // Scrolled into the record: the row before the first tells that the first row starts no unit.
    {"ScrolledWithinAUnit",
     [] { return timed(steps(0, 100, 360, 10, 300), false); },
     40,
     77,
     8,
     300,
     {"64 14:00", "160 16:00", "256 18:00"}},
    // A label pushed right of its tick at the left end gives way to the next label of its rank
    // (here the next day), but a date does not give way to a time of day.
    {"EdgeLabelGivesWayToTheNextDay",
     [] { return timed(steps(0, 152, 0, 30, 200), false); },
     0,
     124,
     1.2,
     150,
     {"0", "57.6 DOY 153", "115.2 DOY 154"}},
    // 30-second rows with a Second column over midnight: 27 pixels per row are 54 per minute, too
    // few for a label each minute (56.5 pixels), so every two minutes. Read without the seconds
    // the rows would seem 60 pixels per minute apart and get a tick each minute.
    {"ThirtySecondRowsOverMidnight",
     [] { return secondly(100, 23 * 3600 + 58 * 60, 30, 12); },
     0,
     11,
     27,
     324,
     {"0 23:58", "108 DOY 101", "216 00:02"}},
    {"EdgeDateKeepsItsPlaceBeforeATime",
     [] { return timed(steps(0, 100, 0, 10, 300), false); },
     0,
     299,
     1,
     300,
     {"0 DOY 100", "72", "144 DOY 101", "216 12:00", "288 DOY 102"}},
};

INSTANTIATE_TEST_SUITE_P(TimeAxis, TimeAxisCases, ::testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeAxis, RowNumbersWithoutDateAndTimeColumns) {
  Workspace ds;
  testing::makeData(ds, 2, 400, [](int, int32_t) { return 1.0; });
  ds.dateCol = 5;  // beyond the table
  testing::refreshTimes(ds);
  ASSERT_FALSE(hasRowTimes(ds));
  DrawList out;
  timeAxis(ds, AxisRows{0, 299, 0, 1, 300, 0}, AxisStyle{}, out);
  // Three digits need about 30 pixels: every 50 rows, counted from 1 as Go To counts them.
  EXPECT_EQ(ticks(out),
            (std::vector<std::string>{"49 50", "99 100", "149 150", "199 200", "249 250", "299 300"}));
}

TEST(TimeAxis, RowsWithoutATimeAreSkipped) {
  Workspace ds = timed(steps(0, 100, 1380, 30, 6), false);  // 23:00 .. 01:30
  ds.at(kUnconverted, 1, 2) = ds.blank;                     // the midnight row has no time
  testing::refreshTimes(ds);
  DrawList out;
  timeAxis(ds, AxisRows{0, 5, 0, 60, 360, 0}, AxisStyle{}, out);
  // Two pixels per minute: every half hour; the day starts at the next timed row.
  EXPECT_EQ(ticks(out),
            (std::vector<std::string>{"0 23:00", "60 23:30", "180 DOY 101", "240 01:00", "300 01:30"}));
}

TEST(TimeAxis, StepIsTheSmallestUnitThatFitsTheLabel) {
  EXPECT_EQ(timeStepMinutes(1.0, 50), 60);   // 30 px for 30 minutes is too little
  EXPECT_EQ(timeStepMinutes(0.1, 50), 720);  // 360 minutes give only 36 px
  EXPECT_EQ(timeStepMinutes(10.0, 50), 5);   // 5 minutes give exactly 50 px
  EXPECT_EQ(timeStepMinutes(1e-6, 50), 364 * 1440);
}

}  // namespace
}  // namespace xylo
