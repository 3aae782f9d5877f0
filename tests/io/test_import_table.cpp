// An imported table adopted like a foreign file, a second file joined on row time, and the VPD
// column from air temperature and humidity.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/import_table.h"

namespace xylo::testing {
namespace {

// Text runs through importLoggerFile, toParsedFile and adoptParsedFile until it is the data of a
// window, and the tests then change that data. A second table is joined to it by row time, a
// vapour pressure deficit column is appended, and columns are taken off the end again. The time
// columns found during adoption must be kept beside the data, because joinOnTime and rowTimesOf
// need them to turn numeric columns back into times. Missing cells hold this blank, an ordinary
// number that compares equal to itself.
const double kBlank = kDefaultBlank;

// ADD_FAILURE records the refusal but does not stop the test, so an empty table goes back and the
// caller's own expectations still run on it.
ImportedTable imported(const std::string& bytes, bool fillGaps = true) {
  ImportOptions options;
  options.fillGaps = fillGaps;
  ImportResult r = importLoggerFile(bytes, options);
  if (auto* m = std::get_if<ReadMessage>(&r)) {
    ADD_FAILURE() << "refused: " << m->text;
    return {};
  }
  // std::get yields an lvalue here, so without the move the whole table would be copied.
  return std::move(std::get<ImportedTable>(r));
}

// The imported file as a window's data, with the columns its row times are read from.
struct Adopted {
  Series data;
  AdoptableImport facts;
};

// On a refusal the data stays default-built, so its column count will not match what the tests
// expect.
Adopted adopt(const std::string& bytes) {
  Adopted a;
  AdoptResult r = toParsedFile(imported(bytes));
  if (auto* m = std::get_if<ReadMessage>(&r)) {
    ADD_FAILURE() << m->text;
    return a;
  }
  a.facts = std::move(std::get<AdoptableImport>(r));
  // This moves the parsed file out of the facts: a.facts.file must not be read afterwards, while
  // units, doNotConvert and timeColumns stay usable.
  adoptParsedFile(a.data, std::move(a.facts.file), "import.dat");
  return a;
}

// The row times of the adopted table in milliseconds, made from its own time columns.
std::vector<int64_t> millis(Adopted& a) {
  const ImportTimeColumns& tc = a.facts.timeColumns;
  setTimeColumns(a.data, tc.rowTimeColumns(), true);
  return rowMillisOf(a.data.times);
}

std::vector<double> plane1(const Series& d, int col) {
  return std::vector<double>(d.dataArray.column(kUnconverted, col),
                             d.dataArray.column(kUnconverted, col) + d.lines);
}

// Five half-hourly rows. TIMESTAMP turns into Year, DOY and Time, so RECORD lands at index 3 and
// dT at index 4, the positions the tests below rely on.
const std::string kProbes =
    "TOA5,CR1000\nTIMESTAMP,RECORD,dT\nTS,RN,mV\n,,Avg\n"
    "2015-05-23 00:00,0,0.51\n2015-05-23 00:30,1,0.52\n2015-05-23 01:00,2,0.53\n"
    "2015-05-23 01:30,3,0.54\n2015-05-23 02:00,4,0.55\n";

TEST(ImportAdopt, BecomesAForeignFileWithTimeColumnsNotConverted) {
  const Adopted a = adopt(kProbes);
  EXPECT_EQ(a.data.columns, 5);
  // The labels have one entry more than there are columns, an empty one at the end.
  EXPECT_EQ(a.data.labels, (std::vector<std::string>{"Year", "DOY", "Time", "RECORD", "dT", ""}));
  EXPECT_EQ(a.facts.doNotConvert, (std::vector<char>{1, 1, 1, 1, 0}));
  EXPECT_EQ(a.facts.units[4], "mV");
  // Both numbers are one above the label index: DOY is labels[1] and Time is labels[2].
  EXPECT_EQ(a.facts.dateCol, 2);
  EXPECT_EQ(a.facts.timeCol, 3);
  EXPECT_EQ(plane1(a.data, 4), (std::vector<double>{0.51, 0.52, 0.53, 0.54, 0.55}));
  // The reading goes into the unconverted plane; the same cell of these two planes holds the
  // blank.
  for (int plane : {kBaseline, kConverted}) EXPECT_EQ(a.data.at(plane, 4, 0), kBlank);
}

TEST(ImportAdopt, LabelsMayCarryTheirUnits) {
  AdoptResult r = toParsedFile(imported(kProbes), true);
  ASSERT_TRUE(std::holds_alternative<AdoptableImport>(r));
  EXPECT_EQ(std::get<AdoptableImport>(r).file.labels[4], "dT (mV)");
}

TEST(ImportJoin, ExactThenNearestWithinHalfTheIntervalElseMissing) {
  Adopted a = adopt(kProbes);
  // 00:00 exact; 00:30 has 00:20 and 00:40 at the same distance (the earlier wins); 01:00 has
  // 01:14 (within 15 min) ; 01:30 has nothing closer than 15 min; 02:00 exact.
  const ImportedTable met = imported(
      "Met\nTIMESTAMP,AirT,RH,Year\n2015-05-23 00:00,10,50,2015\n2015-05-23 00:20,11,51,2015\n"
      "2015-05-23 00:40,12,52,2015\n2015-05-23 01:14,13,53,2015\n2015-05-23 01:45,14,54,2015\n"
      "2015-05-23 02:00,15,55,2015\n",
      false);
  JoinResult r = joinOnTime(a.data, millis(a), met);
  ASSERT_TRUE(std::holds_alternative<JoinReport>(r)) << std::get<ReadMessage>(r).text;
  const JoinReport& j = std::get<JoinReport>(r);
  // The other file's time columns are not added, its other columns follow the last one.
  EXPECT_EQ(j.labels, (std::vector<std::string>{"AirT", "RH"}));
  EXPECT_EQ(j.firstColumn, 5);
  EXPECT_EQ(a.data.columns, 7);
  EXPECT_EQ(a.data.labels.back(), "");
  EXPECT_EQ(a.data.labels[5], "AirT");
  EXPECT_EQ(plane1(a.data, 5), (std::vector<double>{10, 11, 13, kBlank, 15}));
  EXPECT_EQ(j.matchedExactly, 2);
  EXPECT_EQ(j.matchedNearby, 2);
  EXPECT_EQ(j.unmatched, 1);
  // The first file's columns are untouched.
  EXPECT_EQ(plane1(a.data, 4), (std::vector<double>{0.51, 0.52, 0.53, 0.54, 0.55}));
  // And taken away again.
  EXPECT_TRUE(removeLastColumns(a.data, j.added));
  EXPECT_EQ(a.data.columns, 5);
  EXPECT_EQ(a.data.labels, (std::vector<std::string>{"Year", "DOY", "Time", "RECORD", "dT", ""}));
}

TEST(ImportJoin, UnitsFollowTheColumnsThroughJoinVpdAndRemoval) {
  const std::string met = "TIMESTAMP,AirT,RH\nTS,degC,%\n2015-05-23 00:00,10,50\n2015-05-23 00:30,11,51\n";
  std::vector<std::string> probeUnits = adopt(kProbes).facts.units;
  ASSERT_EQ(probeUnits.size(), 5u);
  EXPECT_EQ(probeUnits[4], "mV");

  // A window with units, and one without (a file read by File > Open): the latter gets an empty
  // unit for each column it had.
  for (const bool firstHasUnits : {true, false}) {
    SCOPED_TRACE(firstHasUnits);
    Adopted a = adopt(kProbes);
    if (firstHasUnits) a.data.units = probeUnits;
    std::vector<std::string> expected = firstHasUnits ? probeUnits : std::vector<std::string>(5);
    ASSERT_TRUE(std::holds_alternative<JoinReport>(joinOnTime(a.data, millis(a), imported(met, false))));
    expected.insert(expected.end(), {"degC", "%"});
    EXPECT_EQ(a.data.units, expected);
    EXPECT_EQ(a.data.labels[5], "AirT");
    ASSERT_EQ(addVpdColumn(a.data, 5, 6), 7);
    EXPECT_EQ(a.data.units.back(), kVpdUnit);
    EXPECT_EQ(a.data.units.size(), 8u);
    ASSERT_TRUE(removeLastColumns(a.data, 1));
    EXPECT_EQ(a.data.units, expected);
    ASSERT_TRUE(removeLastColumns(a.data, 2));
    expected.resize(5);
    EXPECT_EQ(a.data.units, expected);
  }

  // Nothing with a unit on either side: the units stay absent.
  Adopted plain = adopt(kProbes);
  ASSERT_TRUE(std::holds_alternative<JoinReport>(
      joinOnTime(plain.data, millis(plain), imported("TIMESTAMP,AirT\n2015-05-23 00:00,10\n", false))));
  EXPECT_TRUE(plain.data.units.empty());

  // The labels may carry the units, as for the first file.
  Adopted labelled = adopt(kProbes);
  JoinResult r = joinOnTime(labelled.data, millis(labelled), imported(met, false), false, 0, true);
  ASSERT_TRUE(std::holds_alternative<JoinReport>(r));
  EXPECT_EQ(std::get<JoinReport>(r).labels, (std::vector<std::string>{"AirT (degC)", "RH (%)"}));
  EXPECT_EQ(labelled.data.labels[6], "RH (%)");
}

TEST(ImportJoin, IsRefusedWithoutTimesAndLeavesTheDataAsItWas) {
  Adopted a = adopt(kProbes);
  const ImportedTable untimed = imported("a,b\n1,2\n3,4\n");
  JoinResult r = joinOnTime(a.data, millis(a), untimed);
  ASSERT_TRUE(std::holds_alternative<ReadMessage>(r));
  EXPECT_EQ(std::get<ReadMessage>(r).text, kNoTimeColumn);
  EXPECT_EQ(a.data.columns, 5);
  const ImportedTable onlyTimes = imported("t\n2015-05-23 00:00\n2015-05-23 00:30\n");
  EXPECT_TRUE(std::holds_alternative<ReadMessage>(joinOnTime(a.data, millis(a), onlyTimes)));
  EXPECT_EQ(a.data.columns, 5);
}

TEST(Vpd, FollowsTheWmoSaturationCurve) {
  EXPECT_NEAR(saturationVapourPressure(0), 0.6112, 1e-12);
  // The expected value is rounded to four decimals, hence the wider tolerance than at 0 degrees.
  EXPECT_NEAR(saturationVapourPressure(20), 2.3326, 1e-4);
  EXPECT_NEAR(vapourPressureDeficit(20, 50), saturationVapourPressure(20) / 2, 1e-12);
  // Humidity is clamped to 0-100.
  EXPECT_EQ(vapourPressureDeficit(25, 104), 0.0);
  // A humidity of -3 counts as 0, which leaves the full saturation pressure as the deficit.
  EXPECT_EQ(vapourPressureDeficit(25, -3), saturationVapourPressure(25));
}

TEST(Vpd, ColumnComesLastAndMissingInputsGiveMissing) {
  Adopted a = adopt(
      "t,T,RH\n2015-05-23 00:00,20,50\n2015-05-23 00:30,NA,50\n2015-05-23 01:00,20,NA\n2015-05-23 "
      "01:30,0,100\n");
  const int col = addVpdColumn(a.data, 3, 4);
  ASSERT_EQ(col, 5);
  EXPECT_EQ(a.data.labels[5], kVpdLabel);
  const std::vector<double> vpd = plane1(a.data, 5);
  EXPECT_NEAR(vpd[0], saturationVapourPressure(20) / 2, 1e-12);
  EXPECT_EQ(vpd[1], kBlank);
  EXPECT_EQ(vpd[2], kBlank);
  EXPECT_EQ(vpd[3], 0.0);
  // Index 40 is past the last column: the call returns -1 and adds nothing.
  EXPECT_EQ(addVpdColumn(a.data, 3, 40), -1);
  EXPECT_EQ(a.data.columns, 6);
}

TEST(ImportRowTimes, ReadFromTheSeriesTimesOfAnyDataSet) {
  Adopted a = adopt(kProbes);
  const std::vector<int64_t> times = millis(a);
  ASSERT_EQ(times.size(), 5u);
  EXPECT_EQ(times[1] - times[0], 30 * kMsPerMinute);
  EXPECT_EQ(mostFrequentStep(times), 30 * kMsPerMinute);
  EXPECT_EQ(timeText(times[4]), "2015-05-23 02:00");
  EXPECT_EQ(rowMillisOf(RowTimes{}), std::vector<int64_t>{});
  // Without a year column the days of year count in 2000.
  setTimeColumns(a.data, TimeColumns{a.facts.timeColumns.doy, a.facts.timeColumns.time, -1, -1});
  EXPECT_EQ(timeText(rowMillisOf(a.data.times)[4]), "2000-05-22 02:00");
}

}  // namespace
}  // namespace xylo::testing
