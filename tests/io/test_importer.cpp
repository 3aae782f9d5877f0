// The logger-file importer: one small file per quirk (tests/fixtures/import), the timestamp forms,
// the order of slash dates, the regular time steps, the rejections, and the parallel read giving
// what one thread gives.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/import_time.h"
#include "io/importer.h"

namespace xylo::testing {
namespace {

// The tests compare whole vectors with ==, so a missing reading can stand among the expected
// values only because this marker equals itself, which a NaN would not.
const double kBlank = kDefaultBlank;

// Pads with a zero: 5 gives "05" and 45 stays "45". slashQuarterAmPm needs this for its minutes.
std::string two(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

// Read in binary, so that line ends and a byte order mark reach the importer exactly as stored. A
// file that does not open gives an empty string and no failure here; the test then fails on what
// the importer says of empty bytes. The Refused list also calls this, while gtest registers the
// tests and before any of them runs.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(XYLOTRACE_FIXTURES) + "/import/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// For files that must import. A refusal is recorded with its text by ADD_FAILURE, which does not
// end the test: the caller goes on with an empty table.
ImportedTable imported(const std::string& bytes, const ImportOptions& options = {}) {
  ImportResult r = importLoggerFile(bytes, options);
  if (auto* m = std::get_if<ReadMessage>(&r)) {
    ADD_FAILURE() << "refused: " << m->text;
    return {};
  }
  // std::get gives a reference into the local r, which a return would copy; the move hands the
  // columns over instead.
  return std::move(std::get<ImportedTable>(r));
}

// The counterpart of imported() for files that must be refused. An accepted file gives
// "(imported)", which matches no expected message and shows plainly in the failure output.
std::string rejection(const std::string& bytes, const ImportOptions& options = {}) {
  ImportResult r = importLoggerFile(bytes, options);
  if (auto* m = std::get_if<ReadMessage>(&r)) return m->text;
  return "(imported)";
}

// Labels in table order, so one comparison checks the names, their order and that no further
// column is there.
std::vector<std::string> labels(const ImportedTable& t) {
  std::vector<std::string> out;
  for (const ImportedColumn& c : t.columns) out.push_back(c.label);
  return out;
}

// Finds a column by its exact label, the first one if two share it. A wrong label gives a failure
// naming it and an empty vector, so the comparison in the caller fails as well.
std::vector<double> column(const ImportedTable& t, const std::string& label) {
  for (const ImportedColumn& c : t.columns)
    if (c.label == label) return c.values;
  ADD_FAILURE() << "no column " << label;
  return {};
}

// The one TIMESTAMP column becomes three, Year, DOY and Time, so the columns after it move up by
// two: Batt_V, third in the file, is columns[4].
TEST(ImportToa5, NamesUnitsAndTimestampBecomeTheColumns) {
  const ImportedTable t = imported(fixture("toa5_quoted_iso.dat"));
  EXPECT_EQ(t.summary.format, "Campbell TOA5");
  EXPECT_EQ(labels(t), (std::vector<std::string>{"Year", "DOY", "Time", "RECORD", "Batt_V", "dT_1", "dT_2"}));
  EXPECT_EQ(t.columns[4].unit, "Volts");
  EXPECT_EQ(t.columns[5].unit, "mV");
  EXPECT_EQ(column(t, "DOY"), (std::vector<double>{143, 143, 143}));
  // Times are numbers of the form hhmm, so 730 to 800 is a step of 30 minutes, not 70. The
  // interval below is worked out in real time, not from these numbers.
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{730, 800, 830}));
  // "NAN" and "INF" are missing values; everything else is read as written.
  EXPECT_EQ(column(t, "dT_1"), (std::vector<double>{0.512, 0.508, kBlank}));
  EXPECT_EQ(column(t, "dT_2"), (std::vector<double>{kBlank, 0.611, 0.607}));
  EXPECT_EQ(t.summary.missingCells, 2);
  // The time columns and RECORD are not converted; the readings are.
  std::vector<bool> marked;
  for (const ImportedColumn& c : t.columns) marked.push_back(c.doNotConvert());
  EXPECT_EQ(marked, (std::vector<bool>{true, true, true, true, false, false, false}));
  EXPECT_EQ(t.summary.intervalMs, 30 * kMsPerMinute);
  // Lines count from 1, and the four header lines of a TOA5 file come before the first row.
  EXPECT_EQ(t.summary.firstDataLine, 5);
}

TEST(ImportDelimited, QuotedFieldsKeepTheirDelimitersAndTextColumnsAreLeftOut) {
  const ImportedTable t = imported(fixture("quoted_embedded_commas.csv"));
  EXPECT_EQ(t.summary.delimiter, ',');
  EXPECT_EQ(labels(t), (std::vector<std::string>{"Year", "DOY", "Time", "Probe, north", "Probe \"south\""}));
  EXPECT_EQ(column(t, "Probe, north"), (std::vector<double>{0.512, 0.508}));
  EXPECT_EQ(t.summary.textColumnsLeftOut, (std::vector<std::string>{"Note"}));
  // A column left out is named in the summary as well, so that the user can see what the table no
  // longer holds.
  EXPECT_NE(summaryText(t.summary).find("text columns left out: Note"), std::string::npos);
}

TEST(ImportDelimited, SemicolonFileWithDecimalCommasAndByteOrderMark) {
  const ImportedTable t = imported(fixture("semicolon_decimal_comma.csv"));
  EXPECT_EQ(t.summary.delimiter, ';');
  EXPECT_EQ(t.summary.decimalMark, ',');
  EXPECT_EQ(labels(t), (std::vector<std::string>{"Year", "DOY", "Time", "Temp", "dT"}));
  // A comma can be the decimal mark here only because the semicolon separates the cells; 12,5 then
  // reads as one number, 12.5.
  EXPECT_EQ(column(t, "Temp"), (std::vector<double>{12.5, -1.25}));
  EXPECT_EQ(column(t, "Year"), (std::vector<double>{2015, 2015}));
  EXPECT_EQ(t.summary.timeForm, "DD.MM.YYYY HH:MM");
}

TEST(ImportDelimited, TitleLineUnitLineAndALineOfMarkersOnly) {
  const ImportedTable t = imported(fixture("title_and_units_cr.csv"));
  EXPECT_EQ(t.summary.titleLines, 1);
  EXPECT_TRUE(t.summary.labelsLine);
  EXPECT_EQ(t.summary.unitLines, 1);
  EXPECT_EQ(labels(t), (std::vector<std::string>{"Year", "DOY", "Time", "AirT_C", "RH_percent"}));
  EXPECT_EQ(t.columns[3].unit, "C");
  // "NA,NA,NA" is a data line without a time: left out and listed by its line.
  EXPECT_EQ(t.summary.rowsWithoutTime, 1);
  EXPECT_EQ(t.summary.linesWithoutTime, (std::vector<int64_t>{4}));
  EXPECT_EQ(t.rows, 3);
  // A numeric marker matches by value too.
  EXPECT_EQ(column(t, "AirT_C"), (std::vector<double>{-1.002, -0.56, kBlank}));
  EXPECT_EQ(t.summary.timeForm, "M/D/Y HH:MM");
}

TEST(ImportDelimited, MarkersTheUserGivesAndTextCellsOfNumericColumns) {
  // The marker "-1" is written in two ways, as "-1" and as " -1.0 " with spaces and a decimal;
  // both must count as missing. The "x" stands in a column whose other cells are numbers.
  const std::string file = "t,a,b\n2015-01-01 00:00,1,x\n2015-01-01 00:15,-1,2\n2015-01-01 00:30, -1.0 ,3\n";
  ImportOptions options;
  options.extraMarkers = {"-1"};
  const ImportedTable t = imported(file, options);
  EXPECT_EQ(column(t, "a"), (std::vector<double>{1, kBlank, kBlank}));
  EXPECT_EQ(column(t, "b"), (std::vector<double>{kBlank, 2, 3}));
  // Three cells come out blank but are counted apart: the two markers as missing, the "x" as text.
  // A text cell in a numeric column is thus reported and not mistaken for a known marker.
  EXPECT_EQ(t.summary.missingCells, 2);
  EXPECT_EQ(t.summary.textCells, 1);
}

TEST(ImportDelimited, TabAndSpaceFilesAndAFileWithoutLabels) {
  const ImportedTable tab = imported("time\ta\tb\n2015-01-01 00:00\t1\t\n2015-01-01 00:15\t2\t3\n");
  EXPECT_EQ(tab.summary.delimiter, '\t');
  // The first row ends in a tab, so its last cell is there but empty, and reads as missing.
  EXPECT_EQ(column(tab, "b"), (std::vector<double>{kBlank, 3}));
  // In a space delimited file a run of spaces is one delimiter and leading spaces open no cell: "
  // 152  1500  0.5" has three cells, like the line below it.
  const ImportedTable spaces = imported("DOY  hhmm   a\n  152  1500  0.5\n152   1515   0.6\n");
  EXPECT_EQ(spaces.summary.delimiter, ' ');
  EXPECT_EQ(labels(spaces), (std::vector<std::string>{"DOY", "hhmm", "a"}));
  EXPECT_TRUE(spaces.times.empty());  // no year: rows stay as they are
  const ImportedTable bare = imported("1,2\n3,4\n");
  EXPECT_FALSE(bare.summary.labelsLine);
  // Without a label line the columns are named by their number from 1, and the first line, "1,2",
  // stays a data row: hence two rows below.
  EXPECT_EQ(labels(bare), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(bare.rows, 2);
}

TEST(ImportTimes, MidnightWrittenAs2400IsTheNextDay) {
  const ImportedTable t = imported(fixture("midnight_2400.csv"));
  // 24:00 on day 365 of 2014 is 0:00 on day 1 of 2015, so year, day and time must all change
  // together. Changing the time alone would put the row a day too early.
  EXPECT_EQ(column(t, "Year"), (std::vector<double>{2014, 2014, 2015, 2015}));
  EXPECT_EQ(column(t, "DOY"), (std::vector<double>{365, 365, 1, 1}));
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{2330, 2345, 0, 15}));
}

