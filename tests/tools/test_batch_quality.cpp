// xylotrace-batch with quality control and gap filling: the options' usage errors, the steps in
// their order on a small file (flag, blank, bridge, flag column, reports), the flag column read
// back from the saved file, and the refusal of a long fill without row times.

#include <gtest/gtest.h>

#include "batch_options.h"
#include "tools/option_error_case.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kDate = "Monday, December 13, 2010";

// Half-hourly readings: a 0 at 00:30 (not positive, and below 0.4 of the 1.5 before it) and a
// missing reading at 01:30. The first reading is no less than 0.4 of the largest after it.
const std::string kReadings =
    "DOY,Time,Probe\n"
    "100,0,1.5\n100,30,0\n100,100,2\n100,130,99999\n100,200,3\n100,230,3.5\n";

INSTANTIATE_TEST_SUITE_P(
    Quality, UsageTable,
    ::testing::Values(
        UsageCase{"RulesListed", {"--qc-rules", "spike,FLAT"}, ""},
        UsageCase{"UnknownRule",
                  {"--qc-rules", "spike,drift"},
                  "--qc-rules takes range, positive, spike, power, flat and diurnal separated by commas, not "
                  "'spike,drift'"},
        UsageCase{"RangeUpperOnly", {"--qc-range", ",20"}, ""},
        UsageCase{"RangeWithoutLimits",
                  {"--qc-range", ","},
                  "--qc-range needs LO,HI with either side left empty for no limit, such as 0.2,1.5 or ,20, "
                  "not ','"},
        UsageCase{"RangeTheWrongWayRound",
                  {"--qc-range", "5,2"},
                  "--qc-range: the lower limit lies above the upper one in '5,2'"},
        UsageCase{"FractionOfOne",
                  {"--qc-power-fraction", "1"},
                  "--qc-power-fraction must be a fraction between 0 and 1, not '1'"},
        UsageCase{"LengthWithoutUnit",
                  {"--fill-short", "120"},
                  "--fill-short needs a length such as 2h, 7d or 4rows, not '120'"},
        UsageCase{"LengthInRows", {"--fill-short", "4rows", "--qc-flat", "90min"}, ""},
        UsageCase{"PlateauInRows", {"--qc-flat-plateau", "60rows"}, ""},
        UsageCase{"PlateauWithoutUnit",
                  {"--qc-flat-plateau", "24"},
                  "--qc-flat-plateau needs a length such as 90min, 2h, 7d or 48rows, not '24'"},
        UsageCase{"DiurnalAboveOne",
                  {"--qc-diurnal", "1.5"},
                  "--qc-diurnal must be a fraction between 0 and 1, not '1.5'"},
        UsageCase{
            "DtmaxJumpOfZero", {"--qc-dtmax-jump", "0"}, "--qc-dtmax-jump must be a number above 0, not '0'"},
        UsageCase{"FillReportWithoutFill",
                  {"--fill-report", "fill.csv"},
                  "--fill-report needs --fill-short or --fill-long"},
        UsageCase{"RadiationWithoutLongFill",
                  {"--fill-short", "2h", "--fill-radiation", "4"},
                  "--fill-radiation and --fill-vpd only take effect with --fill-long"}),
    usageCaseName);

// No diurnal pattern is off by default; --qc-rules or its correlation switches it on, and the
// plateau length and dTmax jump share reach the run's parameters.
TEST(QualityOptions, DiurnalRuleOnRequestAndTheNewFields) {
  auto parsed = [](std::vector<std::string> args) {
    args.insert(args.end(), {"in.csv", "out.csv"});
    return batch::parseArguments(args);
  };
  const auto diurnal = std::size_t(QcRule::NoDiurnal);
  EXPECT_FALSE(parsed({"--qc"}).options.qcRules.on[diurnal]);
  EXPECT_TRUE(parsed({"--qc-rules", "spike,diurnal"}).options.qcRules.on[diurnal]);
  const auto r = parsed({"--qc-diurnal", "0.5", "--qc-flat-plateau", "36h", "--qc-dtmax-jump", "0.1"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.qcRules.on[diurnal]);
  EXPECT_TRUE(r.options.qcRules.on[std::size_t(QcRule::Spike)]);
  EXPECT_EQ(r.options.qcRules.diurnalCorrelation, 0.5);
  ASSERT_TRUE(r.options.plateauLength);
  EXPECT_EQ(r.options.plateauLength->value, 36 * 60);
  EXPECT_EQ(r.options.qcRules.dtmaxJump, 0.1);
  EXPECT_TRUE(r.options.qc);
}

// A week of predawn values 0.9 but 1.0 on DOY 103: 11 % off the median of the days around it, a
// jump at the default 5 % and none at 20 %; the daily results carry the same mark.
TEST(QualityRun, ZeroFlowRunMarksDtmaxJumpsAtItsShare) {
  ScratchFolder dir;
  std::string week = "DOY,Time,SR,Probe\n";
  for (int doy = 100; doy <= 106; ++doy)
    week += std::to_string(doy) + ",200,0," + (doy == 103 ? "1" : "0.9") + "\n" + std::to_string(doy) +
            ",1200,900,0.5\n";
  const std::string in = dir.write("week.csv", week);
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"--quiet",
                                     "--date",
                                     kDate,
                                     "--params",
                                     "1-3",
                                     "--method",
                                     "pd",
                                     "--daily-dtmax",
                                     dir.file("dtmax.csv"),
                                     "--daily",
                                     dir.file("daily.csv")};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {in, dir.file("out.csv")});
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return readBytes(dir.file("dtmax.csv")) + readBytes(dir.file("daily.csv"));
  };
  const std::string marked = run({});
  EXPECT_NE(marked.find("\n4,Probe,,,103,1.000000,02:00,1.000000,1,1\n"), std::string::npos) << marked;
  EXPECT_NE(marked.find("\n4,Probe,,,102,0.900000,02:00,0.900000,1,0\n"), std::string::npos) << marked;
  EXPECT_NE(marked.find(",1,pd,1\n"), std::string::npos) << marked;
  const std::string wider = run({"--qc-dtmax-jump", "0.2"});
  EXPECT_NE(wider.find("\n4,Probe,,,103,1.000000,02:00,1.000000,1,0\n"), std::string::npos) << wider;
  EXPECT_EQ(wider.find(",pd,1\n"), std::string::npos) << wider;
}

