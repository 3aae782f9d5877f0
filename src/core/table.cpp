#include "core/table.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace xylo {

// Large planes ask for huge pages where the system offers them on request: filling a
// million-row table then takes a few hundred page faults instead of a few hundred thousand.
static void adviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Bytes of memory in the machine; no table larger than that is attempted (an allocation that
// size would only be overcommitted and fail later, or abort under a memory checker).
static std::size_t physicalMemory() {
#if defined(__linux__)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return std::size_t(pages) * std::size_t(pageSize);
#endif
  return std::numeric_limits<std::size_t>::max();
}

bool Table::allocate(int columns, int32_t lines, bool zero, uint64_t memoryLimit) {
  clear();
  if (columns < 0 || lines < 0) return false;
  const std::size_t cells = std::size_t(columns) * std::size_t(lines);
  if (columns != 0 && cells / std::size_t(columns) != std::size_t(lines)) return false;
  if (cells > std::numeric_limits<std::size_t>::max() / sizeof(double) / 3) return false;
  const uint64_t limit = memoryLimit ? memoryLimit : uint64_t(physicalMemory());
  if (cells > limit / (3 * sizeof(double))) return false;
  try {
    for (auto& p : planes_) {
      p = std::make_unique_for_overwrite<double[]>(cells);
      adviseHugePages(p.get(), cells * sizeof(double));
      if (zero) std::memset(p.get(), 0, cells * sizeof(double));
    }
  } catch (const std::bad_alloc&) {
    clear();
    return false;
  }
  columns_ = columns;
  lines_ = lines;
  cells_ = cells;
  return true;
}

void Table::clear() {
  for (auto& p : planes_) p.reset();
  columns_ = 0;
  lines_ = 0;
  cells_ = 0;
}

}  // namespace xylo
