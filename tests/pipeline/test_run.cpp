// The pipeline's run: where the row times come from, and each probe column's record of what
// produced its output, with the unit the daily results take from it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/sap_flux.h"
#include "engine/units.h"
#include "pipeline/logged_run.h"
#include "pipeline/run.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

using pipeline::Opened;
using pipeline::RunParameters;

// The given columns are one-based, as a user types them, while the import's and the expected ones
// are zero-based indices. An expected -1 means that there is no such column.
struct TimeCase {
  const char* name;
  std::vector<std::string> labels;
  std::optional<ImportTimeColumns> importTime;
  pipeline::TimeSource given;
  TimeColumns expected;
};

class TimeColumnsOfRun : public ::testing::TestWithParam<TimeCase> {};

// The series has labels but no readings, so the choice can rest on nothing but the labels, the
// given columns and the import's columns.
TEST_P(TimeColumnsOfRun, GivenColumnsOverTheImportsOverTheDefaults) {
  const TimeCase& c = GetParam();
  Series ds;
  ds.columns = int16_t(c.labels.size());
  ds.labels = c.labels;
  // The labels have one entry more than there are columns, so the column count is taken before
  // this empty one is added.
  ds.labels.emplace_back();
  RunParameters p;
  p.time = c.given;
  Opened opened;
  opened.importTime = c.importTime;
  const TimeColumns t = pipeline::timeColumnsOf(ds, p, opened);
  EXPECT_EQ(t.dateCol, c.expected.dateCol);
  EXPECT_EQ(t.timeCol, c.expected.timeCol);
  EXPECT_EQ(t.yearCol, c.expected.yearCol);
  EXPECT_EQ(t.secondCol, c.expected.secondCol);
}

// The order matters to the cases: Year is index 0, DOY 1, Time 2 and Second 3. A given date of 5
// is therefore RECORD, index 4.
const std::vector<std::string> kImported = {"Year", "DOY", "Time", "Second", "RECORD", "dT"};

// A given column replaces only its own part: with date 5 over the import, the date becomes index 4
// while time, year and second stay 2, 0 and 3. Where nothing names the year or the second, they
// are found by label, whatever the case of its letters: "year" gives 4. In
// GivenColumnsTakeTheirSecond no label is a year, hence -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeColumnsOfRun,
    ::testing::Values(
        TimeCase{"Defaults", {"DOY", "Time", "dT"}, std::nullopt, {}, {0, 1, -1, -1}},
        TimeCase{"DefaultsFindYearAndSecond",
                 {"DOY", "Time", "Second", "x", "year"},
                 std::nullopt,
                 {},
                 {0, 1, 4, 2}},
        // An import's own columns, not date 1 and time 2 (which are its Year and DOY).
        TimeCase{"Import", kImported, ImportTimeColumns{0, 1, 2, 3}, {}, {1, 2, 0, 3}},
        TimeCase{"ImportWithTheDateGiven",
                 kImported,
                 ImportTimeColumns{0, 1, 2, 3},
                 {5, {}, {}, {}},
                 {4, 2, 0, 3}},
        TimeCase{"GivenColumnsTakeTheirSecond",
                 {"x", "DOY", "Time", "Second"},
                 std::nullopt,
                 {2, 3, {}, {}},
                 {1, 2, -1, 3}},
        TimeCase{
            "YearAndSecondGiven", {"DOY", "Time", "y", "s"}, std::nullopt, {{}, {}, 3, 4}, {0, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three days of hourly rows, DOY and Time, one probe that falls by day and comes back at night.
std::string threeDays() {
  std::string text = "DOY,Time,dT\n";
  for (int d = 1; d <= 3; ++d)
    for (int h = 0; h < 24; ++h) {
      // On day 2 this gives 0.82 until 05:00, 0.8 from 06:00, 0.7 from 09:00 to 17:00 and 0.8
      // again from 18:00. The day's highest reading thus falls before dawn, and it rises by 0.01 a
      // day, so that the three maxima differ.
      const double x = h < 6 ? 0.8 + 0.01 * d : 0.8 - 0.1 * (h > 8 && h < 18);
      // The time is written as hours times 100, so 14:00 is 1400.
      text += std::to_string(d) + "," + std::to_string(h * 100) + "," + std::to_string(x) + "\n";
    }
  return text;
}

// Without an equation the run uses the built-in conversion. The unit is given as typed, "g/m2/s",
// and the label is the form it is written in, "g m-2 s-1".
struct RecordCase {
  const char* name;
  std::optional<std::string> equation;
  const char* unit;
  const char* conversion;  // the record's; empty: the equation's text
  const char* unitLabel;
};

class RecordOfTheRun : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordOfTheRun, NamesTheConversionAndTheUnitTheDailyResultsUse) {
  const RecordCase& c = GetParam();
  ScratchFolder dir;
  RunParameters p;
  p.input = dir.write("in.csv", threeDays());
  // DOY and Time are marked as not to be converted, which leaves the probe at index 2, the column
  // whose record is read below.
  p.parameterColumns = {1, 2};
  p.method = ZeroFlowMethod::Predawn;
  if (c.equation) {
    p.equation = *c.equation;
    p.equationGiven = true;
  }
  const auto unit = unitFromText(c.unit);
  ASSERT_TRUE(unit);
  // The id, the label and the factor all come from one parsed unit and must be set together, or
  // the daily values would be scaled for one unit and labelled with another.
  p.dailyOptions.unitId = unit->id;
  p.dailyOptions.unitLabel = unit->label;
  p.dailyOptions.unitFactor = unit->factor;
  p.output = dir.file("out.csv");
  p.daily = dir.file("daily.csv");
  LoggedRun logged;
  ASSERT_EQ(logged.run(p), pipeline::kDone) << logged.firstLine();
  const ColumnRecord& r = logged.series.recordOf(2);
  // The parameters set no window, so the record shows the default one.
  EXPECT_EQ(r.baseline, "pd window 00:00-08:00");
  // An empty expected conversion stands for the equation's text as the series holds it after the
  // run, so the case need not repeat how that text is kept.
  EXPECT_EQ(r.conversion, *c.conversion ? std::string(c.conversion) : logged.series.equation);
  EXPECT_EQ(r.unitLabel, c.unitLabel);
  // The units line of the daily results names the record's unit.
  const std::string daily = readBytes(dir.file("daily.csv"));
  const std::string unitsLine = daily.substr(daily.find('\n') + 1, daily.find('\n', daily.find('\n') + 1));
  EXPECT_NE(unitsLine.find(c.unitLabel), std::string::npos) << unitsLine;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordOfTheRun,
                         ::testing::Values(RecordCase{"BuiltIn", std::nullopt, "g/m2/s", kBuiltInConversion,
                                                      "g m-2 s-1"},
                                           RecordCase{"EquationWithItsUnit", "42.84*((B/X)-1)^1.231",
                                                      "cm3/cm2/h", "", "cm3 cm-2 h-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
