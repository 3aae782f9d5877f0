// xylotrace-batch's daily results: the options' usage errors, a small file's daily CSV, and the
// daily totals of the Loetschental spruce against those of the TREX reference conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "batch_options.h"
#include "tools/batch_inputs.h"
#include "tools/csv_lines.h"
#include "tools/option_error_case.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

INSTANTIATE_TEST_SUITE_P(
    Daily, UsageTable,
    ::testing::Values(
        UsageCase{"UnitByName", {"--unit", "cm3/cm2/h"}, ""},
        UsageCase{"UnitAsFactor", {"--unit", "2.5"}, ""},
        UsageCase{
            "UnknownUnit",
            {"--unit", "kg"},
            "--unit must be one of g/m2/s, cm3/cm2/h, mL/cm2/min, m3/m2/s, mm/h or a factor to g m-2 s-1 "
            "above 0, not 'kg'"},
        UsageCase{"DayStartAtMidnightOfTheNextDay",
                  {"--day-start", "24:00"},
                  "--day-start must be a time HH:MM before 24:00, not '24:00'"},
        UsageCase{
            "StampNeitherEndNorStart", {"--stamp", "middle"}, "--stamp must be end or start, not 'middle'"},
        UsageCase{"CoverageAboveOne",
                  {"--coverage", "90"},
                  "--coverage must be a share from 0 to 1 such as 0.9, not '90'"},
        UsageCase{
            "TreesWithoutTreeDaily", {"--trees", "t.csv"}, "--trees and --tree-daily are given together"},
        UsageCase{"MeanWindowWithoutEnd",
                  {"--midday-mean", "11:00"},
                  "--midday-mean must be two times as HH:MM-HH:MM, not '11:00'"}),
    usageCaseName);

TEST(BatchDaily, SeveralInputsAreRefused) {
  EXPECT_EQ(batch::parseArguments({"--daily", "d.csv", "--out-dir", "o", "a.csv", "b.csv"}).error,
            "--daily takes a single INPUT");
}

// A file of ours with two days of hourly rows of DOY, Time and a converted probe: 1 at every
// step of the first day, the second day with a single step of 2 at 12:00.
TEST(BatchDaily, WritesTheDailyCsvOfTheConvertedOutput) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twoDaysOfOneConvertedProbe());
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--params", "1-2", "--unit", "mm/h", "--stamp", "start", "--daily",
                            dir.file("daily.csv"), in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  // 1 mm h-1 over 24 hours is 24 L m-2.
  EXPECT_EQ(readBytes(dir.file("daily.csv")),
            "date,year,doy,3 total,3 coverage,3 filled,3 mean,3 max,3 max time,"
            "3 predawn,3 midday,3 dTmax,3 method\n"
            ",,,kg m-2 d-1,fraction,fraction,mm h-1,mm h-1,HH:MM,mm h-1,mm h-1,,\n"
            ",,100,24,1,,1,1,00:00,1,1,1,baseline\n"
            ",,101,,0.041666666666666664,,2,2,12:00,,2,1,baseline\n");
}

// One day of hourly rows with two converted probes of 1 and 2 g m-2 s-1 (86.4 and 172.8 kg m-2).
TEST(BatchDaily, TreeWaterUseFromTheTreeTable) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twoConvertedProbesOfADay());
  const std::string trees =
      dir.write("in.trees.csv",
                "stand_sapwood_per_ground,0.001\ntree,probe,area_cm2,share\nT,,500,\nT,3,,0.8\nT,4,,0.2\n");
  std::vector<std::string> args = {
      "--quiet", "--params",         "1-2", "--trees", trees, "--tree-daily", dir.file("trees_daily.csv"),
      in,        dir.file("out.csv")};
  ProgramResult r = runProgram(kProgram, args);
  ASSERT_EQ(r.status, 0) << r.err;
  // 86.4 x 0.04 m2 + 172.8 x 0.01 m2 = 5.184 L; over 0.05 m2 of sapwood at 0.001 m2 per m2 of ground.
  const std::string csv = readBytes(dir.file("trees_daily.csv"));
  const std::string header = "date,year,doy,T water use,T per ground\n,,,L d-1,mm d-1\n,,100,";
  ASSERT_EQ(csv.substr(0, header.size()), header);
  const auto values = fields(csv.substr(header.size()));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(std::stod(values[0]), 5.184, 1e-12);
  EXPECT_NEAR(std::stod(values[1]), 0.10368, 1e-12);

  dir.write("in.trees.csv", "tree,probe,area_cm2,share\nT,5,10,\n");
  r = runProgram(kProgram, args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("The probe 5 of tree T is not a probe column of the data."), std::string::npos)
      << r.err;
}

