// What xylotrace-batch prints: the desktop's messages as "TITLE: TEXT", answered OK (or Cancel
// with --stop-on-error) while the run goes on, and progress unless --quiet.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

// Readings and baselines: B=1 X=0.5, B=1.5 X=1, and a missing reading under B=1.
const std::string kReadingsAndBaseline =
    "Xylotrace output: today,unconverted-baseline,2 columns,3 rows each,without labels,blank='99999'\r\n"
    "1,.5,\r\n2,1,\r\n3,99999,\r\n\r\n"
    "1,1,\r\n2,1.5,\r\n3,1,\r\n\r\n";

std::string divisionMessage(int row) {
  return "Xylotrace: Division by Zero! \nThis was caused by (X-X)\nLine is " + std::to_string(row) +
         "\nOK to continue, Cancel to stop\n";
}

TEST(BatchMessages, DivisionByZeroIsPrintedForEachRowAndTheRunGoesOn) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kReadingsAndBaseline);
  const ProgramResult r = runProgram(kProgram, {"--quiet", "--params", "1", "--recalculate", "--equation",
                                                "B/(X-X)", "--no-header", in, dir.file("out.csv")});
  EXPECT_EQ(r.status, 0);
  // The missing reading is not evaluated, so it gives no message.
  EXPECT_EQ(r.err, divisionMessage(0) + divisionMessage(1));
  EXPECT_EQ(readBytes(dir.file("out.csv")), "1,0,\r\n2,0,\r\n3,.,\r\n");
}

TEST(BatchMessages, StopOnErrorAnswersCancelAndStillSaves) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kReadingsAndBaseline);
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--stop-on-error", "--params", "1", "--recalculate", "--equation",
                            "B/(X-X)", "--no-header", in, dir.file("out.csv")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, divisionMessage(0));
  // Row 0 keeps the value of the failed operation; later rows keep what they were loaded with.
  EXPECT_EQ(readBytes(dir.file("out.csv")), "1,0,\r\n2,.,\r\n3,.,\r\n");
}

