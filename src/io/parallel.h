#pragma once
// Work split into numbered tasks and run on a few threads, while the calling thread stays free to
// report progress at a bounded rate.

#include <chrono>
#include <functional>

namespace xylo {

// Threads to use: `requested`, or every core when it is 0.
int threadCount(int requested);

// Runs task(0) .. task(tasks-1), on up to `threads` threads. With one thread everything runs on
// the calling thread. `tick`, when given, is called on the calling thread every few tens of
// milliseconds until all tasks are done (for progress and event processing).
void runTasks(int tasks, int threads, const std::function<void(int)>& task,
              const std::function<void()>& tick = {});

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
