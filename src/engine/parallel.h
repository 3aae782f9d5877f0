#pragma once
// Runs independent jobs (one per column, one per sensor) on the machine's cores. Jobs must not
// touch each other's data; the caller sees all of them finished when the call returns.

#include <cstddef>
#include <functional>

namespace xylo {

// Calls job(i) for i = 0 .. count-1, spread over up to `maxThreads` threads (0 = one per core).
// The calling thread takes part; when no thread can be started everything runs on it.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job, unsigned maxThreads = 0);

}  // namespace xylo