TEST(QualityDurations, UnitsOfALength) {
  const auto hours = parseDuration("1.5h");
  ASSERT_TRUE(hours);
  EXPECT_EQ(hours->value, 90);
  EXPECT_EQ(hours->minutesAt(30), 90);
  const auto rows = parseDuration("4rows");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->minutesAt(15), 60);
  EXPECT_EQ(rows->minutesAt(0), 4);  // without row times a length counts rows
  EXPECT_EQ(parseDuration("7d")->value, 7 * 1440);
  EXPECT_FALSE(parseDuration("2 h"));
  EXPECT_FALSE(parseDuration("h"));
}

// Flagged, blanked, then both gaps bridged: the 0 became missing before the bridge, so its row
// carries the bridge's code, not the rule's.
TEST(QualityRun, FlagsBlanksBridgesAndMarks) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kReadings);
  const ProgramResult r = runProgram(
      kProgram, {"--quiet", "--date", kDate, "--params", "1-2", "--qc", "--qc-blank", "--qc-report",
                 dir.file("qc.csv"), "--fill-short", "1h", "--fill-report", dir.file("fill.csv"),
                 "--flag-columns", "--planes", "unconverted", in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("qc: Probe: 1 flagged (range 0, positive 1, spike 0, power 1, flat 0, diurnal 0)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("qc: 1 flagged readings blanked\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("fill: 2 short gaps, 2 readings bridged\n"), std::string::npos) << r.err;
  EXPECT_EQ(readBytes(dir.file("qc.csv")),
            "column,label,rule,first_row,last_row,start,end,count\n"
            "3,Probe,positive,2,2,DOY 100 00:30,DOY 100 00:30,1\n"
            "3,Probe,power,2,2,DOY 100 00:30,DOY 100 00:30,1\n");
  EXPECT_EQ(readBytes(dir.file("fill.csv")),
            "column,label,method,first_row,last_row,start,end,count\n"
            "3,Probe,linear,2,2,DOY 100 00:30,DOY 100 00:30,1\n"
            "3,Probe,linear,4,4,DOY 100 01:30,DOY 100 01:30,1\n");
  const std::string out = readBytes(dir.file("out.csv"));
  for (const char* line :
       {"DOY,Time,Probe,Probe flag,", "100,0,1.5,0,", "100,30,1.75,11,", "100,130,2.5,11,", "100,230,3.5,0,"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  // Opened again, the flag column is a column of its own and no probe: the rules leave it alone.
  const ProgramResult again =
      runProgram(kProgram, {"--quiet", "--date", kDate, "--params", "1-2", "--qc", "--planes", "unconverted",
                            "--save-labels", dir.file("out.csv"), dir.file("again.csv")});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "qc: Probe: 0 flagged (range 0, positive 0, spike 0, power 0, flat 0, diurnal 0)\n");
  EXPECT_NE(readBytes(dir.file("again.csv")).find("100,30,1.75,11,"), std::string::npos);
}

// Predawn points at 02:00 (0.75) and 04:00 the next day (0.625), a reading missing at noon
// between them: bridged to 0.5, as the same file with 0.5 written there.
TEST(QualityRun, ARecalculatingRunConvertsBridgedRowsThroughTheEquation) {
  ScratchFolder dir;
  const std::string head = "DOY,Time,SR,Probe\n100,0,0,0.5\n100,200,0,0.75\n100,1200,900,";
  const std::string tail = "\n101,0,0,0.25\n101,400,0,0.625\n101,1200,900,0.375\n";
  const std::string gap = dir.write("gap.csv", head + "99999" + tail);
  const std::string filled = dir.write("filled.csv", head + "0.5" + tail);
  auto run = [&](const std::string& in, const std::string& out, bool fill, bool recalculate) {
    std::vector<std::string> args = {"--quiet", "--date", kDate, "--params", "1-3", "--method", "pd"};
    if (recalculate) args.insert(args.end(), {"--recalculate", "--equation", "(B/X)-1"});
    if (fill) args.insert(args.end(), {"--fill-short", "1rows"});
    args.insert(args.end(), {"--planes", "unconverted,baseline,converted", in, dir.file(out)});
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return readBytes(dir.file(out));
  };
  for (bool recalculate : {true, false}) {
    SCOPED_TRACE(recalculate ? "recalculated" : "automatic mode");
    const std::string bridged = run(gap, "bridged.csv", true, recalculate);
    EXPECT_NE(bridged.find("100,1200,900,.5,"), std::string::npos) << bridged;
    EXPECT_EQ(bridged, run(filled, "written.csv", false, recalculate));
  }
}

TEST(QualityRun, LongFillWithoutRowTimesWritesNothing) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", "Probe\n1\n99999\n2\n");
  const ProgramResult r = runProgram(kProgram, {"--quiet", "--fill-long", "1d", in, dir.file("out.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--fill-long needs the date and time columns (--date-col, --time-col)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.csv"});
}

}  // namespace
}  // namespace xylo::testing
