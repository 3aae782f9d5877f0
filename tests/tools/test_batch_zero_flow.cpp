// xylotrace-batch with the zero-flow methods: the options' usage errors, exact baselines and daily
// tables on a small file, and the refusals that write nothing (exit 2) or name a bad column
// (exit 1).

#include <gtest/gtest.h>

#include "batch_options.h"
#include "tools/option_error_case.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

// Runs the batch program on a nine-row file and checks what it writes, down to the byte for tables
// and baselines. Bad argument lists go through the shared UsageTable tests; the rest start the
// program in a scratch folder of their own, check the exit status, then read the files or standard
// error. The parameterised runs compare daily tables or make sure that a refusal leaves the folder
// as it was. The later tests cover the presets of --like, the equality of --method lull and
// --auto, and the baseline between zero-flow points.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kDate = "Monday, December 13, 2010";

// Three nights: DOY, Time, radiation and a probe whose predawn maxima are 0.9 (02:00), 0.8
// (00:00 and 04:00, a tie) and 0.7 (04:00, after a higher reading in bright light at 02:00).
const std::string kNights =
    "DOY,Time,SR,Probe\n"
    "100,0,0,0.5\n100,200,0,0.9\n100,1200,900,0.4\n"
    "101,0,0,0.8\n101,400,0,0.8\n101,1200,900,0.4\n"
    "102,200,500,0.95\n102,400,0,0.7\n102,1200,900,0.4\n";

// An empty message means the arguments are accepted: --auto with --method lull names the same
// method twice, and "auto" may stand in place of a window. The words are case-sensitive, so 'TREX'
// is refused where trex is valid. A window with hour 25 and one without an end give the same
// message. With ed, --vpd-limit is accepted but --lull-time is not, since that one belongs to the
// lull detection alone.
INSTANTIATE_TEST_SUITE_P(
    ZeroFlow, UsageTable,
    ::testing::Values(
        UsageCase{"AutoWithAnotherMethod",
                  {"--auto", "--method", "pd"},
                  "--auto is the lull detection; it cannot be used with --method pd"},
        UsageCase{"AutoWithLull", {"--auto", "--method", "lull"}, ""},
        UsageCase{"UnknownMethod", {"--method", "sp"}, "--method must be lull, pd, ed, mw or dr, not 'sp'"},
        UsageCase{"WindowNotATime",
                  {"--method", "pd", "--pd-window", "00:00-25:00"},
                  "--pd-window must be two times as HH:MM-HH:MM, not '00:00-25:00'"},
        UsageCase{"WindowWithoutEnd",
                  {"--method", "pd", "--pd-window", "22:00"},
                  "--pd-window must be two times as HH:MM-HH:MM, not '22:00'"},
        UsageCase{"DaysBelowOne",
                  {"--method", "mw", "--days", "0"},
                  "--days must be a whole number of at least 1, not '0'"},
        UsageCase{"RadiationWithoutLimit",
                  {"--method", "pd", "--pd-radiation", "3"},
                  "--pd-radiation needs a column from 1 on and a limit such as 7,100, not '3'"},
        UsageCase{"RadiationLimitNotANumber",
                  {"--method", "pd", "--pd-radiation", "3,dark"},
                  "--pd-radiation: the limit must be a number, not 'dark'"},
        UsageCase{"LimitNotANumber",
                  {"--method", "ed", "--cv-limit", "low"},
                  "--cv-limit must be a number, not 'low'"},
        UsageCase{"EdWindowOfNoMinutes",
                  {"--method", "ed", "--ed-window", "0"},
                  "--ed-window must be a number of minutes above 0, not '0'"},
        UsageCase{"LullFieldWithEd",
                  {"--method", "ed", "--lull-time", "4"},
                  "--lull-time only takes effect with --auto or --method lull"},
        UsageCase{"VpdLimitWithEd", {"--method", "ed", "--vpd-limit", "0.2", "--vpd", "3"}, ""},
        UsageCase{"AutomaticWindow", {"--method", "mw", "--pd-window", "auto"}, ""},
        UsageCase{"PlaceNotAWord",
                  {"--method", "mw", "--place", "middle"},
                  "--place must be first or last, not 'middle'"},
        UsageCase{"DrDropNotAWord",
                  {"--method", "dr", "--dr-drop", "days"},
                  "--dr-drop must be day or window, not 'days'"},
        UsageCase{"WindowEndsNotAWord",
                  {"--method", "mw", "--window-ends", "grow"},
                  "--window-ends must be hold or shrink, not 'grow'"},
        UsageCase{"SegmentsNotAWord",
                  {"--method", "mw", "--segments", "TREX"},
                  "--segments must be none or trex, not 'TREX'"},
        UsageCase{"UnknownPackage",
                  {"--method", "mw", "--like", "aquaflux"},
                  "--like must be trex or fluxfixer, not 'aquaflux'"},
        UsageCase{"DateColumnZero",
                  {"--method", "pd", "--date-col", "0"},
                  "--date-col needs a column number from 1 on, not '0'"}),
    usageCaseName);