TEST(ImportTimes, TimeOfDayBesideYearAndDayOfYearBecomesOneTimeColumn) {
  const ImportedTable t =
      imported("year,doy,hour,dV\n2012,108,15:00,0.444\n2012,108,15:15,0.541\n2012,108,15:45,0.6\n");
  // Named Time as the time columns made from a timestamp are.
  EXPECT_EQ(labels(t), (std::vector<std::string>{"year", "doy", "Time", "dV"}));
  // The file has no 15:30. Its steps are 15 and 30 minutes, once each; the smaller one is the
  // interval, so one row is added at 1530 with a blank reading.
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{1500, 1515, 1530, 1545}));
  EXPECT_EQ(column(t, "dV"), (std::vector<double>{0.444, 0.541, kBlank, 0.6}));
  EXPECT_EQ(t.summary.rowsAdded, 1);
  EXPECT_EQ(t.columnOf(ColumnRole::Time), 2);
}

// The Loetschental logger's own file: year, doy and an HH:MM "hour" column.
TEST(ImportTimes, TheLoetschentalLoggerFileGivesYearDoyTime) {
  std::ifstream in(std::string(XYLOTRACE_FIXTURES) + "/loetschental_raw_logger_first_rows.csv",
                   std::ios::binary);
  const ImportedTable t = imported(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_EQ(labels(t), (std::vector<std::string>{"year", "doy", "Time", "dV_mV"}));
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{1500, 1515, 1530, 1545, 1600, 1615, 1630, 1645}));
  // Round brackets make eight copies of 108; braces would make the two values 8 and 108.
  EXPECT_EQ(column(t, "doy"), std::vector<double>(8, 108));
  EXPECT_EQ(t.columns[2].unit, "hhmm");
  EXPECT_EQ(t.columnOf(ColumnRole::Time), 2);
  EXPECT_EQ(t.summary.timeColumn, "year, doy and hour");
  EXPECT_EQ(t.summary.timeForm, "year, day of year and HH:MM");
}

