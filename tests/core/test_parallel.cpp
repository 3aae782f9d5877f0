// The thread helper every layer shares: each job runs exactly once whatever the thread count, and
// the ticks for progress come on the calling thread.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/parallel.h"

namespace xylo {
namespace {

// A thread count of 0 asks for every core.
struct Split {
  int jobs;
  int threads;
};
// The split in words for the test names: "50_jobs_on_every_core", "7_jobs_on_1_thread".
std::string splitName(const Split& s) {
  const std::string on = s.threads == 0   ? "every_core"
                         : s.threads == 1 ? "1_thread"
                                          : std::to_string(s.threads) + "_threads";
  return std::to_string(s.jobs) + "_jobs_on_" + on;
}
void PrintTo(const Split& s, std::ostream* os) {
  *os << splitName(s);
}

class EveryJobOnce : public testing::TestWithParam<Split> {};

// Each job has its own counter, so a lost job shows as 0 and a repeated one as 2. The counters are
// atomic because jobs may run on different threads. With no jobs the vector is empty and the test
// only requires that the call returns.
TEST_P(EveryJobOnce, RunTasks) {
  const Split s = GetParam();
  std::vector<std::atomic<int>> runs(std::size_t(std::max(s.jobs, 0)));
  runTasks(s.jobs, s.threads, [&](int t) { ++runs[std::size_t(t)]; });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

TEST_P(EveryJobOnce, ParallelFor) {
  const Split s = GetParam();
  std::vector<std::atomic<int>> runs(std::size_t(std::max(s.jobs, 0)));
  parallelFor(
      runs.size(), [&](std::size_t i) { ++runs[i]; }, unsigned(s.threads));
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

// No jobs; one thread; more threads than jobs; every core (0); many jobs on a few threads.
INSTANTIATE_TEST_SUITE_P(Splits, EveryJobOnce,
                         testing::Values(Split{0, 4}, Split{7, 1}, Split{3, 16}, Split{50, 0},
                                         Split{1000, 3}),
                         [](const auto& info) { return splitName(info.param); });

TEST(RunTasks, OneThreadRunsEverythingOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  // A plain int is enough here: with one thread, no job runs beside another.
  int elsewhere = 0;
  runTasks(20, 1, [&](int) { elsewhere += std::this_thread::get_id() != caller; });
  EXPECT_EQ(elsewhere, 0);
}

// Four sleeps of 150 ms shared by two threads last about 300 ms, which leaves time for at least
// one tick. The tick callback writes plain variables, which relies on it running on the thread
// that reads them afterwards.
TEST(RunTasks, TicksComeOnTheCallingThreadWhileTasksRun) {
  const auto caller = std::this_thread::get_id();
  int ticks = 0;
  bool tickedElsewhere = false;
  runTasks(
      4, 2, [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(150)); },
      [&] {
        ++ticks;
        tickedElsewhere |= std::this_thread::get_id() != caller;
      });
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(tickedElsewhere);
}

TEST(ThreadCount, ZeroMeansEveryCoreAndAtLeastOne) {
  EXPECT_EQ(threadCount(5), 5);
  EXPECT_GE(threadCount(0), 1);
}

#if defined(__linux__)
// The count has to follow the affinity mask and not the number of cores in the machine. The mask
// is narrowed to the first CPU already allowed, since CPU 0 may be outside it.
TEST(ThreadCount, ZeroMeansTheCoresTheProcessMayRunOn) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &before)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int onOne = threadCount(0);
  // The old mask goes back before the result is checked, so later tests in this process do not
  // stay on one core.
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_EQ(onOne, 1);
}
#endif

// The default share outlives the call that sets it, so the test sets it back to 0 at the end;
// otherwise later tests that ask for 0 threads would get 3.
TEST(ThreadCount, DefaultShareStandsForZeroUntilReset) {
  const int everyCore = threadCount(0);
  setDefaultThreads(3);
  EXPECT_EQ(threadCount(0), 3);
  EXPECT_EQ(threadCount(7), 7) << "an asked-for count is kept";
  setDefaultThreads(0);
  EXPECT_EQ(threadCount(0), everyCore);
}

}  // namespace
}  // namespace xylo
