// xylotrace-batch's Monte Carlo run over the zero-flow choice: its usage errors, and ranges of
// width 0 giving the daily totals of the single conversion.

#include <gtest/gtest.h>

#include <sstream>

#include "batch_options.h"
#include "tools/batch_inputs.h"
#include "tools/csv_lines.h"
#include "tools/option_error_case.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

// Checks the options of the uncertainty run in two steps: a table pairs argument lists with the
// message each must give, and one full run of the program reads an input file from a scratch
// folder. The table feeds the UsageTable tests of the shared header. The run writes its daily
// totals and its uncertainty band in the same call, and the test compares the two files, so no
// expected total is spelled out here.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

// An empty message means the arguments are accepted. Each limit is tried just past its edge: 0
// runs where 1 is the least, seed -1 where 0 is, share 1 where the range stops below 1. A list
// with one unknown method is quoted whole, 'pd,sp'. The --vpd column is accepted without --auto as
// soon as lull is among the drawn methods.
INSTANTIATE_TEST_SUITE_P(
    Uncertainty, UsageTable,
    ::testing::Values(
        UsageCase{"Complete", {"--uncertainty", "100", "--uncertainty-out", "u.csv", "--seed", "7"}, ""},
        UsageCase{"RunsWithoutOut",
                  {"--uncertainty", "100"},
                  "--uncertainty and --uncertainty-out are given together"},
        UsageCase{"NoRuns",
                  {"--uncertainty", "0", "--uncertainty-out", "u.csv"},
                  "--uncertainty needs a number of runs from 1 to 1000000, not '0'"},
        UsageCase{"NegativeSeed", {"--seed", "-1"}, "--seed needs a whole number from 0 on, not '-1'"},
        UsageCase{"UnknownMethodDrawn",
                  {"--draw-methods", "pd,sp"},
                  "--draw-methods takes lull, pd, ed, mw and dr separated by commas, not 'pd,sp'"},
        UsageCase{
            "LullFieldsWithLullDrawn",
            {"--uncertainty", "10", "--uncertainty-out", "u.csv", "--draw-methods", "lull,pd", "--vpd", "5"},
            ""},
        UsageCase{"LullFieldsWithoutLullDrawn",
                  {"--uncertainty", "10", "--uncertainty-out", "u.csv", "--vpd", "5"},
                  "--vpd, --par, --vpd-limit, --par-limit and --lull-time only take effect with --auto"},
        UsageCase{"PdEndBackwards",
                  {"--range-pd-end", "09:00-06:00"},
                  "--range-pd-end must be two times as HH:MM-HH:MM, the first not after the second, not "
                  "'09:00-06:00'"},
        UsageCase{"DaysBackwards",
                  {"--range-days", "11-5"},
                  "--range-days must be two whole numbers of days as N-M, N at most M, not '11-5'"},
        UsageCase{"SpreadOfAWhole",
                  {"--range-a", "1"},
                  "--range-a must be a share from 0 to below 1 such as 0.2, not '1'"}),
    usageCaseName);

TEST(BatchUncertainty, WidthZeroGivesTheDailyTotals) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", threeNights());
  // The single conversion gets no --pd-window, so an end fixed at 08:00 must pick the same points
  // as the window used by default, or the totals would differ. With pd alone and both shares at 0,
  // the five runs have nothing left to vary, whatever the seed.
  const ProgramResult r = runProgram(kProgram, {"--quiet",
                                                "--params",
                                                "1-2",
                                                "--method",
                                                "pd",
                                                "--daily",
                                                dir.file("daily.csv"),
                                                "--uncertainty",
                                                "5",
                                                "--uncertainty-out",
                                                dir.file("u.csv"),
                                                "--seed",
                                                "11",
                                                "--range-pd-end",
                                                "08:00-08:00",
                                                "--range-a",
                                                "0",
                                                "--range-b",
                                                "0",
                                                "--draw-calibration",
                                                "uniform",
                                                in,
                                                dir.file("out.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto daily = lines(readBytes(dir.file("daily.csv")));
  const auto band = lines(readBytes(dir.file("u.csv")));
  ASSERT_GE(band.size(), 6u);
  // Only the first 36 characters are compared, up to "pd wi"; the rest of the line is free to
  // change.
  EXPECT_EQ(band[0].substr(0, 36), "# seed 11, runs 5, methods pd, pd wi");
  EXPECT_EQ(band[1], "date,year,doy,Probe median,Probe q05,Probe q95");
  ASSERT_EQ(daily.size(), 5u);
  // Line d of the daily table pairs with line d + 1 of the band: d = 2 is day 100 and band[3], d =
  // 4 is day 102 and band[5], hence the six lines asked for above.
  for (std::size_t d = 2; d < 5; ++d) {
    const auto total = fields(daily[d])[3];
    // An empty total would match empty band cells and prove nothing.
    ASSERT_FALSE(total.empty()) << daily[d];
    // The median and both quantiles must repeat the total as text, so the number format has to
    // agree as well as the value.
    EXPECT_EQ(band[d + 1], ",," + std::to_string(98 + d) + ',' + total + ',' + total + ',' + total);
  }
}

}  // namespace
}  // namespace xylo::testing
