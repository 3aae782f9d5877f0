// xylotrace-batch --no-output: a run for its side outputs alone saves no result.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_options.h"
#include "tools/batch_inputs.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

// Checks --no-output at two levels. The parameterized cases call the parser directly and compare
// its error text and the options it fills in. The last test runs the real program three times on
// one input: with a result saved, with no output named, and with an output named but not wanted.
// The saving run goes first, because its daily table is the reference for the other two.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

struct NoOutputUsage {
  std::string name;
  std::vector<std::string> args;
  // The parser's whole message; empty means the arguments must be accepted.
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NoOutputUsage.
void PrintTo(const NoOutputUsage& c, std::ostream* os) {
  *os << c.name;
}

class BatchNoOutputUsage : public ::testing::TestWithParam<NoOutputUsage> {};

TEST_P(BatchNoOutputUsage, IsCheckedOnTheCommandLine) {
  const batch::ParseResult r = batch::parseArguments(GetParam().args);
  EXPECT_EQ(r.error, GetParam().error);
  // The options are compared only for accepted arguments, and each such case must name in.csv as
  // its one input.
  if (r.error.empty()) {
    EXPECT_TRUE(r.options.noOutput);
    EXPECT_THAT(r.options.inputs, ::testing::ElementsAre("in.csv"));
    // For "in.csv out.csv" the second name is dropped: it is neither kept as the output nor
    // counted as an input.
    EXPECT_EQ(r.options.output, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, BatchNoOutputUsage,
    ::testing::Values(NoOutputUsage{"InputAlone", {"--no-output", "--daily", "d.csv", "in.csv"}, ""},
                      NoOutputUsage{"OutputNamedAndNotWritten", {"--no-output", "in.csv", "out.csv"}, ""},
                      NoOutputUsage{"TwoInputsAndAnOutput",
                                    {"--no-output", "in.csv", "b.csv", "out.csv"},
                                    "more than one INPUT needs --out-dir DIR"},
                      NoOutputUsage{"WithoutInput", {"--no-output"}, "no input file given"},
                      NoOutputUsage{"WithOutDir",
                                    {"--no-output", "--out-dir", "o", "in.csv"},
                                    "--no-output and --out-dir exclude each other"}),
    [](const auto& info) { return info.param.name; });

// Two days of hourly rows of a file of ours; the daily table is the same as with a result saved,
// and nothing else appears in the folder (no result, no temporary file).
TEST(BatchNoOutput, WritesTheSideOutputsAndNoResult) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", twoDaysOfOneConvertedProbe());
  const std::vector<std::string> common = {"--params", "1-2", "--recalculate"};
  std::vector<std::string> saved = common;
  saved.insert(saved.end(),
               {"--quiet", "--daily", dir.file("saved/daily.csv"), in, dir.file("saved/out.csv")});
  std::vector<std::string> alone = common;
  // Runs without --quiet, since the check for "->" in the messages would prove nothing if progress
  // were silenced.
  alone.insert(alone.end(), {"--no-output", "--daily", dir.file("alone/daily.csv"), in});
  std::vector<std::string> named = common;
  named.insert(named.end(), {"--quiet", "--no-output", "--daily", dir.file("named/daily.csv"), in,
                             dir.file("named/out.csv")});
  // A file in each output folder makes the folder exist before the program runs, so .keep is in
  // the expected listing too.
  dir.write("saved/.keep", "");
  dir.write("alone/.keep", "");
  dir.write("named/.keep", "");

  const ProgramResult withResult = runProgram(kProgram, saved);
  ASSERT_EQ(withResult.status, 0) << withResult.err;
  const ProgramResult r = runProgram(kProgram, alone);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("->"))) << "no result is announced";
  EXPECT_EQ(readBytes(dir.file("alone/daily.csv")), readBytes(dir.file("saved/daily.csv")));
  const ProgramResult n = runProgram(kProgram, named);
  ASSERT_EQ(n.status, 0) << n.err;
  EXPECT_EQ(readBytes(dir.file("named/daily.csv")), readBytes(dir.file("saved/daily.csv")));
  // ElementsAre allows no extra entry, so a named/out.csv would fail here.
  EXPECT_THAT(dir.entries(), ::testing::ElementsAre("alone", "alone/.keep", "alone/daily.csv", "in.csv",
                                                    "named", "named/.keep", "named/daily.csv", "saved",
                                                    "saved/.keep", "saved/daily.csv", "saved/out.csv"));
}

}  // namespace
}  // namespace xylo::testing
