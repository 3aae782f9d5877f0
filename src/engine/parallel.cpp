/*
 * Hands out job indices from one shared atomic counter to the calling thread and its helpers, so a
 * slow job delays no other index while further threads are running.
 */
#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace xylo {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job, unsigned maxThreads) {
  if (count == 0) return;
  unsigned threads = maxThreads != 0 ? maxThreads : std::max(1u, std::thread::hardware_concurrency());
  threads = unsigned(std::min<std::size_t>(threads, count));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads > 0 ? threads - 1 : 0);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer helpers; the jobs still all run
    }
  }
  work();
  // The helpers use next, count and job by reference, so they have to end before this call
  // returns.
  for (auto& helper : helpers) helper.join();
}

}  // namespace xylo
