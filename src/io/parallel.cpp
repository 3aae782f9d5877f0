/*
 * Numbered tasks are handed out through a shared atomic counter, so a thread that draws short
 * tasks simply takes more of them. The calling thread only waits and ticks, unless it has to run
 * the tasks itself.
 */
#include "io/parallel.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace xylo {

int threadCount(int requested) {
  if (requested > 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  // The library gives 0 when the core count is unknown.
  return cores == 0 ? 1 : int(cores);
}

void runTasks(int tasks, int threads, const std::function<void(int)>& task,
              const std::function<void()>& tick) {
  if (tasks <= 0) return;
  const int workers = std::min(threads, tasks);
  if (workers <= 1) {
    Pacer pacer;
    for (int t = 0; t < tasks; ++t) {
      task(t);
      if (tick && pacer.due()) tick();
    }
    return;
  }
  std::atomic<int> next{0};
  std::mutex m;
  std::condition_variable done;
  int running = 0;
  std::vector<std::thread> pool;
  pool.reserve(std::size_t(workers));
  for (int w = 0; w < workers; ++w) {
    // Held until running is raised, so a worker that finishes at once cannot lower it first.
    std::lock_guard<std::mutex> lock(m);
    try {
      pool.emplace_back([&] {
        // With 3 tasks and 2 workers, 0 to 2 are run; drawing 3 and 4 ends the workers.
        for (int t = next++; t < tasks; t = next++) task(t);
        std::lock_guard<std::mutex> lock(m);
        if (--running == 0) done.notify_one();
      });
      ++running;
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started share the work
    }
  }
  if (pool.empty()) {  // not even one: everything on the calling thread
    for (int t = next++; t < tasks; t = next++) task(t);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m);
    while (running > 0) {
      if (!done.wait_for(lock, std::chrono::milliseconds(40), [&] { return running == 0; }) && tick) {
        // Released so that finishing workers need not wait for a slow tick.
        lock.unlock();
        tick();
        lock.lock();
      }
    }
  }
  for (auto& th : pool) th.join();
}

bool Pacer::due() {
  const auto now = std::chrono::steady_clock::now();
  // At 50 ms, calls 49 and 60 ms after construction give false, then true; the next is due at 110.
  if (now - last_ < interval_) return false;
  last_ = now;
  return true;
}

}  // namespace xylo
