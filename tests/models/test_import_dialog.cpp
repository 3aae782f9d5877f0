// The import dialog's model: the typed choices read into import options (and refused when they
// cannot be read), and what the dialog shows of an import: the facts and the preview rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "models/import_dialog.h"
#include "support/fakes.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Small logger files kept as strings are run through the real importer, and the tests check the
// facts, preview rows and column choices that the dialog model derives from the import summary.
// The other direction is tested too: typed texts go through buildImportOptions, which returns
// options and an error text that is empty on success. The sample here is shared by several tests:
// its rows at 07:30, 08:00 and 09:00 leave one half-hour gap, and one cell is NAN, so changing it
// changes the expected counts below.
const char* const kToa5 =
    "\"TOA5\",\"CR1000\",\"1\",\"x\",\"y\",\"z\",\"Sap\"\n"
    "\"TIMESTAMP\",\"RECORD\",\"dT_1\"\n"
    "\"TS\",\"RN\",\"mV\"\n"
    "\"\",\"\",\"Avg\"\n"
    "\"2015-05-23 07:30:00\",0,0.512\n"
    "\"2015-05-23 08:00:00\",1,\"NAN\"\n"
    "\"2015-05-23 09:00:00\",2,0.507\n";

// A failed import is recorded by EXPECT, since ASSERT cannot be used in a function that returns a
// value; std::get then throws, which ends the test.
ImportSummary summaryOf(const std::string& bytes, const ImportOptions& options = {}) {
  ImportResult result = importLoggerFile(bytes, options);
  EXPECT_TRUE(std::holds_alternative<ImportedTable>(result));
  return std::get<ImportedTable>(result).summary;
}

// A missing caption gives a recognisable text instead of a failure, so a test can also assert that
// a fact is absent.
std::string factOf(const std::vector<ImportFact>& facts, const std::string& caption) {
  for (const ImportFact& f : facts)
    if (f.caption == caption) return f.value;
  return "(no fact " + caption + ")";
}

TEST(MarkerList, SplitsOnCommasTrimsAndLeavesOutEmptyItems) {
  EXPECT_THAT(markerList(""), IsEmpty());
  // Splits into four pieces; the second and the fourth are empty once trimmed and are left out.
  EXPECT_THAT(markerList(" -999 , ,NoData,"), ElementsAre("-999", "NoData"));
  EXPECT_THAT(markerList("#VALUE!"), ElementsAre("#VALUE!"));
}

// For a refused case the expected shift is not looked at, so those rows just hold 0.
struct ShiftCase {
  const char* name;
  ClockShift shift;
  const char* minutes;
  const char* longitude;
  const char* offset;
  int expected;           // shift in minutes when accepted
  const char* errorPart;  // nullptr when accepted
};

class ClockShiftChoice : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ClockShiftChoice, ReadsOrRefusesTheTypedFields) {
  const ShiftCase& c = GetParam();
  ImportChoices choices;
  choices.shift = c.shift;
  choices.shiftMinutesText = c.minutes;
  choices.longitudeText = c.longitude;
  choices.utcOffsetText = c.offset;
  const ImportOptionsOrError built = buildImportOptions(choices);
  if (c.errorPart) {
    // Only a part of the message is compared, enough to tell which field was refused.
    EXPECT_THAT(built.error, HasSubstr(c.errorPart));
  } else {
    EXPECT_EQ(built.error, "");
    EXPECT_EQ(built.options.shiftMinutes, c.expected);
  }
}