// One run of the program and what it must leave behind. An empty error skips the check of standard
// error; it does not ask for silence.
struct RunCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string daily;  // the daily table written; empty: no table and no output file
  std::string error;  // a line of standard error it must hold
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RunCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state; it only carries the parameter. The plain tests further down share its name
// without a clash, because the parameterised ones are registered under the prefix Methods/.
class ZeroFlowRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ZeroFlowRun, StatusAndDailyTable) {
  const RunCase& c = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kNights);
  // The daily table is asked for in every case, the refused ones included, so its absence there
  // shows that the program held it back.
  std::vector<std::string> args = {
      "--quiet", "--date", kDate, "--params", "1-3", "--daily-dtmax", dir.file("daily.csv")};
  // The case's own options go before the two file names, which close the command line with the
  // input first and the output second.
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back(in);
  args.push_back(dir.file("out.csv"));
  const ProgramResult r = runProgram(kProgram, args);
  // A wrong status does not end the test, so the files and messages are still compared and
  // reported.
  EXPECT_EQ(r.status, c.status) << r.err;
  if (!c.error.empty()) {
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  if (c.daily.empty()) {
    // The input must be the only entry: this rules out an output file as well as a daily table,
    // even an empty one.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.csv"});
  } else {
    EXPECT_EQ(readBytes(dir.file("daily.csv")), c.daily);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ZeroFlowRun,
    ::testing::Values(RunCase{"PredawnWithTies",
                              {"--method", "pd"},
                              0,
                              "column,label,date,year,doy,P,point_time,value,own,jump\n"
                              "4,Probe,,,100,0.900000,02:00,0.900000,1,0\n"
                              "4,Probe,,,101,0.800000,04:00,0.800000,1,0\n"
                              "4,Probe,,,102,0.950000,02:00,0.950000,1,0\n",
                              ""},
                      RunCase{"PredawnInTheDark",
                              {"--method", "pd", "--pd-radiation", "3,100"},
                              0,
                              "column,label,date,year,doy,P,point_time,value,own,jump\n"
                              "4,Probe,,,100,0.900000,02:00,0.900000,1,0\n"
                              "4,Probe,,,101,0.800000,04:00,0.800000,1,0\n"
                              "4,Probe,,,102,0.700000,04:00,0.700000,1,0\n",
                              ""},
                      RunCase{"MovingWindowOfTwoDays",
                              {"--method", "mw", "--days", "2", "--pd-radiation", "3,100"},
                              0,
                              "column,label,date,year,doy,P,point_time,value,own,jump\n"
                              "4,Probe,,,100,0.900000,02:00,0.900000,1,0\n"
                              "4,Probe,,,101,0.800000,04:00,0.800000,1,0\n"
                              "4,Probe,,,102,0.700000,04:00,0.800000,0,0\n",
                              ""},
                      // Day 101's tie at 00:00 and 04:00: its value is placed at the first.
                      RunCase{
                          "MovingWindowPlacedFirst",
                          {"--method", "mw", "--days", "2", "--pd-radiation", "3,100", "--place", "first"},
                          0,
                          "column,label,date,year,doy,P,point_time,value,own,jump\n"
                          "4,Probe,,,100,0.900000,02:00,0.900000,1,0\n"
                          "4,Probe,,,101,0.800000,00:00,0.800000,1,0\n"
                          "4,Probe,,,102,0.700000,04:00,0.800000,0,0\n",
                          ""},
                      RunCase{"SeriesShorterThanTheWindow",
                              {"--method", "dr", "--days", "4"},
                              2,
                              "",
                              "is shorter than 4 days: its predawn values span 3 calendar days"},
                      RunCase{"NoPointInAnyColumn",
                              {"--method", "pd", "--pd-window", "13:00-14:00"},
                              2,
                              "",
                              "The method found no zero-flow point in any column; the data are unchanged."},
                      RunCase{"RadiationColumnOutside",
                              {"--method", "pd", "--pd-radiation", "9,100"},
                              1,
                              "",
                              "The radiation column 9 is not a column of the data (1 to 4)."},
                      RunCase{"TimeColumnOutside",
                              {"--method", "pd", "--time-col", "9"},
                              1,
                              "",
                              "--time-col 9 must be columns of the data (1 to 4)"},
                      RunCase{"EnvironmentalVpdColumnOutside",
                              {"--method", "ed", "--vpd", "11"},
                              1,
                              "",
                              "--vpd 11 is not a column"}),
    [](const auto& info) { return info.param.name; });

// Leaves out --quiet, unlike the other runs here, because the line it looks for is part of the
// summary on standard error.
TEST(ZeroFlowRun, LikeNamesThePackageAndItsConventionsInTheSummary) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // Both presets place the point first; they differ in the other three options. The last two cases
  // each change one of the four values, and the other three must stay those of the preset.
  const Case cases[] = {
      {{"--like", "trex"}, "like trex: --place first --dr-drop day --window-ends hold --segments trex"},
      {{"--like", "fluxfixer"},
       "like fluxfixer: --place first --dr-drop window --window-ends shrink --segments none"},
      // An option given apart wins, before or after --like.
      {{"--place", "last", "--like", "trex"},
       "like trex: --place last --dr-drop day --window-ends hold --segments trex"},
      {{"--like", "fluxfixer", "--window-ends", "hold"},
       "like fluxfixer: --place first --dr-drop window --window-ends hold --segments none"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no output of an earlier case can be found by a later one.
    ScratchFolder dir;
    const std::string in = dir.write("in.csv", kNights);
    // Two days fit the three days of the file; the dr method refuses a window longer than the
    // series with exit 2, and no summary could then be checked.
    std::vector<std::string> args = {"--date", kDate, "--params", "1-3", "--method", "dr", "--days", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(in);
    args.push_back(dir.file("out.csv"));
    const ProgramResult r = runProgram(kProgram, args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The line breaks on both sides make this a match of the whole line, so an option added at its
    // end would fail the test.
    EXPECT_NE(r.err.find(std::string("\n") + c.line + "\n"), std::string::npos) << r.err;
  }
}

// Runs the program twice with arguments that differ only in how the method is named, then compares
// the outputs. It checks that they are equal, not which lulls were found.
TEST(ZeroFlowRun, MethodLullIsTheAutoOption) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kNights);
  // Both --vpd and --par point at column 3, the radiation, which is enough here because the two
  // runs read the same data. Writing three planes makes the comparison cover the baseline too, not
  // just the converted values.
  const std::vector<std::string> common = {"--quiet",
                                           "--date",
                                           kDate,
                                           "--params",
                                           "1",
                                           "--vpd",
                                           "3",
                                           "--par",
                                           "3",
                                           "--planes",
                                           "unconverted,baseline,converted"};
  // Starts from a fresh copy of the common arguments, so the option of the first run cannot slip
  // into the second. Only --method takes a value; a "lull" after --auto would be read as a file
  // name.
  auto run = [&](const std::string& option, const std::string& out) {
    std::vector<std::string> args = common;
    args.push_back(option);
    if (option == "--method") args.push_back("lull");
    args.push_back(in);
    args.push_back(dir.file(out));
    return runProgram(kProgram, args);
  };
  // Both runs must succeed before the comparison, since two runs that failed alike could also
  // leave equal results.
  ASSERT_EQ(run("--auto", "auto.csv").status, 0);
  ASSERT_EQ(run("--method", "lull.csv").status, 0);
  EXPECT_EQ(readBytes(dir.file("auto.csv")), readBytes(dir.file("lull.csv")));
}

// Both readings of day 101's tie count as points of the baseline, while the daily table names just
// one of them. No radiation limit is set, so the bright 0.95 of day 102 is a point too.
TEST(ZeroFlowRun, PredawnBaselineHeldToTheEnds) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kNights);
  const ProgramResult r = runProgram(kProgram, {"--quiet", "--date", kDate, "--params", "1-3", "--method",
                                                "pd", "--planes", "baseline", in, dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Points at rows 1 (0.9), 3 and 4 (0.8) and 6 (0.95): held before and after, linear between.
  const std::string written = readBytes(dir.file("out.csv"));
  // The header line is cut off before comparing. Interpolation goes by row and not by clock time:
  // row 2 lies halfway between rows 1 and 3, giving (0.9 + 0.8) / 2 = 0.85, although 12:00 is
  // nearer to 02:00 than to the next midnight. Row 5 likewise gives (0.8 + 0.95) / 2 = 0.875. The
  // missing leading zeros, the comma at the end of each row, the CR LF line ends and the closing
  // blank line are all part of the expected format.
  EXPECT_EQ(written.substr(written.find('\n') + 1),
            "100,0,0,.9,\r\n100,200,0,.9,\r\n100,1200,900,.85,\r\n101,0,0,.8,\r\n101,400,0,.8,\r\n"
            "101,1200,900,.875,\r\n102,200,500,.95,\r\n102,400,0,.95,\r\n102,1200,900,.95,\r\n\r\n");
}

}  // namespace
}  // namespace xylo::testing