TEST(ImportTimes, DateColumnBesideTimeOfDayColumn) {
  const ImportedTable t =
      imported("date;time;a\n2015-05-23;23:30;1\n2015-05-23;23:45;2\n2015-05-24;00:15;3\n");
  // The date gives Year and DOY, while the time of day column keeps its own label, "time", and
  // only its cells change to hhmm numbers.
  EXPECT_EQ(labels(t), (std::vector<std::string>{"Year", "DOY", "time", "a"}));
  // Between 23:45 and 00:15 a row is added at midnight. It belongs to the new day: DOY 144 with
  // time 0, not 143.
  EXPECT_EQ(column(t, "DOY"), (std::vector<double>{143, 143, 144, 144}));
  EXPECT_EQ(column(t, "time"), (std::vector<double>{2330, 2345, 0, 15}));
  EXPECT_EQ(column(t, "a"), (std::vector<double>{1, 2, kBlank, 3}));
  EXPECT_EQ(t.columnOf(ColumnRole::Time), 2);
}

TEST(ImportTimes, TheTimestampColumnCanBeChosen) {
  const std::string file =
      "start,end,a\n2015-01-01 00:00,2015-01-01 00:30,1\n2015-01-01 00:30,2015-01-01 01:00,2\n";
  const ImportedTable first = imported(file);
  EXPECT_EQ(first.summary.fileColumns, (std::vector<std::string>{"start", "end", "a"}));
  // An index from 0 into the file's own columns, as fileColumns lists them, not into the imported
  // table, where Year, DOY and Time take the place of the timestamp.
  EXPECT_EQ(first.summary.timestampColumn, 0);
  // A timestamp column that is not the chosen one does not read as numbers, so it is left out like
  // any text column.
  EXPECT_EQ(first.summary.textColumnsLeftOut, (std::vector<std::string>{"end"}));
  EXPECT_EQ(column(first, "Time"), (std::vector<double>{0, 30}));
  ImportOptions options;
  options.timestampColumn = 1;
  const ImportedTable second = imported(file, options);
  EXPECT_EQ(second.summary.textColumnsLeftOut, (std::vector<std::string>{"start"}));
  EXPECT_EQ(column(second, "Time"), (std::vector<double>{30, 100}));
  options.timestampColumn = 2;
  EXPECT_EQ(rejection(file, options), "Column a holds no timestamps (line 2 on).");
}

TEST(ImportTimes, SecondsOtherThanZeroAddASecondColumn) {
  const ImportedTable t = imported("t,a\n2015-01-01T00:00:00.5Z,1\n2015-01-01T00:00:01.5Z,2\n");
  EXPECT_EQ(labels(t), (std::vector<std::string>{"Year", "DOY", "Time", "Second", "a"}));
  // The fraction is kept, and the step of one second is regular, so no rows are added.
  EXPECT_EQ(column(t, "Second"), (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(t.summary.clockOffset, "Z");
}

TEST(ImportTimes, AnOffsetIsKeptAsWrittenAndAChangeIsReported) {
  const ImportedTable t =
      imported("t,a\n2015-03-29 01:00+01:00,1\n2015-03-29 01:30+01:00,2\n2015-03-29 03:00+02:00,3\n");
  // The clock is taken as written. From 01:30+01:00 to 03:00+02:00 only 30 minutes pass, but the
  // written times lie 90 minutes apart, so rows are added at 200 and 230.
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{100, 130, 200, 230, 300}));
  // The offset reported is the first one in the file; the flag below tells that a later row has
  // another.
  EXPECT_EQ(t.summary.clockOffset, "+01:00");
  EXPECT_TRUE(t.summary.clockOffsetChanges);
}

TEST(ImportTimes, ShiftMovesEveryTime) {
  ImportOptions options;
  options.shiftMinutes = 31;
  const ImportedTable t = imported("t,a\n2014-05-20 23:30,1\n2014-05-20 23:45,2\n", options);
  // 20 May 2014 is day 140. 23:30 and 23:45 plus 31 minutes are 00:01 and 00:16 of the next day,
  // so the shift must carry into the date.
  EXPECT_EQ(column(t, "DOY"), (std::vector<double>{141, 141}));
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{1, 16}));
}

struct ShiftCase {
  // Becomes part of the test's name, so it must be unique in its list and hold only letters,
  // digits and underscores. The other case lists below follow the same rule.
  const char* name;
  // Degrees, east positive, and the zone's hours ahead of UTC.
  double longitude, offset;
  int minutes;
};

class SolarShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(SolarShift, IsFourMinutesPerDegreeLessTheZoneRoundedHalfAway) {
  EXPECT_EQ(solarShiftMinutes(GetParam().longitude, GetParam().offset), GetParam().minutes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolarShift,
                         ::testing::Values(ShiftCase{"Loetschental_UTC", 7.7459, 0, 31},
                                           ShiftCase{"Loetschental_CET", 7.7459, 1, -29},
                                           ShiftCase{"HalfUp", 0.125, 0, 1},
                                           ShiftCase{"HalfDownWest", -0.125, 0, -1},
                                           ShiftCase{"Lambir", 114.0, 8, -24}),
                         [](const auto& info) { return std::string(info.param.name); });

// One timestamp text and what it reads as; year 0 means it does not read.
struct StampCase {
  const char* name;
  const char* text;
  // The time of day is an hhmm number, as in the imported Time column: 1930 is 19:30.
  int year, doy, hhmm;
  double second;
};

class Stamps : public ::testing::TestWithParam<StampCase> {};

// Reading has two stages: readStamp takes the text apart and stampTime makes a time of the parts.
// Either can turn a text down, the first by returning false, the second by kNoTime, and the test
// treats both alike.
TEST_P(Stamps, ReadAsThisTime) {
  const StampCase& c = GetParam();
  StampText s;
  const bool read = readStamp(c.text, s);
  const int64_t t = read ? stampTime(s, DateOrder::Auto) : kNoTime;
  // For a text that must not read, the other expected fields mean nothing and are not compared.
  if (c.year == 0) {
    EXPECT_EQ(t, kNoTime);
    return;
  }
  // Fatal, because kNoTime is no time that could be split into a year and a day.
  ASSERT_NE(t, kNoTime);
  const TimeFields f = timeFields(t);
  EXPECT_EQ(f.year, c.year);
  EXPECT_EQ(f.doy, c.doy);
  EXPECT_EQ(f.hhmm, c.hhmm);
  EXPECT_DOUBLE_EQ(f.second, c.second);
}

// The days check by hand: 23 May 2015 is 31 + 28 + 31 + 30 + 23 = 143, and 31 December 2016 is
// 366, a leap year. 24:00 is allowed as the end of a day, but 24:01 is not. On the twelve hour
// clock 12:00 AM is 0, 12:15 pm stays 1215 and 7:30 PM is 1930; hours 0 and 13 do not exist there.
INSTANTIATE_TEST_SUITE_P(
    Forms, Stamps,
    ::testing::Values(StampCase{"Iso", "2015-05-23 07:30", 2015, 143, 730, 0},
                      StampCase{"IsoSeconds", "2015-05-23 07:30:15", 2015, 143, 730, 15},
                      StampCase{"IsoT", "2016-12-31T23:59:59.25", 2016, 366, 2359, 59.25},
                      StampCase{"IsoSlashes", "2015/05/23 07:30", 2015, 143, 730, 0},
                      StampCase{"IsoDots", "2015.05.23 07:30", 2015, 143, 730, 0},
                      StampCase{"IsoZ", "2015-05-23T07:30:00Z", 2015, 143, 730, 0},
                      StampCase{"IsoOffsetKeptAsWritten", "2015-05-23 07:30-05:00", 2015, 143, 730, 0},
                      StampCase{"DayMonthYear", "23.05.2015 07:30:00", 2015, 143, 730, 0},
                      StampCase{"MonthDayTwoDigitYear", "5/23/15 7:30", 2015, 143, 730, 0},
                      StampCase{"TwoDigitYear69Is1969", "1/1/69 0:00", 1969, 1, 0, 0},
                      StampCase{"TwoDigitYear68Is2068", "1/1/68 0:00", 2068, 1, 0, 0},
                      StampCase{"Midnight2400", "2015-12-31 24:00", 2016, 1, 0, 0},
                      StampCase{"DateAlone", "2015-05-23", 2015, 143, 0, 0},
                      StampCase{"NoFebruary30", "2015-02-30 00:00", 0, 0, 0, 0},
                      StampCase{"NoMinute60", "2015-05-23 07:60", 0, 0, 0, 0},
                      StampCase{"No2401", "2015-05-23 24:01", 0, 0, 0, 0},
                      StampCase{"TrailingText", "2015-05-23 07:30 x", 0, 0, 0, 0},
                      StampCase{"TimeAloneHasNoDate", "07:30", 0, 0, 0, 0},
                      StampCase{"TwelveHourAm", "5/23/2015 7:30 AM", 2015, 143, 730, 0},
                      StampCase{"TwelveHourPm", "5/23/2015 7:30 PM", 2015, 143, 1930, 0},
                      StampCase{"TwelveAmIsMidnight", "5/23/2015 12:00 AM", 2015, 143, 0, 0},
                      StampCase{"TwelvePmIsNoon", "5/23/2015 12:15 pm", 2015, 143, 1215, 0},
                      StampCase{"IsoWithPmAndSeconds", "2015-05-23 07:30:15PM", 2015, 143, 1930, 15},
                      StampCase{"NoThirteenPm", "5/23/2015 13:00 PM", 0, 0, 0, 0},
                      StampCase{"NoZeroAm", "5/23/2015 0:30 AM", 0, 0, 0, 0},
                      StampCase{"Empty", "", 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Slash dates: the order the values decide, or month first, and a forced order they contradict.
struct OrderCase {
  const char* name;
  const char* secondDate;  // beside 1/2/2015
  // Auto leaves the order to the values; the other two impose one, which the file's dates may
  // contradict.
  DateOrder forced;
  int doyOfFirst;  // of 1/2/2015: 2 month first, 32 day first; 0: refused
  // True only if a number above 12 settled the order, not if it was assumed or forced.
  bool fromValues;
};

class SlashOrder : public ::testing::TestWithParam<OrderCase> {};

// The first date, 1/2/2015, reads both ways: 2 January is day 2, 1 February is day 32. Its day of
// year therefore shows which order was used, while the second date carries the evidence.
TEST_P(SlashOrder, IsDecidedByTheValues) {
  const OrderCase& c = GetParam();
  const std::string file = std::string("t,a\n1/2/2015 0:00,1\n") + c.secondDate + " 0:00,2\n";
  ImportOptions options;
  options.dateOrder = c.forced;
  options.fillGaps = false;
  if (c.doyOfFirst == 0) {
    // The refusal names the order that does not fit, as in "cannot be month first"; these two
    // words are common to both orders.
    EXPECT_NE(rejection(file, options).find("cannot be"), std::string::npos);
    return;
  }
  const ImportedTable t = imported(file, options);
  ASSERT_GE(t.rows, 1);
  // Row 0 is still the 1/2/2015 row after sorting, since each second date falls in March or April
  // whichever way it is read.
  EXPECT_EQ(column(t, "DOY")[0], c.doyOfFirst);
  EXPECT_EQ(t.summary.dateOrderFromValues, c.fromValues);
}

// 13/4 can only be 13 April, so the whole file is day first; 4/13 makes it month first. 3/4 proves
// nothing, and month first is assumed. Forcing the order against such a number refuses the file
// rather than dropping the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlashOrder,
    ::testing::Values(OrderCase{"UndecidedIsMonthFirst", "3/4/2015", DateOrder::Auto, 2, false},
                      OrderCase{"DayAbove12FirstIsDayFirst", "13/4/2015", DateOrder::Auto, 32, true},
                      OrderCase{"DayAbove12SecondIsMonthFirst", "4/13/2015", DateOrder::Auto, 2, true},
                      OrderCase{"ForcedDayFirst", "3/4/2015", DateOrder::DayFirst, 32, false},
                      OrderCase{"ForcedMonthFirstContradicted", "13/4/2015", DateOrder::MonthFirst, 0, false},
                      OrderCase{"ForcedDayFirstContradicted", "4/13/2015", DateOrder::DayFirst, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Twenty quarter-hour rows of a timestamp column and a reading, one stamp damaged: its row is
// left out as a row without a time, the column keeps its role and the others their times.
struct DamagedStampCase {
  const char* name;
  // Writes the sound stamp of a row; the test calls it for each row but the damaged one.
  std::string (*stamp)(int row);
  int row;  // 0-based data row of the damaged stamp
  const char* damaged;
};

// Four rows an hour: row 7 is hour 7 / 4 = 1 and minute 7 % 4 x 15 = 45, so 01:45.
std::string isoQuarter(int row) {
  char text[32];
  std::snprintf(text, sizeof text, "2015-05-23 %02d:%02d", row / 4, row % 4 * 15);
  return text;
}
std::string isoQuarterSeconds(int row) {
  return isoQuarter(row) + ":00";
}
// The formula turns hour 0 into 12 and leaves 1 to 11 as they are: row 3 gives 12 - 12 % 12 = 12,
// so 12:45 AM, and row 4 gives 12 - 11 % 12 = 1. With "AM" fixed it holds for rows below 48; the
// test uses 20.
std::string slashQuarterAmPm(int row) {
  return "5/23/2015 " + std::to_string(12 - (12 - row / 4) % 12) + ":" + two(row % 4 * 15) + " AM";
}
// One row a day from 1 May, so row must stay below 31. The rows from 5/13 on have a day above 12,
// which settles month first for the file.
std::string slashDay(int row) {
  return "5/" + std::to_string(row + 1) + "/2015";
}
// The day always has two digits, so that "2015-05-1" differs in form from its neighbours, though
// alone it could pass for 1 May.
std::string isoDay(int row) {
  char text[32];
  std::snprintf(text, sizeof text, "2015-05-%02d", row + 1);
  return text;
}

class DamagedStamp : public ::testing::TestWithParam<DamagedStampCase> {};

TEST_P(DamagedStamp, LeavesItsRowOutAndTheColumnItsTimes) {
  const DamagedStampCase& c = GetParam();
  std::string file = "TIMESTAMP,dT\n";
  // Each reading is its own row number, so a value that moved or was lost shows at once in the
  // comparison of dT.
  for (int r = 0; r < 20; ++r)
    file += (r == c.row ? std::string(c.damaged) : c.stamp(r)) + "," + std::to_string(r) + "\n";
  const ImportedTable t = imported(file);
  const ImportSummary& s = t.summary;
  EXPECT_EQ(s.timeColumn, "TIMESTAMP");
  // One bad cell among twenty must not turn the time column into a text column.
  EXPECT_TRUE(s.textColumnsLeftOut.empty());
  EXPECT_EQ(s.rowsWithoutTime, 1);
  EXPECT_EQ(s.linesWithoutTime, (std::vector<int64_t>{c.row + 2}));
  EXPECT_EQ(s.firstDataLine, 2);
  EXPECT_EQ(s.unitLines, 0);
  // The row is left out and its step filled: the times run on regularly.
  std::vector<double> expected;
  // A damaged row 7 gives 0 to 6, a blank and 8 to 19, since the time is filled back in between
  // its neighbours. A damaged row 0 gives just 1 to 19: with no row before it there is no gap to
  // fill, so the counts below are 0.
  for (int r = 0; r < 20; ++r)
    if (r != c.row || r > 0) expected.push_back(r == c.row ? kBlank : r);
  EXPECT_EQ(column(t, "dT"), expected);
  EXPECT_EQ(s.gapCount, c.row > 0 ? 1 : 0);
  EXPECT_EQ(s.rowsAdded, c.row > 0 ? 1 : 0);
  const std::string text = summaryText(s);
  EXPECT_NE(text.find("1 row without a time left out (lines " + std::to_string(c.row + 2) + ")"),
            std::string::npos)
      << text;
}

// Several of these texts could be read alone: "2015-05-23" is a valid stamp for midnight, and
// "5/11/20" a date in 2020. Here they lack what the rest of their column has, the clock, the
// seconds, AM or PM, or the four-digit year. Reading them would put a row at a wrong time without
// a word, so they count as rows without a time. The first rows are here because a bad cell right
// under the labels could pass for a unit line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStamp,
    ::testing::Values(DamagedStampCase{"TextCell", isoQuarter, 7, "ERROR"},
                      DamagedStampCase{"NumberCell", isoQuarter, 12, "0"},
                      DamagedStampCase{"LineCutInTheDay", isoQuarter, 9, "2015-05-2"},
                      DamagedStampCase{"DateWithoutTheTime", isoQuarter, 5, "2015-05-23"},
                      DamagedStampCase{"ClockWithoutTheSeconds", isoQuarterSeconds, 4, "2015-05-23 01:00"},
                      DamagedStampCase{"ClockWithoutAmOrPm", slashQuarterAmPm, 3, "5/23/2015 12:45"},
                      DamagedStampCase{"CutYear", slashDay, 10, "5/11/20"},
                      DamagedStampCase{"DayCutToOneDigit", isoDay, 11, "2015-05-1"},
                      DamagedStampCase{"SecondRow", isoQuarter, 1, "#ERR"},
                      DamagedStampCase{"FirstRow", isoQuarter, 0, "ERROR"},
                      DamagedStampCase{"FirstRowCut", isoQuarterSeconds, 0, "2015-05-23 00:0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportTimes, TwelveHourClockAcrossNoon) {
  const ImportedTable t = imported(
      "t,a\n5/23/2015 11:30 AM,1\n5/23/2015 12:00 PM,2\n5/23/2015 12:30 PM,3\n5/23/2015 1:00 PM,4\n");
  // 12 PM stays 12 and 1 PM becomes 13. Adding 12 to every PM hour, or to none, would break the
  // regular half hours.
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{1130, 1200, 1230, 1300}));
  EXPECT_EQ(t.summary.timeForm, "M/D/Y HH:MM AM/PM");
  EXPECT_EQ(t.summary.rowsWithoutTime, 0);
}

// A first data line cut inside a quote is read when its cells read as data, else left out as a
// row without a time; it is never a unit line.
TEST(ImportDelimited, AFirstRowWithAnOpenQuoteIsNoUnitLine) {
  // The quote is never closed. It must end with its line and still let the comma split the cells;
  // otherwise it would swallow the rows after it.
  const ImportedTable read =
      imported("t,dT\n\"2015-05-23 00:00,0.5\n2015-05-23 00:15,0.6\n2015-05-23 00:30,0.7\n");
  EXPECT_EQ(read.summary.unitLines, 0);
  EXPECT_EQ(read.summary.firstDataLine, 2);
  EXPECT_EQ(column(read, "dT"), (std::vector<double>{0.5, 0.6, 0.7}));
  EXPECT_EQ(column(read, "Time"), (std::vector<double>{0, 15, 30}));
  // Here the stamp itself is cut, "00:0", so the first row has no time. Nothing comes before it,
  // so no row is added and two readings remain.
  const ImportedTable cut =
      imported("t,dT\n\"2015-05-23 00:0,0.5\n2015-05-23 00:15,0.6\n2015-05-23 00:30,0.7\n");
  EXPECT_EQ(cut.summary.unitLines, 0);
  EXPECT_EQ(cut.summary.firstDataLine, 2);
  EXPECT_EQ(cut.summary.rowsWithoutTime, 1);
  EXPECT_EQ(cut.summary.linesWithoutTime, (std::vector<int64_t>{2}));
  EXPECT_EQ(column(cut, "dT"), (std::vector<double>{0.6, 0.7}));
  EXPECT_TRUE(cut.columns[2].unit.empty());
}

// Two-digit years on both sides of the pivot far apart: a century lies between 68 and 69. Years
// across 99 and 00 lie close and read.
TEST(ImportTimes, TwoDigitYearsAcrossThePivot) {
  // With filling on or off the answer is the same: the refusal comes from the years, not from the
  // number of rows a gap of 99 years would need.
  for (const bool fill : {true, false}) {
    ImportOptions options;
    options.fillGaps = fill;
    EXPECT_EQ(
        rejection("t,a\n12/31/68 23:00,1\n12/31/68 23:30,2\n1/1/69 0:00,3\n", options),
        "The two-digit years of column t were read as 2068 (line 2) and 1969 (line 4): 00 to 68 are read as "
        "2000 to 2068, 69 to 99 as 1969 to 1999. Write the years with four digits (1969 for 69, 1968 for "
        "68), "
        "for one by saving the file again with a four-digit year format, and import it again.");
  }
  // 99 is 1999 and 00 is 2000, half an hour apart as written, so the change of century alone
  // refuses nothing.
  const ImportedTable t = imported("t,a\n12/31/99 23:30,1\n1/1/00 0:00,2\n");
  EXPECT_EQ(column(t, "Year"), (std::vector<double>{1999, 2000}));
}

TEST(ImportSteps, OutOfOrderRowsAreSortedDuplicatesDroppedAndGapsFilled) {
  const ImportedTable t = imported(fixture("gap_duplicate_out_of_order.csv"));
  // After 00:45 comes 01:20. Rows are added at 100 and 115, and the row at 120 keeps its own time
  // although it is off the 15 minute steps.
  EXPECT_EQ(column(t, "Time"), (std::vector<double>{0, 15, 30, 45, 100, 115, 120}));
  EXPECT_EQ(column(t, "probe"), (std::vector<double>{1, 2, 5, 4, kBlank, kBlank, 6}));
  const ImportSummary& s = t.summary;
  EXPECT_EQ(s.outOfOrderRows, 1);
  EXPECT_EQ(s.duplicateRows, 1);
  // Fatal, because the next line reads the first entry.
  ASSERT_EQ(s.duplicates.size(), 1u);
  EXPECT_EQ(s.duplicates[0].line, 4);
  EXPECT_EQ(s.intervalMs, 15 * kMsPerMinute);
  EXPECT_EQ(s.gapCount, 1);
  EXPECT_EQ(s.rowsAdded, 2);
  // A gap is measured between the two rows around it, 00:45 to 01:20, not by the rows added.
  EXPECT_EQ(s.longestGapMs, 35 * kMsPerMinute);
  const std::string text = summaryText(s);
  EXPECT_NE(text.find("1 row out of order"), std::string::npos) << text;
  EXPECT_NE(text.find("gap 2015-05-23 00:45 -> 2015-05-23 01:20"), std::string::npos) << text;
}

TEST(ImportSteps, AGapGetsRowsOnlyBeforeTheNextRow) {
  // Times 0, 15, 40 at 15 minutes: one row at 30.
  const ImportedTable filled = imported("t,a\n2015-01-01 00:00,1\n2015-01-01 00:15,2\n2015-01-01 00:40,3\n");
  // The next step after 30 would be 45, past the row at 40, so filling stops there. The row at 40
  // is not moved.
  EXPECT_EQ(column(filled, "Time"), (std::vector<double>{0, 15, 30, 40}));
  ImportOptions off;
  off.fillGaps = false;
  const ImportedTable kept =
      imported("t,a\n2015-01-01 00:00,1\n2015-01-01 00:15,2\n2015-01-01 00:40,3\n", off);
  EXPECT_EQ(kept.rows, 3);
  // The gap is counted even when it is not filled; only rowsAdded depends on the option.
  EXPECT_EQ(kept.summary.gapCount, 1);
  EXPECT_EQ(kept.summary.rowsAdded, 0);
}

TEST(ImportSteps, TheIntervalIsTheSmallerStepOnATie) {
  // Steps of 10 and 30 minutes, once each. With 10 as the interval, rows are added at 00:20 and
  // 00:30, which makes five; with 30 there would be no gap and three rows.
  const ImportedTable t = imported("t,a\n2015-01-01 00:00,1\n2015-01-01 00:10,2\n2015-01-01 00:40,3\n");
  EXPECT_EQ(t.summary.intervalMs, 10 * kMsPerMinute);
  EXPECT_EQ(t.rows, 5);
}

struct RefusedCase {
  const char* name;
  // A std::string rather than a literal, so that a case can hold the contents of a fixture.
  std::string bytes;
  // A part of the message is enough, so the rest of the wording can change without touching the
  // case.
  const char* says;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// The second call to rejection runs only on a failure, to show the message that came instead.
TEST_P(Refused, WithAClearMessage) {
  EXPECT_NE(rejection(GetParam().bytes).find(GetParam().says), std::string::npos)
      << rejection(GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        RefusedCase{"Empty", "", "no table"}, RefusedCase{"OnlyBlankLines", "\r\n  \r\n", "no table"},
        RefusedCase{"Prose", "Dear colleague,\nplease find the data attached.\n", "no table"},
        RefusedCase{"CutOffToa5Header", fixture("toa5_cut_off_header.dat"), "ends inside its four header"},
        RefusedCase{"Toa5WithoutRows", "TOA5,a\nTIMESTAMP,x\nTS,mV\n,Avg\n", kNoDataRows},
        RefusedCase{"LabelsWithoutRows", "time,probe\n", "no table"},
        RefusedCase{"OnlyTextColumns", "TOA5,x\nnote,remark\nTS,TS\n,\nhello,there\n", kNoDataColumns},
        RefusedCase{"NoTimeReads", "t,a\n2015-13-01 00:00,1\n2015-13-02 00:00,2\n",
                    "No row of this file has a time"},
        RefusedCase{
            "SlashDatesBothWays", "t,a\n1/12/2015 0:00,0\n13/01/2015 0:00,1\n01/13/2015 0:00,2\n",
            "The dates of column t cannot be month first: line 3 has a number above 12 where the month "
            "would be. Nor can they be day first: line 4 has a number above 12 where the month would be."},
        RefusedCase{"HugeGap", "t,a\n2015-01-01 00:00,1\n2015-01-01 00:01,2\n2016-01-01 00:00,3\n",
                    "more than ten times"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportParallel, BlocksGiveWhatOneThreadGives) {
  // CR LF lines, empty lines and quoted cells spread over many blocks.
  std::string file =
      "\"TOA5\",\"x\"\r\n\"TIMESTAMP\",\"RECORD\",\"a\",\"b\"\r\n\"TS\",\"RN\",\"\",\"\"\r\n,,Avg,Avg\r\n";
  // 96 quarter hours make a day: row 100 is day 1 at 4 x 15 = 60 minutes, 01:00. An empty line
  // follows each 13th row, so that line numbers and row numbers drift apart.
  for (int i = 0; i < 5000; ++i) {
    const CivilDate d = civilFromDays(daysFromCivil(2015, 1, 1) + i / 96);
    const int minutes = (i % 96) * 15;
    char row[128];
    std::snprintf(row, sizeof row, "\"%d-%02d-%02d %02d:%02d:00\",%d,%d.25,\"NAN\"\r\n%s", d.year, d.month,
                  d.day, minutes / 60, minutes % 60, i, i % 7, i % 13 == 0 ? "\r\n" : "");
    // One row is left out in the middle, so that the gap filling has work to do: 4999 rows are
    // read and one is added, which gives the 5000 expected below.
    if (i != 1234) file += row;
  }
  ImportOptions one;
  one.threads = 1;
  ImportOptions many;
  many.threads = 7;
  // With no minimum size, this small file is read in blocks too; otherwise both imports might take
  // the same path and the comparison would prove nothing.
  many.parallelMinBytes = 0;
  const ImportedTable a = imported(file, one), b = imported(file, many);
  ASSERT_EQ(a.rows, 5000);
  // Fatal, because the loop below indexes both tables by the columns of the first.
  ASSERT_EQ(labels(a), labels(b));
  // Compared exactly, not within a tolerance: how the file is split must not change a single
  // value. The "NAN" cells take part, since they hold the blank marker.
  for (std::size_t c = 0; c < a.columns.size(); ++c) EXPECT_EQ(a.columns[c].values, b.columns[c].values);
  EXPECT_EQ(a.summary.linesWithoutTime, b.summary.linesWithoutTime);
  EXPECT_EQ(b.summary.rowsAdded, 1);
  EXPECT_EQ(b.summary.missingCells, a.summary.missingCells);
}

// Excerpts of the real logger files (MIT, attributed beside them): each opens as it comes.
TEST(ImportRealFiles, ExcerptsOpenAsTheyCome) {
  auto read = [](const char* name) {
    const std::string path = std::string(XYLOTRACE_FIXTURES) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    // Names the path, since a missing file would otherwise show up only as a refusal of empty
    // bytes.
    EXPECT_TRUE(in) << path << " is missing";
    return imported(std::string(std::istreambuf_iterator<char>(in), {}));
  };
  // Raw dT of a tropical tree, -9999 for missing readings.
  const ImportedTable lambir = read("fluxfixer_lambir_La1_raw_first_100.csv");
  EXPECT_EQ(lambir.rows, 100);
  EXPECT_EQ(lambir.summary.missingCells, 29);
  EXPECT_EQ(lambir.summary.intervalMs, 30 * kMsPerMinute);
  // A logger's own gaps in a year, day and "HH:MM" series.
  const ImportedTable raw = read("trex_loetschental_raw_logger_2014_six_days.csv");
  // Counts the rows read from the file, before any are added for the gaps: 576 is 6 x 96 quarter
  // hours.
  EXPECT_EQ(raw.summary.fileRows, 576);
  EXPECT_EQ(raw.summary.gapCount, 2);
  EXPECT_EQ(raw.summary.intervalMs, 15 * kMsPerMinute);
  EXPECT_EQ(raw.columns.size(), 4u);
}

#ifdef XYLOTRACE_REAL_DATA
// The whole real logger files, when the build names their folder (-DXYLOTRACE_REAL_DATA=DIR);
// the AquaFlux files are GPL and cannot be kept as fixtures.
TEST(ImportRealFiles, OpenAsTheyCome) {
  const std::filesystem::path root = XYLOTRACE_REAL_DATA;
  // Fatal, so that a wrong folder gives one clear message rather than a failure for each file in
  // it.
  ASSERT_TRUE(std::filesystem::is_directory(root))
      << "the real data folder " << root << " is missing: give XYLOTRACE_REAL_DATA another folder, or none";
  auto read = [&](const char* name) {
    std::ifstream in(root / name, std::ios::binary);
    EXPECT_TRUE(in) << (root / name) << " is missing";
    return imported(std::string(std::istreambuf_iterator<char>(in), {}));
  };
  const ImportedTable toa5 = read("aquaflux_example_SF_Data_TOA5.csv");
  EXPECT_EQ(toa5.rows, 1209);
  EXPECT_EQ(toa5.columns.size(), 9u);
  const ImportedTable met = read("aquaflux_example_Met_Tower_Data_CR.csv");
  EXPECT_EQ(labels(met), (std::vector<std::string>{"Year", "DOY", "Time", "AirT_C", "RH_percent"}));
  EXPECT_EQ(met.summary.intervalMs, 15 * kMsPerMinute);
  const ImportedTable lambir = read("fluxfixer_lambir_La1_raw_30min.csv");
  // 365 days of 48 half hours: the table covers a whole common year.
  EXPECT_EQ(lambir.rows, 17520);
  EXPECT_EQ(lambir.summary.missingCells, 73);
  const ImportedTable raw = read("loetschental_PCAB_2012-2015_raw_logger.csv");
  EXPECT_EQ(raw.summary.gapCount, 7);
  EXPECT_EQ(raw.summary.fileRows, 111792);
  const ImportedTable solar = read("loetschental_PCAB_2014_solar15min.csv");
  EXPECT_EQ(solar.rows, 7492);
  EXPECT_EQ(solar.summary.missingCells, 874);
}
#endif

}  // namespace
}  // namespace xylo::testing
