// Edit > Go To: finding the row of a day and time, and scrolling to a row.

#include <gtest/gtest.h>

#include <cmath>

#include "view/go_to.h"
#include "view/interaction.h"
#include "view/time_axis.h"
#include "view/viewport.h"
#include "view_test_support.h"
#include "workspace/editing.h"

namespace xylo {
namespace {

using Calls = std::vector<std::string>;

TEST(MinutesOfDay, ReadsHhmm) {
  struct Case {
    double hhmm;
    std::optional<double> minutes;
  } cases[] = {
      {0, 0}, {30, 30}, {1430, 870}, {2359, 1439}, {2400, 1440}, {1460, std::nullopt}, {-5, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(minutesOfDay(c.hhmm), c.minutes) << c.hhmm;
}

// Half-hourly rows over the turn of a year: day 364 12:00 .. day 365 23:30, then day 1 00:00 ..
// with a gap (rows of day 1 02:00 .. 03:30 missing) and a missing time.
struct GoToTest : testing::ViewTest {
  void SetUp() override {
    std::vector<std::pair<double, double>> rows;
    for (double day : {364.0, 365.0, 1.0}) {
      for (int h = day == 364 ? 12 : 0; h < 24; ++h) {
        for (int m : {0, 30}) {
          if (day == 1 && h >= 2 && h < 4) continue;
          rows.emplace_back(day, h * 100 + m);
        }
      }
    }
    testing::makeData(ds, 3, int32_t(rows.size()), [&](int c, int32_t r) {
      return c == 0 ? rows[std::size_t(r)].first : c == 1 ? rows[std::size_t(r)].second : double(r);
    });
    ds.at(kUnconverted, 1, 5) = ds.blank;  // day 364 14:30 has no time
    testing::refreshTimes(ds);
    scrollset(f.ctx);
    f.host.take();
  }
  // The day and time of a row found for the asked ones.
  std::string found(double day, double hhmm) {
    const auto r = rowAtOrAfter(ds, day, hhmm);
    if (!r) return "none";
    return std::to_string(int(ds.at(kUnconverted, 0, *r))) + " " +
           std::to_string(int(ds.at(kUnconverted, 1, *r)));
  }
};

TEST_F(GoToTest, NearestRowAtOrAfterTheDayAndTime) {
  struct Case {
    double day, hhmm;
    const char* row;
  } cases[] = {
      {364, 1200, "364 1200"},                     // the first row itself
      {364, 1215, "364 1230"},                     // between two rows: the later one
      {364, 1430, "364 1500"},                     // a row without a time is passed over
      {100, 0, "364 1200"},                        // before every row
      {365, 2345, "1 0"},                          // over the turn of the year
      {1, 30, "1 30"},                             // day 1 of the next year, not before the first row
      {1, 200, "1 400"},                           // in a gap: the first row after it
      {1, 2330, "1 2330"},     {1, 2345, "none"},  // after every row
      {2, 0, "364 1200"},                          // a day the series does not hold: taken in its first year
      {1, 1275, "none"},                           // 75 minutes is no time
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.day, c.hhmm), c.row) << c.day << " " << c.hhmm;
}

TEST_F(GoToTest, DayAndTimeNeedBothColumns) {
  EXPECT_TRUE(canGoToDayAndTime(ds));
  for (auto [date, time] : {std::pair{0, 2}, std::pair{1, 4}, std::pair{-3, 2}}) {
    ds.dateCol = int16_t(date);
    ds.timeCol = int16_t(time);
    testing::refreshTimes(ds);
    EXPECT_FALSE(canGoToDayAndTime(ds));
    EXPECT_EQ(found(364, 1200), "none");
  }
}

// 30-second rows with a Second column, day 100 23:58:00 .. day 101 00:03:30.
struct SubMinuteGoTo : testing::ViewTest {
  void SetUp() override {
    testing::makeData(ds, 4, 12, [](int c, int32_t r) {
      const int s = 23 * 3600 + 58 * 60 + int(r) * 30;
      const int clock = (s / 60) % 1440;
      return c == 0 ? 100.0 + s / 86400 : c == 1 ? (clock / 60) * 100.0 + clock % 60 : c == 2 ? s % 60 : 1.0;
    });
    ds.labels = {"DOY", "Time", "Second", "Value", ""};
    testing::refreshTimes(ds);
    scrollset(f.ctx);
    f.host.take();
  }
  // The row found for the asked day and time, or -1.
  int32_t found(double day, double hhmm) { return rowAtOrAfter(ds, day, hhmm).value_or(-1); }
  // The time axis' labels as "x text" with the x of their tick, at 27 pixels per row (a tick
  // every two minutes).
  std::vector<std::string> axisLabels() {
    DrawList out;
    timeAxis(ds, AxisRows{0, ds.lines - 1, 0, 27, 324, 0}, AxisStyle{}, out);
    std::vector<std::string> labels;
    float tickX = 0;
    for (std::size_t i = 2; i < out.size(); ++i) {  // after the pen and the base line
      if (out[i].kind == Primitive::Line) tickX = out[i].x1;
      if (out[i].kind == Primitive::Text)
        labels.push_back(std::to_string(int(tickX)) + " " + out.textOf(out[i]));
    }
    return labels;
  }
};

TEST_F(SubMinuteGoTo, RowsOfADayAndTimeCountTheSeconds) {
  ASSERT_EQ(ds.times.intervalMinutes, 0.5);
  struct Case {
    double day, hhmm;
    int32_t row;
  } cases[] = {
      {100, 2358, 0},  // the first row
      {100, 2359, 2},  // 23:59:00, not 23:58:30
      {101, 0, 4},     // midnight opens day 101
      {101, 3, 10},    // 00:03:00
      {101, 4, -1},    // after the last row, 00:03:30
  };
  for (const auto& c : cases) EXPECT_EQ(found(c.day, c.hhmm), c.row) << c.day << " " << c.hhmm;
}

TEST_F(SubMinuteGoTo, AnEditOfTheTimeColumnMakesTheTimesAnew) {
  EXPECT_EQ(axisLabels(), (std::vector<std::string>{"0 23:58", "108 DOY 101", "216 00:02"}));
  // Delete the time of the midnight row: Go To and the axis pass over it at once.
  ds.curCol = 1;
  ds.selStart = ds.selEnd = ds.selAnchor = 4;
  chartPaneKeyDown(f.ctx, 0, kKeyDelete, 0);
  ASSERT_TRUE(ds.isBlank(ds.at(kUnconverted, 1, 4)));
  EXPECT_EQ(found(101, 0), 5);
  EXPECT_TRUE(std::isnan(ds.times.clock[4]));
  EXPECT_EQ(ds.times.days.size(), 2u);
  EXPECT_EQ(ds.times.days[1].first, 5);
  EXPECT_EQ(axisLabels(), (std::vector<std::string>{"0 23:58", "135 DOY 101", "216 00:02"}));
  // Undo puts the time back, and the times with it.
  undoCommand(ds, f.engine);
  EXPECT_EQ(found(101, 0), 4);
  EXPECT_EQ(axisLabels(), (std::vector<std::string>{"0 23:58", "108 DOY 101", "216 00:02"}));
  // A changed value in the Second column counts as well: 00:00:00 becomes 00:00:40, after the
  // next row's 00:00:30.
  ds.curCol = 2;
  std::string text;
  ASSERT_TRUE(beginChangeValue(ds, 4, 4, text, f.engine));
  finishChangeValue(ds, 4, "40", f.engine);
  EXPECT_DOUBLE_EQ(ds.times.clock[4], 40.0 / 60);
  EXPECT_EQ(found(101, 0), 5);
}

TEST_F(GoToTest, RowComesToTheMiddleAndIsSelected) {
  // rows = 24 + 48 + 44 = 116 fit into W 600: grow the data so that it scrolls.
  testing::makeData(ds, 1, 5000, [](int, int32_t r) { return double(r); });
  scrollset(f.ctx);
  f.host.take();
  goToRow(f.ctx, 2000);
  EXPECT_EQ(ds.scroll.value, 1700);
  EXPECT_EQ(ds.selStart, 2000);
  EXPECT_EQ(ds.selEnd, 2000);
  EXPECT_EQ(ds.selAnchor, 2000);
  EXPECT_EQ(f.host.only("scroll"), (Calls{"scroll 1700"}));
  goToRow(f.ctx, 100);  // near the start: the scroll stops at 0
  EXPECT_EQ(ds.scroll.value, 0);
  goToRow(f.ctx, 999999);  // beyond the rows: the last
  EXPECT_EQ(ds.scroll.value, ds.scroll.max);
  EXPECT_EQ(ds.selEnd, 4999);
  // Already in place: the panes are drawn all the same.
  f.host.take();
  goToRow(f.ctx, 4999);
  EXPECT_EQ(f.host.only("redraw"), (Calls{"redraw 0 1", "redraw 1 1"}));
  // In a one-click mode the chain's anchor stays.
  ds.lineMode = true;
  ds.selAnchor = 10;
  goToRow(f.ctx, 3000);
  EXPECT_EQ(ds.selAnchor, 10);
  EXPECT_EQ(ds.scroll.value, 2700);
}

}  // namespace
}  // namespace xylo