TEST(BatchDaily, LoetschentalTotalsMatchTheReferenceConversion) {
  // The 2014 spruce series of examples/ and the day totals of the reference conversion 119 K^1.23
  // per 15-minute step (tests/fixtures/trex_loetschental_2014_daily_totals.txt says how they
  // were made).
  const std::filesystem::path source = XYLOTRACE_SOURCE_DIR;
  const std::string series = (source / "examples/loetschental_PCAB_2014.csv").string();
  const std::string reference = (source / "tests/fixtures/trex_loetschental_2014_daily_totals.csv").string();
  ASSERT_TRUE(exists(series)) << series << " is missing";
  std::ifstream ref(reference);
  ASSERT_TRUE(ref) << reference << " is missing";
  std::map<std::string, double> expected;  // by day of year
  std::map<std::string, int> steps;
  std::string line;
  std::getline(ref, line);
  while (std::getline(ref, line)) {
    const auto f = fields(line);
    expected[f[1]] = std::stod(f[3]);
    steps[f[1]] = std::stoi(f[2]);
  }
  ASSERT_EQ(expected.size(), 79u);

  ScratchFolder dir;
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--params", "1-4", "--method", "pd", "--pd-window", "00:00-08:00",
                            "--daily", dir.file("daily.csv"), series, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream daily(dir.file("daily.csv"));
  std::getline(daily, line);
  ASSERT_EQ(fields(line)[3], "dV_mV total");
  std::getline(daily, line);
  int complete = 0;
  while (std::getline(daily, line)) {
    const auto f = fields(line);
    if (steps[f[2]] != 96) {
      EXPECT_EQ(f[3], "") << f[2];  // a day of the gap or the series' end has no total
      continue;
    }
    ++complete;
    const double total = std::stod(f[3]);
    // The first day after the nine-day gap too: each side's point holds up to the gap.
    EXPECT_NEAR(total / expected[f[2]], 1.0, 1e-6) << f[2];
  }
  EXPECT_EQ(complete, 68);
}

// A damaged time cell or rows millennia apart: the steps that lay out days refuse at once with
// the rows named, and write nothing of theirs.
struct FarDaysRun {
  const char* name;
  const char* file;
  std::vector<std::string> options;  // before --daily or --uncertainty
  const char* says;
};

class BatchFarDays : public ::testing::TestWithParam<FarDaysRun> {};

TEST_P(BatchFarDays, AreRefusedWithTheRowsNamed) {
  const FarDaysRun& c = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", c.file);
  for (const bool uncertainty : {false, true}) {
    SCOPED_TRACE(uncertainty ? "uncertainty" : "daily");
    std::vector<std::string> args = c.options;
    if (uncertainty)
      args.insert(args.end(), {"--uncertainty", "3", "--uncertainty-out", dir.file("u.csv")});
    else
      args.insert(args.end(), {"--daily", dir.file("daily.csv")});
    args.insert(args.end(), {"--quiet", in, dir.file("out.csv")});
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir.file("daily.csv")));
    EXPECT_FALSE(exists(dir.file("u.csv")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFarDays,
    ::testing::Values(
        FarDaysRun{
            "YearOfOneBillion",
            "2015,143,0,0.5\n2015,143,30,0.6\n1e9,143,100,0.7\n",
            {"--year-col", "1", "--date-col", "2", "--time-col", "3", "--params", "1-3"},
            "No days can be laid out for these rows: row 3 has a year or day of year beyond any calendar."},
        FarDaysRun{"DayOfYearTwoBillion",
                   "2015,143,0,0.5\n2015,2e9,30,0.6\n",
                   {"--year-col", "1", "--date-col", "2", "--time-col", "3", "--params", "1-3"},
                   "row 2 has a year or day of year beyond any calendar"},
        FarDaysRun{
            "RowsMillenniaApartWithoutGapRows",
            "year,doy,hhmm,dT\n1000,143,0,0.5\n9999,143,30,0.6\n",
            {"--import", "--no-fill-gaps"},
            "rows 1 and 2 lie outside the years 1900 to 2200 (the first: year 1000, day of year 143)."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
