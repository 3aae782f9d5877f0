// Long equations in xylotrace-batch: any length that the command line carries converts every
// cell, and only a text too long to evaluate is refused, at the usage check, with its length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_options.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(BatchEquations, ThousandsOfChainedAndNestedOperatorsConvertEveryCell) {
  ScratchFolder dir;
  const std::string in = dir.write(
      "in.csv",
      "Xylotrace output: today,unconverted-baseline,1 columns,2 rows each,without labels,blank='99999'\r\n"
      "2,\r\n3,\r\n\r\n5,\r\n5,\r\n\r\n");
  const struct {
    std::string equation;
    std::string output;
  } cases[] = {
      {std::string("X").append(repeated("+1", 40000)), "40002,\r\n40003,\r\n"},
      {repeated("(", 1001).append("B").append(repeated("-X)", 1001)), "-1997,\r\n-2998,\r\n"},
      {std::string("X").append(repeated("^1", 1001)), "2,\r\n3,\r\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult r = runProgram(kProgram, {"--quiet", "--recalculate", "--equation", c.equation,
                                                  "--no-header", in, dir.file("out.csv")});
    EXPECT_EQ(r.status, 0) << c.equation.substr(0, 12);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readBytes(dir.file("out.csv")), c.output) << c.equation.substr(0, 12);
  }
}

// A text longer than the command line carries is refused by the parser the program runs first.
TEST(BatchEquations, OnlyATextTooLongToEvaluateIsRefused) {
  const std::string longest = std::string("X").append(repeated("+1", 499999));  // 999,999 characters
  EXPECT_EQ(batch::parseArguments({"--equation", longest, "in.csv", "out.csv"}).error, "");
  EXPECT_EQ(
      batch::parseArguments({"--equation=" + repeated("1", 1000001), "in.csv", "out.csv"}).error,
      "--equation: The equation has 1000001 characters; the longest that can be evaluated has 1000000.");
  // What is evaluated is the normalised text: "XB" becomes "X*B", so 800,000 characters grow past the limit.
  EXPECT_EQ(
      batch::parseArguments({"--equation", repeated("XB", 400000), "in.csv", "out.csv"}).error,
      "--equation: The equation has 1599999 characters; the longest that can be evaluated has 1000000.");
}

}  // namespace
}  // namespace xylo::testing
