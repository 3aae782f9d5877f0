// The series' table and the helpers every layer relies on to stay inside it, the row times made
// from the columns named as the time, and the columns' records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/memory_blocks.h"
#include "core/series.h"

namespace xylo {
namespace {

TEST(Table, AllocatesZeroedPlanesPerColumn) {
  Table t;
  ASSERT_TRUE(t.allocate(3, 5));
  EXPECT_EQ(t.columns(), 3);
  EXPECT_EQ(t.lines(), 5);
  for (int p = 1; p <= 3; ++p)
    for (int c = 0; c < 3; ++c)
      for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(t.at(p, c, r), 0.0);
  t.at(2, 1, 4) = 7;
  EXPECT_EQ(t.column(2, 1)[4], 7);
  EXPECT_EQ(t.column(2, 2)[0], 0);  // columns are contiguous rows, one after the other
  EXPECT_TRUE(t.contains(2, 4));
  EXPECT_FALSE(t.contains(3, 0));
  EXPECT_FALSE(t.contains(0, 5));
  EXPECT_FALSE(t.contains(-1, 0));
}

TEST(Table, LargePlanesAreZeroedToo) {
  // Planes of more than a few megabytes take another allocation path (huge pages).
  Table t;
  ASSERT_TRUE(t.allocate(8, 1 << 20));
  for (int p = 1; p <= 3; ++p) {
    const double* col = t.column(p, 7);
    EXPECT_EQ(col[0], 0.0);
    EXPECT_EQ(col[(1 << 20) - 1], 0.0);
  }
}

TEST(Table, ReusedMemoryOfAReleasedTableIsZeroedWhenAsked) {
  // The planes of a released table are handed to the next one of its size; the reader fills
  // every cell itself, everybody else asks for zeros and must not see the old values.
  constexpr int32_t kRows = 1 << 20;
  const double* reused[3] = {};
  {
    Table old;
    ASSERT_TRUE(old.allocate(2, kRows, false));
    for (int p = 1; p <= 3; ++p) {
      std::fill(old.column(p, 0), old.column(p, 0) + 2 * std::size_t(kRows), -99.0);
      reused[p - 1] = old.column(p, 0);
    }
  }
  Table t;
  ASSERT_TRUE(t.allocate(2, kRows));
  bool sameMemory = false;
  for (int p = 1; p <= 3; ++p) {
    for (const double* q : reused) sameMemory = sameMemory || q == t.column(p, 0);
    const double* cells = t.column(p, 0);
    EXPECT_EQ(std::count(cells, cells + 2 * std::size_t(kRows), 0.0), 2 * kRows) << "plane " << p;
  }
  EXPECT_TRUE(sameMemory);
  MemoryBlock::releaseKept();
}

TEST(Table, FillColumnSetsItsCellsAndNoOthers) {
  // An odd, long column count: the fill starts off a 16-byte line and ends in a partial stride.
  for (const int32_t lines : {7, 4099}) {
    SCOPED_TRACE(lines);
    Table t;
    ASSERT_TRUE(t.allocate(3, lines));
    t.fillColumn(kBaseline, 1, -9999.5);
    for (int col = 0; col < 3; ++col) {
      const double* p = t.column(kBaseline, col);
      const double expected = col == 1 ? -9999.5 : 0.0;
      EXPECT_EQ(std::count(p, p + lines, expected), lines) << "column " << col;
      EXPECT_EQ(std::count(t.column(kConverted, col), t.column(kConverted, col) + lines, 0.0), lines);
    }
  }
}

TEST(Table, SizesThatCannotBeHeldAreRefusedAndLeaveItEmpty) {
  Table t;
  ASSERT_TRUE(t.allocate(2, 2));
  EXPECT_FALSE(t.allocate(32767, std::numeric_limits<int32_t>::max()));  // ~1.7 PB
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.columns(), 0);
  EXPECT_EQ(t.lines(), 0);
  EXPECT_FALSE(t.allocate(-1, 5));
}

TEST(Series, ParameterColumnsOnlyFromALoadedDialogAndWithinItsRows) {
  Series ds;
  ds.doNotConvert = {1, 0, 1};
  EXPECT_FALSE(ds.isParameterColumn(0));  // not loaded: every flag reads unchecked
  ds.rolesLoaded = true;
  EXPECT_TRUE(ds.isParameterColumn(0));
  EXPECT_FALSE(ds.isParameterColumn(1));
  EXPECT_TRUE(ds.isParameterColumn(2));
  EXPECT_FALSE(ds.isParameterColumn(3));
  EXPECT_FALSE(ds.isParameterColumn(-1));
}

TEST(Series, BlankIsComparedAsANumber) {
  Series ds;
  EXPECT_TRUE(ds.isBlank(99999.0));
  EXPECT_FALSE(ds.isBlank(99999.5));
  ds.blank = -1;
  EXPECT_TRUE(ds.isBlank(-1.0));
}

// A table of one row per entry: day of year, hours x 100 + minutes and, where given, seconds.
Series timedRows(const std::vector<double>& hhmm, const std::vector<double>& seconds) {
  Series ds;
  ds.columns = 3;
  ds.lines = int32_t(hhmm.size());
  ds.dataArray.allocate(3, ds.lines);
  ds.labels = {"DOY", "Time", "Second", ""};
  for (int32_t r = 0; r < ds.lines; ++r) {
    ds.at(kUnconverted, 0, r) = 152;
    ds.at(kUnconverted, 1, r) = hhmm[std::size_t(r)];
    ds.at(kUnconverted, 2, r) = seconds.empty() ? 0 : seconds[std::size_t(r)];
  }
  return ds;
}

struct SecondCase {
  const char* name;
  std::vector<double> hhmm;
  std::vector<double> seconds;  // empty: no second column
  std::vector<double> clock;    // minutes after midnight
  double interval;              // minutes
};
void PrintTo(const SecondCase& c, std::ostream* os) {
  *os << c.name;
}

class SetTimeColumns : public testing::TestWithParam<SecondCase> {};

TEST_P(SetTimeColumns, TheSecondColumnSeparatesRowsOfOneMinute) {
  const SecondCase& c = GetParam();
  Series ds = timedRows(c.hhmm, c.seconds);
  const TimeColumns columns{0, 1, -1, c.seconds.empty() ? -1 : 2};
  setTimeColumns(ds, columns, true);
  EXPECT_EQ(ds.timeColumns.secondCol, columns.secondCol);
  EXPECT_TRUE(ds.timesFromImport);
  EXPECT_EQ(ds.times.clock, c.clock);
  EXPECT_EQ(ds.times.intervalMinutes, c.interval);
  ASSERT_EQ(ds.times.days.size(), 1u);
  EXPECT_EQ(ds.times.days[0].last, ds.lines - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loggers, SetTimeColumns,
    testing::Values(
        // Two rows per minute: 12:00:00, 12:00:30, ... half a minute apart.
        SecondCase{"thirty_second_logger",
                   {1200, 1200, 1201, 1201, 1202},
                   {0, 30, 0, 30, 0},
                   {720, 720.5, 721, 721.5, 722},
                   0.5},
        // Without the column the same rows share their minute.
        SecondCase{"no_second_column", {1200, 1200, 1201, 1201, 1202}, {}, {720, 720, 721, 721, 722}, 1},
        // A second that is missing or not one of a minute (60 and above) reads as 0.
        SecondCase{"missing_or_impossible_second_reads_as_zero",
                   {1200, 1200, 1201, 1201, 1202, 1202},
                   {0, 99999, 0, 60, 0, -1},
                   {720, 720, 721, 721, 722, 722},
                   1},
        // 23:59:30 stays in its day.
        SecondCase{"last_half_minute_of_the_day", {2359, 2359}, {0, 30}, {1439, 1439.5}, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetTimeColumns, MakesTheTimesAnewFromTheColumnsGiven) {
  Series ds = timedRows({1200, 1230}, {0, 0});
  setTimeColumns(ds, TimeColumns{0, 1, -1, -1});
  EXPECT_FALSE(ds.timesFromImport);
  EXPECT_EQ(ds.times.clock, (std::vector<double>{720, 750}));
  // A time column beyond the table: no row has a time.
  setTimeColumns(ds, TimeColumns{0, 5, -1, -1});
  EXPECT_EQ(ds.timeColumns.timeCol, 5);
  ASSERT_EQ(ds.times.clock.size(), 2u);
  EXPECT_TRUE(std::isnan(ds.times.clock[0]));
  EXPECT_EQ(ds.times.dayOf, (std::vector<int32_t>{-1, -1}));
  EXPECT_TRUE(ds.times.days.empty());
  EXPECT_EQ(ds.times.intervalMinutes, 0);
}

struct DefaultColumnsCase {
  const char* name;
  std::vector<std::string> labels;
  int dateCol1, timeCol1;  // the options' Date and Time, 1-based
  TimeColumns expected;    // 0-based
};
void PrintTo(const DefaultColumnsCase& c, std::ostream* os) {
  *os << c.name;
}

class DefaultTimeColumns : public testing::TestWithParam<DefaultColumnsCase> {};

TEST_P(DefaultTimeColumns, YearAnywhereSecondRightAfterTheTime) {
  const DefaultColumnsCase& c = GetParam();
  Series ds;
  ds.columns = int16_t(c.labels.size());
  ds.labels = c.labels;
  ds.labels.emplace_back();
  const TimeColumns t = defaultTimeColumns(ds, c.dateCol1, c.timeCol1);
  EXPECT_EQ(t.dateCol, c.expected.dateCol);
  EXPECT_EQ(t.timeCol, c.expected.timeCol);
  EXPECT_EQ(t.yearCol, c.expected.yearCol);
  EXPECT_EQ(t.secondCol, c.expected.secondCol);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, DefaultTimeColumns,
    testing::Values(
        DefaultColumnsCase{"neither", {"DOY", "Time", "dT"}, 1, 2, {0, 1, -1, -1}},
        DefaultColumnsCase{
            "as_an_import_writes_them", {"Year", "DOY", "Time", "Second", "dT"}, 2, 3, {1, 2, 0, 3}},
        DefaultColumnsCase{
            "year_last_any_case_blanks_around", {"DOY", "Time", "dT", " YEAR "}, 1, 2, {0, 1, 3, -1}},
        DefaultColumnsCase{"second_any_case", {"DOY", "Time", "second"}, 1, 2, {0, 1, -1, 2}},
        DefaultColumnsCase{
            "second_not_right_after_the_time", {"DOY", "Time", "dT", "Second"}, 1, 2, {0, 1, -1, -1}},
        DefaultColumnsCase{"second_before_the_time", {"Second", "DOY", "Time"}, 2, 3, {1, 2, -1, -1}},
        DefaultColumnsCase{"no_date_option", {"DOY", "Time", "Second"}, 0, 2, {-1, 1, -1, 2}},
        DefaultColumnsCase{
            "label_only_containing_the_word", {"DOY", "Time", "Seconds", "Year2"}, 1, 2, {0, 1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Series, RecordOfGrowsOnWriteOnly) {
  Series ds;
  ds.columns = 3;
  const Series& read = ds;
  EXPECT_EQ(read.recordOf(1).baseline, "");  // nothing recorded: an empty record
  EXPECT_EQ(read.recordOf(7).unitFactor, 1);
  EXPECT_EQ(read.recordOf(-1).conversion, "");
  EXPECT_TRUE(ds.records.empty());  // reading made none
  ds.recordOf(1).baseline = "lull";
  EXPECT_EQ(ds.records.size(), 3u);  // one per column
  EXPECT_EQ(read.recordOf(1).baseline, "lull");
  // A column appended since (a flag column): the records grow to it, the earlier ones stay.
  ds.recordOf(4).unitLabel = "cm h-1";
  ds.recordOf(4).unitFactor = 0.1 / 3.6;
  EXPECT_EQ(ds.records.size(), 5u);
  EXPECT_EQ(read.recordOf(1).baseline, "lull");
  EXPECT_EQ(unitLabelOf(ds, 4), "cm h-1");
  EXPECT_EQ(unitFactorOf(ds, 4), 0.1 / 3.6);
  EXPECT_EQ(unitLabelOf(ds, 2), "g m-2 s-1");  // what both conversions give
  EXPECT_EQ(unitFactorOf(ds, 9), 1);
}

}  // namespace
}  // namespace xylo
