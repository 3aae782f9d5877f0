// The command line of xylotrace-batch: refused lines exit 1 with a one-line reason and the hint
// to --help, before any file is opened or written; --help documents every option.

#include <gtest/gtest.h>

#include "tools/program_runner.h"
#include "xylotrace_version.h"

namespace xylo::testing {
namespace {

// Runs the real program with command lines it must refuse and checks status, message and the
// absence of an output file. The table cases share one test body, which swaps the placeholders for
// paths in a scratch folder that exists only while the test runs. Separate tests cover a line that
// needs a folder path, and the --version and --help texts, which must succeed with nothing on
// standard error.
const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

// Unlike the table of exact messages in option_error_case.h, a case here holds only a fragment of
// the reason, which is searched for in standard error.
struct UsageCase {
  std::string label;              // the test's name
  std::vector<std::string> args;  // "IN" and "OUT" stand for a good input and an output path
  std::string reason;             // part of the one-line reason
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.label;
}

// Its cases run under the prefix "Lines/", which keeps them in a suite apart from the plain TESTs
// below that use the same name.
class BatchUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BatchUsage, IsRefusedWithReasonAndNothingWritten) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", "A,B\r\n1,2\r\n");
  const std::string out = dir.file("out.csv");
  std::vector<std::string> args;
  // Only an argument that equals a placeholder exactly is replaced; "third" and the options pass
  // through unchanged.
  for (const std::string& a : GetParam().args) args.push_back(a == "IN" ? in : a == "OUT" ? out : a);

  const ProgramResult r = runProgram(kProgram, args);
  // These are EXPECTs, so a wrong status still lets the message and the output file be checked in
  // the same run.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(GetParam().reason), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  // Counting newlines also catches a second reason or a missing line end, which the two searches
  // above would let through.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "one reason line and the hint: " << r.err;
  EXPECT_FALSE(exists(out));
}

// Several neighbours differ in one respect on purpose. "none" is no number at all, while 3e9 is a
// number but exceeds 2147483647, so the two get different messages. The --no-header conflict is
// tried in both orders, because the refusal must not depend on which option comes first. Some
// values are attached with "=", as in --out-type=dat, so that both spellings are covered.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchUsage,
    ::testing::Values(
        UsageCase{"no_arguments", {}, "give an INPUT and an OUTPUT"},
        UsageCase{"input_only", {"IN"}, "give an INPUT and an OUTPUT"},
        UsageCase{"third_file_without_out_dir", {"IN", "OUT", "third"}, "needs --out-dir"},
        UsageCase{"unknown_option", {"--frobnicate", "IN", "OUT"}, "--frobnicate"},
        UsageCase{"in_type_xls", {"--in-type", "xls", "IN", "OUT"}, "asc, txt or csv"},
        UsageCase{"out_type_dat", {"--out-type=dat", "IN", "OUT"}, "asc, txt or csv"},
        UsageCase{"equation_without_value", {"IN", "OUT", "--equation"}, "--equation needs a value"},
        // Column lists: 1-based numbers and ascending ranges only.
        UsageCase{"params_zero", {"--params", "0", "IN", "OUT"}, "--params"},
        UsageCase{"params_descending_range", {"--params", "5-2", "IN", "OUT"}, "--params"},
        UsageCase{"params_empty_item", {"--params", "1,,3", "IN", "OUT"}, "--params"},
        UsageCase{"params_word", {"--params", "two", "IN", "OUT"}, "--params"},
        UsageCase{"planes_unknown_plane", {"--planes", "converted,output", "IN", "OUT"}, "--planes"},
        UsageCase{"planes_empty", {"--planes", "", "IN", "OUT"}, "--planes"},
        // A header is always written with the unconverted or baseline plane.
        UsageCase{"no_header_then_unconverted",
                  {"--no-header", "--planes", "unconverted", "IN", "OUT"},
                  "--no-header"},
        UsageCase{"baseline_then_no_header",
                  {"--planes", "baseline,converted", "--no-header", "IN", "OUT"},
                  "--no-header"},
        UsageCase{"blank_word", {"--blank", "none", "IN", "OUT"}, "--blank must be a number"},
        UsageCase{"blank_beyond_int32", {"--blank", "3e9", "IN", "OUT"}, "--blank must lie between"},
        // Detection fields without the detection would be silently ignored.
        UsageCase{"vpd_without_auto", {"--vpd", "4", "IN", "OUT"}, "only take effect with --auto"},
        UsageCase{"lull_time_without_auto", {"--lull-time=5", "IN", "OUT"}, "only take effect with --auto"},
        UsageCase{"switch_with_value", {"--auto=yes", "IN", "OUT"}, "takes no value"},
        UsageCase{"out_dir_without_value", {"--out-dir"}, "--out-dir needs a value"},
        UsageCase{"jobs_zero", {"--jobs", "0", "IN", "OUT"}, "--jobs needs a whole number"},
        UsageCase{"jobs_word", {"--jobs=all", "IN", "OUT"}, "--jobs needs a whole number"}),
    [](const auto& info) { return info.param.label; });

// Kept out of the table because its argument is the scratch folder itself, for which there is no
// placeholder.
TEST(BatchUsage, OutDirWithoutInputIsRefused) {
  ScratchFolder dir;
  const ProgramResult r = runProgram(kProgram, {"--out-dir", dir.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no input file"), std::string::npos) << r.err;
}

TEST(BatchUsage, VersionNamesTheProjectVersionAndTheCommit) {
  const ProgramResult r = runProgram(kProgram, {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, std::string("xylotrace-batch ") + XYLOTRACE_VERSION_LINE + "\n");
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the version text.
  EXPECT_EQ(r.out.rfind(std::string("xylotrace-batch ") + XYLOTRACE_VERSION_TEXT, 0), 0u) << r.out;
  const std::string commit = XYLOTRACE_GIT_COMMIT_TEXT;
  // An empty text is found in every string, so the search would prove nothing when the build has
  // no commit.
  if (!commit.empty()) {
    EXPECT_NE(r.out.find(commit), std::string::npos) << r.out;
  }
}

TEST(BatchUsage, HelpDocumentsEveryOptionAndTheExitStatuses) {
  const ProgramResult r = runProgram(kProgram, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.empty());
  // The list is typed by hand: a new option is checked here only after it has been added.
  for (const char* option :
       {"--in-type",       "--out-type",  "--params",    "--auto",      "--vpd",         "--par",
        "--vpd-limit",     "--par-limit", "--lull-time", "--equation",  "--recalculate", "--low",
        "--blank",         "--zero",      "--planes",    "--no-header", "--no-dots",     "--save-labels",
        "--stop-on-error", "--quiet",     "--out-dir",   "--date",      "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  // The two spaces after each number are part of the text searched for, so a change to the layout
  // of the help has to be followed here.
  for (const char* status : {"0  done", "1  bad usage", "2  an input was rejected", "3  an output could not"})
    EXPECT_NE(r.out.find(status), std::string::npos) << status;
}

}  // namespace
}  // namespace xylo::testing
