#pragma once
// Independent jobs spread over a few threads: the reader's row blocks, the writer's sections, one
// job per column or per sensor in the engine. Jobs must not touch each other's data; the caller
// sees all of them finished when the call returns. When no thread can be started, everything runs
// on the calling thread.

#include <chrono>
#include <cstddef>
#include <functional>

namespace xylo {

// Threads to use: `requested`, or the default share when it is 0 (every core the process may
// run on, unless setDefaultThreads chose fewer).
int threadCount(int requested);

// The share of the cores that threadCount(0) gives from now on: `threads`, or every core again
// when it is 0. For a process that runs beside others of its kind, each taking a share.
void setDefaultThreads(int threads);

// Runs task(0) .. task(tasks-1), on up to `threads` threads. With one thread everything runs on
// the calling thread. `tick`, when given, is called on the calling thread every few tens of
// milliseconds until all tasks are done (for progress and event processing).
void runTasks(int tasks, int threads, const std::function<void(int)>& task,
              const std::function<void()>& tick = {});

// Calls job(i) for i = 0 .. count-1, spread over up to `maxThreads` threads (0 = one per core).
// The calling thread takes part.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job, unsigned maxThreads = 0);

// True at most once per interval: keeps progress reports and event processing cheap.
class Pacer {
public:
  explicit Pacer(std::chrono::milliseconds interval = std::chrono::milliseconds(50)) : interval_(interval) {}
  bool due();

private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace xylo
