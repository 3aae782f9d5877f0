#include "core/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <unistd.h>
#endif

namespace xylo {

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
  for (auto& p : planes_) {
    if (!p.allocate(cells * sizeof(double))) {
      clear();
      return false;
    }
    if (zero && !p.fresh()) std::memset(p.data(), 0, cells * sizeof(double));
  }
  columns_ = columns;
  lines_ = lines;
  cells_ = cells;
  return true;
}

void Table::clear() {
  for (auto& p : planes_) p.release();
  columns_ = 0;
  lines_ = 0;
  cells_ = 0;
}

// Large columns are written past the cache: a plane is far larger than any cache, so its lines
// need not be read in first only to be overwritten.
void Table::fillColumn(int plane, int col, double value) {
  double* p = column(plane, col);
  std::size_t n = std::size_t(lines_);
#if defined(__SSE2__)
  if (n >= 4096) {
    for (; n > 0 && reinterpret_cast<std::uintptr_t>(p) % 16 != 0; --n) *p++ = value;
    const __m128d two = _mm_set1_pd(value);
    for (; n >= 8; n -= 8, p += 8) {
      _mm_stream_pd(p, two);
      _mm_stream_pd(p + 2, two);
      _mm_stream_pd(p + 4, two);
      _mm_stream_pd(p + 6, two);
    }
    _mm_sfence();
  }
#endif
  std::fill(p, p + n, value);
}

}  // namespace xylo