TEST(BatchMessages, InvalidPowerNamesItsOperands) {
  // "Baseline is high" unchecked and X=2 above B=1.5: the base (B/X)-1 is -0.25.
  ScratchFolder dir;
  const std::string in = dir.write(
      "in.csv",
      "Xylotrace output: today,unconverted-baseline,1 columns,1 rows each,without labels,blank='99999'\r\n"
      "2,\r\n\r\n1.5,\r\n\r\n");
  const ProgramResult r =
      runProgram(kProgram, {"--quiet", "--low", "--recalculate", "--equation", "119*((B/X)-1)^1.23",
                            "--no-header", in, dir.file("out.csv")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "Xylotrace: Invalid power operation! \n-0.25^1.23\nLine is 0\nOK to continue, Cancel to stop\n");
  EXPECT_EQ(readBytes(dir.file("out.csv")), "0,\r\n");
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// An equation whose every row fails `times` times alike: the same message, `times` per row.
std::vector<std::string> failingTimes(int times, const std::string& in, const std::string& out) {
  return {"--quiet",       "--params",   "1",
          "--recalculate", "--equation", repeated("B/(X-X)+", times - 1) + "B/(X-X)",
          "--no-header",   in,           out};
}

class RepeatedMessages : public ::testing::TestWithParam<int> {};

// Up to the limit every message is printed; past it the message is counted and printed once more
// with its total at the end of the file's run.
TEST_P(RepeatedMessages, PastAThousandTheRestAreCountedOnce) {
  const int times = GetParam();
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kReadingsAndBaseline);
  const ProgramResult r = runProgram(kProgram, failingTimes(times, in, dir.file("out.csv")));
  EXPECT_EQ(r.status, 0);
  const int printed = std::min(times, 1000);
  std::string expected = repeated(divisionMessage(0), printed) + repeated(divisionMessage(1), printed);
  if (times > 1000) {
    for (int row : {0, 1}) {
      std::string line = divisionMessage(row);
      line.insert(line.size() - 1, " (" + std::to_string(times) + " times in all)");
      expected += line;
    }
  }
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(readBytes(dir.file("out.csv")), "1,0,\r\n2,0,\r\n3,.,\r\n");
}

INSTANTIATE_TEST_SUITE_P(Times, RepeatedMessages, ::testing::Values(999, 1000, 1001, 2500),
                         [](const auto& info) { return std::to_string(info.param) + "_per_row"; });

TEST(RepeatedMessages, CountedForEachFileAnew) {
  // 600 alike messages in each of two files: 1200 in the whole run, but never a thousand in one file.
  ScratchFolder dir;
  const std::string one = dir.write("one.csv", kReadingsAndBaseline);
  const std::string two = dir.write("two.csv", kReadingsAndBaseline);
  std::vector<std::string> args = failingTimes(600, one, two);
  args.pop_back();
  args.pop_back();
  args.insert(args.end(), {"--out-dir", dir.file("results"), one, two});
  std::filesystem::create_directory(dir.file("results"));
  const ProgramResult r = runProgram(kProgram, args);
  EXPECT_EQ(r.status, 0);
  const std::string file = repeated(divisionMessage(0), 600) + repeated(divisionMessage(1), 600);
  EXPECT_EQ(r.err, file + file);
}

TEST(BatchMessages, FileThatHoldsLessThanItSeemsIsReadWithAWord) {
  const struct {
    const char* name;
    std::string bytes, message, output;
  } cases[] = {
      {"padded_with_nul_bytes.csv", std::string("A,B\r\n1,2\r\n3,4\r\n") + std::string(100, '\0'),
       "Xylotrace: The file holds NUL bytes after row 2; 2 rows were read.\n",
       "Xylotrace output: d,unconverted,2 columns,2 rows each,without "
       "labels,blank='.'\r\n1,2,\r\n3,4,\r\n\r\n"},
      {"header_claims_too_much.csv",
       "Xylotrace output: x,unconverted,2 columns,300000000 rows each,with "
       "labels,blank='.'\r\nA,B,\r\n1,2,\r\n",
       "Xylotrace: The header claims 300000000 rows but the file holds 1.\n",
       "Xylotrace output: d,unconverted,2 columns,1 rows each,without labels,blank='.'\r\n1,2,\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const std::string in = dir.write(c.name, c.bytes);
    const ProgramResult r =
        runProgram(kProgram, {"--quiet", "--planes", "unconverted", "--date", "d", in, dir.file("out.csv")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(readBytes(dir.file("out.csv")), c.output);
  }
}

TEST(BatchMessages, ProgressUnlessQuiet) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kReadingsAndBaseline);
  const std::string out = dir.file("out.csv");
  ProgramResult r = runProgram(kProgram, {in, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(in + " -> " + out), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Status: writing file"), std::string::npos) << r.err;

  r = runProgram(kProgram, {"--quiet", in, out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(BatchMessages, HeaderDateIsTodaysLongDateUnlessGiven) {
  ScratchFolder dir;
  const std::string in = dir.write("in.csv", kReadingsAndBaseline);
  ASSERT_EQ(runProgram(kProgram, {"--quiet", in, dir.file("out.csv")}).status, 0);
  const std::string file = readBytes(dir.file("out.csv"));
  const std::string lead = "Xylotrace output: ";
  const auto contents = file.find(",converted,2 columns,3 rows each,");
  ASSERT_EQ(file.rfind(lead, 0), 0u);
  ASSERT_NE(contents, std::string::npos);
  // "Weekday, Month D, YYYY"
  const std::string date = file.substr(lead.size(), contents - lead.size());
  const auto first = date.find(", ");
  const auto last = date.rfind(", ");
  ASSERT_TRUE(first != std::string::npos && last != first) << date;
  EXPECT_EQ(date.substr(first - 3, 3), "day") << date;
  EXPECT_NE(date.find(' ', first + 2), last) << date;
  EXPECT_EQ(date.size() - last, 6u) << date;
  EXPECT_EQ(date.substr(last + 2, 2), "20") << date;
}

}  // namespace
}  // namespace xylo::testing
