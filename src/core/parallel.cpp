#include "core/parallel.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace xylo {

namespace {

std::atomic<int> defaultThreads{0};

// Calls job(i) for every i < count on up to `threads` threads. Without `tick` the calling thread
// takes part; with it, the calling thread only ticks until the others are done. Threads that
// cannot be started leave their share to the ones that could, down to the calling thread alone.
void spread(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& job,
            const std::function<void()>& tick) {
  if (count == 0) return;
  threads = std::clamp<std::size_t>(threads, 1, count);
  std::atomic<std::size_t> next{0};
  auto onCallingThread = [&] {
    Pacer pacer;
    for (std::size_t i = next++; i < count; i = next++) {
      job(i);
      if (tick && pacer.due()) tick();
    }
  };
  if (threads == 1) {
    onCallingThread();
    return;
  }

  std::mutex m;
  std::condition_variable done;
  std::size_t running = 0;
  std::vector<std::thread> pool;
  const std::size_t helpers = tick ? threads : threads - 1;
  for (std::size_t w = 0; w < helpers; ++w) {
    // Held while starting, so a helper cannot count itself finished before it is counted running.
    std::lock_guard<std::mutex> lock(m);
    try {
      pool.emplace_back([&] {
        for (std::size_t i = next++; i < count; i = next++) job(i);
        std::lock_guard<std::mutex> finished(m);
        if (--running == 0) done.notify_one();
      });
      ++running;
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started share the work
    }
  }
  if (!tick || pool.empty()) {
    onCallingThread();
  } else {
    std::unique_lock<std::mutex> lock(m);
    while (running > 0) {
      if (!done.wait_for(lock, std::chrono::milliseconds(40), [&] { return running == 0; })) {
        lock.unlock();
        tick();
        lock.lock();
      }
    }
  }
  for (auto& thread : pool) thread.join();
}

}  // namespace

int threadCount(int requested) {
  if (requested > 0) return requested;
  if (const int share = defaultThreads.load(); share > 0) return share;
#if defined(__linux__)
  // The cores this process may run on: fewer than the machine's under taskset or a cluster's
  // scheduler, which would otherwise have every core's worth of threads share a few.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return CPU_COUNT(&allowed);
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : int(cores);
}

void setDefaultThreads(int threads) {
  defaultThreads.store(std::max(threads, 0));
}

void runTasks(int tasks, int threads, const std::function<void(int)>& task,
              const std::function<void()>& tick) {
  if (tasks <= 0) return;
  spread(
      std::size_t(tasks), std::size_t(std::max(threads, 1)), [&](std::size_t t) { task(int(t)); }, tick);
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job, unsigned maxThreads) {
  spread(count, maxThreads != 0 ? std::size_t(maxThreads) : std::size_t(threadCount(0)), job, {});
}

bool Pacer::due() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < interval_) return false;
  last_ = now;
  return true;
}

}  // namespace xylo