// Solar time adds 4 minutes per degree east and takes off 60 per hour of zone offset. For
// SolarWest that is 4 x -120 = -480, plus 480 for the zone at -8, which gives 0. A number followed
// by other text, such as 7E, is refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Fields, ClockShiftChoice,
    ::testing::Values(
        // No shift ignores whatever the fields hold.
        ShiftCase{"NoneIgnoresFields", ClockShift::None, "x", "x", "x", 0, nullptr},
        ShiftCase{"WholeMinutes", ClockShift::Minutes, " 15 ", "", "", 15, nullptr},
        ShiftCase{"NegativeMinutes", ClockShift::Minutes, "-30", "", "", -30, nullptr},
        ShiftCase{"FractionOfAMinute", ClockShift::Minutes, "1.5", "", "", 0, "whole number of minutes"},
        ShiftCase{"EmptyMinutes", ClockShift::Minutes, "", "", "", 0, "whole number of minutes"},
        // 4 min per degree east less the zone's 60 min per hour: 30 - 60.
        ShiftCase{"SolarEastOfMeridian", ClockShift::SolarTime, "", "7.5", "1", -30, nullptr},
        // A decimal comma as typed on many systems: 4 x 8.5 = 34, less 60.
        ShiftCase{"SolarDecimalComma", ClockShift::SolarTime, "", "8,5", "1", -26, nullptr},
        ShiftCase{"SolarWest", ClockShift::SolarTime, "", "-120", "-8", 0, nullptr},
        ShiftCase{"LongitudeOutOfRange", ClockShift::SolarTime, "", "200", "1", 0, "longitude"},
        ShiftCase{"LongitudeNotANumber", ClockShift::SolarTime, "", "7E", "1", 0, "longitude"},
        ShiftCase{"OffsetOutOfRange", ClockShift::SolarTime, "", "7", "15", 0, "time zone offset"}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

TEST(ImportChoicesOptions, CarryTheOtherChoicesAndRoundTrip) {
  ImportChoices choices;
  choices.markersText = "-999, NoData";
  choices.decimalComma = true;
  choices.dateOrder = DateOrder::DayFirst;
  choices.timestampColumn = 2;
  // Gaps are filled by default, so only the value false shows that the choice is carried over.
  choices.fillGaps = false;
  choices.shift = ClockShift::Minutes;
  choices.shiftMinutesText = "-15";
  const ImportOptionsOrError built = buildImportOptions(choices);
  ASSERT_EQ(built.error, "");
  EXPECT_THAT(built.options.extraMarkers, ElementsAre("-999", "NoData"));
  EXPECT_TRUE(built.options.decimalComma);
  EXPECT_EQ(built.options.dateOrder, DateOrder::DayFirst);
  EXPECT_EQ(built.options.timestampColumn, 2);
  EXPECT_FALSE(built.options.fillGaps);

  // The way back rebuilds the typed texts from the options, as needed to show the dialog again
  // with earlier choices.
  const ImportChoices back = choicesFor(built.options);
  EXPECT_EQ(back.markersText, "-999, NoData");
  EXPECT_EQ(back.shift, ClockShift::Minutes);
  EXPECT_EQ(back.shiftMinutesText, "-15");
  EXPECT_FALSE(back.fillGaps);
}

// Values without a field in the dialog must pass through from the base; building from fresh
// options would reset them to their defaults.
TEST(ImportChoicesOptions, KeepTheBaseOptionsTheDialogDoesNotShow) {
  ImportOptions base;
  base.blank = -1;
  base.previewRows = 5;
  const ImportOptionsOrError built = buildImportOptions(ImportChoices{}, base);
  EXPECT_EQ(built.options.blank, -1);
  EXPECT_EQ(built.options.previewRows, 5);
}

TEST(UnitsIntoLabelsChoice, IsOffUntilKeptOnAndKeptUnderItsOwnKey) {
  MapSettings store;
  EXPECT_FALSE(unitsIntoLabelsChoice(store));
  keepUnitsIntoLabelsChoice(store, true);
  // The key and the text "1" are what is stored, so renaming the key would lose a choice kept
  // earlier.
  EXPECT_EQ(store.values.at("ImportUnitsInLabels"), "1");
  EXPECT_TRUE(unitsIntoLabelsChoice(store));
  keepUnitsIntoLabelsChoice(store, false);
  EXPECT_FALSE(unitsIntoLabelsChoice(store));
}

TEST(ImportFacts, TellTheFormatHeaderTimestampsGapsAndMissingCells) {
  const std::vector<ImportFact> facts = importFacts(summaryOf(kToa5));
  EXPECT_EQ(factOf(facts, "Format:"), "Campbell TOA5");
  EXPECT_EQ(factOf(facts, "Delimiter:"), "comma");
  EXPECT_EQ(factOf(facts, "Decimal mark:"), "point");
  EXPECT_THAT(factOf(facts, "Header:"), HasSubstr("2 unit lines; data from line 5"));
  EXPECT_THAT(factOf(facts, "Timestamps:"), HasSubstr("TIMESTAMP"));
  // The steps are 30 and 60 minutes; the interval is the shorter one, and the longer one counts as
  // a gap.
  EXPECT_EQ(factOf(facts, "Interval:"), "30 min");
  // 08:00 -> 09:00 lacks the 08:30 row.
  EXPECT_THAT(factOf(facts, "Gaps:"), HasSubstr("1 gap, the longest 1 h, 1 row inserted"));
  EXPECT_EQ(factOf(facts, "Duplicates:"), "none");
  // Only the NAN cell counts. The empty cells of the inserted 08:30 row are not added, or the
  // count would be 3.
  EXPECT_THAT(factOf(facts, "Missing values:"), HasSubstr("1 missing cell"));
}

TEST(ImportFacts, TellTheDateOrderOfSlashDatesAndWhoDecidedIt) {
  // 5 and 6 can each be a month, so the order stays open; 23 in the next file can only be a day.
  const std::string undecided = "time,v\n5/6/15 7:30,1\n5/6/15 8:00,2\n";
  const std::string dayFirst = "time,v\n23/5/15 7:30,1\n23/5/15 8:00,2\n";
  EXPECT_EQ(factOf(importFacts(summaryOf(undecided)), "Dates:"), "month first (the values cannot tell)");
  EXPECT_EQ(factOf(importFacts(summaryOf(dayFirst)), "Dates:"), "day first (from the values)");
  // The user's choice changes the order that is used, but the note still says that the values do
  // not settle it.
  ImportOptions chosen;
  chosen.dateOrder = DateOrder::DayFirst;
  EXPECT_EQ(factOf(importFacts(summaryOf(undecided, chosen)), "Dates:"),
            "day first (the values cannot tell)");
  // ISO dates have no order to choose.
  EXPECT_EQ(factOf(importFacts(summaryOf(kToa5)), "Dates:"), "(no fact Dates:)");
}

TEST(ImportFacts, TellDuplicatesAndGapsLeftUnfilled) {
  const std::string file =
      "time,v\n2015-05-23 00:00,1\n2015-05-23 00:15,2\n2015-05-23 00:15,3\n"
      "2015-05-23 00:30,4\n2015-05-23 01:30,5\n";
  ImportOptions noFill;
  noFill.fillGaps = false;
  const std::vector<ImportFact> facts = importFacts(summaryOf(file, noFill));
  EXPECT_EQ(factOf(facts, "Duplicates:"), "1 duplicated time left out; first at line 4");
  EXPECT_THAT(factOf(facts, "Gaps:"), HasSubstr("not filled"));
}

TEST(ImportPreviewRows, ShowTheDerivedColumnsWithUnitsAndMissingCellsEmpty) {
  const ImportPreview p = importPreview(summaryOf(kToa5));
  // The timestamp column is replaced by three derived columns, which carry no unit.
  EXPECT_THAT(p.headers, ElementsAre("Year", "DOY", "Time", "RECORD (RN)", "dT_1 (mV)"));
  ASSERT_EQ(p.rows.size(), 4u);  // three rows and the inserted 08:30
  // 23 May is day 120 + 23 = 143, and the time is hours and minutes run together without a leading
  // zero.
  EXPECT_THAT(p.rows[0], ElementsAre("2015", "143", "730", "0", ".512"));  // the program's number text
  EXPECT_EQ(p.rows[1][4], "");                                             // NAN
  EXPECT_EQ(p.rows[2][2], "830");
  EXPECT_EQ(p.rows[2][3], "");  // an inserted row has only its time
}

TEST(TimestampColumnChoice, OffersTheFileColumnsAfterTheAutomaticEntry) {
  // The automatic entry comes first, so a file column counted from 0 stands one place further down
  // in the list. The names are those of the file, without units or derived columns.
  EXPECT_THAT(timestampColumnChoices(summaryOf(kToa5)),
              ElementsAre("Found in the file", "TIMESTAMP", "RECORD", "dT_1"));
}

TEST(DelimiterNames, NameEachDelimiter) {
  EXPECT_EQ(delimiterName(','), "comma");
  EXPECT_EQ(delimiterName(';'), "semicolon");
  EXPECT_EQ(delimiterName('\t'), "tab");
  EXPECT_EQ(delimiterName(' '), "spaces");
}

}  // namespace
}  // namespace xylo::testing
