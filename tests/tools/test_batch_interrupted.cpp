// xylotrace-batch ended by a signal in the middle of a large save: the temporary file beside the
// output is removed, the old output stays as it was, and the exit status is the signal's. So for
// the data file and for the side outputs that can be made large (a report of many stretches).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tools/mid_save.h"
#include "tools/program_runner.h"

namespace xylo::testing {
namespace {

const std::string kProgram = XYLOTRACE_BATCH_PROGRAM;
const std::string kOldOutput = "the user's good output\r\n";

class InterruptedSave : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedSave, LeavesNoTemporaryFileAndTheOldOutput) {
  const int signal = GetParam();
  ScratchFolder dir;
  const std::string output = dir.write("out.csv", kOldOutput);
  // The save must be caught while it writes: a larger file on each try, within a bounded time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool caught = false;
  for (int rows = 200000; !caught && rows <= 3200000 && std::chrono::steady_clock::now() < deadline;
       rows *= 2) {
    const std::string input = dir.write("in.csv", nineProbeLoggerFile(rows));
    const int pid =
        startProgram(kProgram, {"--quiet", "--planes", "unconverted,baseline,converted", input, output});
    SaveWatch watch;
    ASSERT_NO_FATAL_FAILURE(watchSave(pid, signal, dir.path(), deadline, watch));
    caught = watch.caught;
    const int status = watch.status;
    if (caught) {
      EXPECT_TRUE(WIFSIGNALED(status)) << status;
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
      }
    }
    // Whether caught or not, no temporary file is left.
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
    if (!caught) dir.write("out.csv", kOldOutput);  // the run finished: start again from the old output
  }
  ASSERT_TRUE(caught) << "no save was caught while writing";
  EXPECT_EQ(readBytes(output), kOldOutput);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.csv", "out.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "SIGTERM"
                                              : info.param == SIGINT ? "SIGINT"
                                                                     : "SIGHUP");
                         });

// A logger file of `rows` rows whose nine probes alternate between `a` and `b` ("." is missing).
std::string alternatingFile(int rows, const std::string& a, const std::string& b) {
  return nineProbeLoggerFile(rows, [&](int r, int) { return r % 2 ? a : b; });
}

struct SideOutputCase {
  const char* name;
  std::vector<std::string> options;  // the side output goes to "side.csv"
  std::string a, b;                  // the alternating readings
};

class InterruptedSideOutput : public ::testing::TestWithParam<std::tuple<SideOutputCase, int>> {};

// Every other reading flagged, or missing and bridged: a report of a stretch per reading.
TEST_P(InterruptedSideOutput, LeavesNoTemporaryFileAndTheOldFile) {
  const auto& [c, signal] = GetParam();
  ScratchFolder dir;
  // OUTPUT goes to a null device of our own, so the only temporary file is the side output's.
  const std::string output = dir.file("out.csv");
  if (::mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes here";
  const std::string side = dir.write("side.csv", kOldOutput);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool caught = false;
  for (int rows = 100000; !caught && rows <= 3200000 && std::chrono::steady_clock::now() < deadline;
       rows *= 2) {
    const std::string input = dir.write("in.csv", alternatingFile(rows, c.a, c.b));
    std::vector<std::string> args = {"--quiet", "--params", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {side, input, output});
    const int pid = startProgram(kProgram, args);
    SaveWatch watch;
    ASSERT_NO_FATAL_FAILURE(watchSave(pid, signal, dir.path(), deadline, watch));
    caught = watch.caught;
    const int status = watch.status;
    if (caught) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
    // A killed process removes nothing: its file stays until the next save of the same name.
    if (!caught || signal != SIGKILL) {
      EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
    }
    if (!caught) dir.write("side.csv", kOldOutput);
  }
  ASSERT_TRUE(caught) << "no save was caught while writing";
  EXPECT_EQ(readBytes(side), kOldOutput);
  if (signal == SIGKILL) {
    std::vector<std::string> args = {"--quiet", "--params", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {side, dir.write("in.csv", alternatingFile(10, c.a, c.b)), output});
    EXPECT_EQ(runProgram(kProgram, args).status, 0);
    EXPECT_NE(readBytes(side), kOldOutput);
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.csv", "out.csv", "side.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, InterruptedSideOutput,
    ::testing::Combine(
        ::testing::Values(
            SideOutputCase{
                "QcReport", {"--qc-rules", "range", "--qc-range", "0.5,1", "--qc-report"}, "0.4", "0.9"},
            SideOutputCase{"FillReport", {"--fill-short", "2rows", "--fill-report"}, ".", "0.9"}),
        ::testing::Values(SIGTERM, SIGKILL)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == SIGTERM ? "SIGTERM" : "SIGKILL");
    });

}  // namespace
}  // namespace xylo::testing
