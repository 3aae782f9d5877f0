/*
 * Stores three planes of doubles column by column, with a state and a value for each column of
 * each plane. A column set to one value only records that value; reads then get a buffer shared by
 * equal values, and the first writable access fills the column's own cells. The state is published
 * with release and read with acquire, so whoever sees it also sees the value or cells written
 * before it. Allocation must succeed before columns are filled or copied.
 */
#include "core/table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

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
  // Dividing back exposes a product that wrapped around; zero columns are let through without the
  // division.
  if (columns != 0 && cells / std::size_t(columns) != std::size_t(lines)) return false;
  if (cells > std::numeric_limits<std::size_t>::max() / sizeof(double) / 3) return false;
  const uint64_t limit = memoryLimit ? memoryLimit : uint64_t(physicalMemory());
  // Dividing the limit avoids overflow: a cell takes 3 x 8 bytes, so a limit of 2400 bytes admits
  // 100 cells.
  if (cells > limit / (3 * sizeof(double))) return false;
  for (auto& p : planes_) {
    if (!p.allocate(cells * sizeof(double))) {
      clear();
      return false;
    }
    if (zero && !p.fresh()) std::memset(p.data(), 0, cells * sizeof(double));
  }
  const std::size_t states = 3 * std::size_t(columns);
  uniform_.reset(new std::atomic<uint8_t>[states]);
  value_.reset(new double[states]);
  shared_ = std::make_unique<Shared>();
  columns_ = columns;
  lines_ = lines;
  cells_ = cells;
  for (std::size_t i = 0; i < states; ++i) {
    value_[i] = 0.0;
    uniform_[i].store(kOwn, std::memory_order_relaxed);
  }
  return true;
}

void Table::clear() {
  for (auto& p : planes_) p.release();
  uniform_.reset();
  value_.reset();
  shared_.reset();
  columns_ = 0;
  lines_ = 0;
  cells_ = 0;
}

double Table::at(int plane, int col, int32_t row) const {
  if (uniform_) {
    const std::size_t i = index(plane, col);
    // A single cell of a one-value column comes straight from its value, without building the
    // shared buffer.
    if (uniform_[i].load(std::memory_order_acquire) == kUniform) return value_[i];
  }
  return column(plane, col)[row];
}

const double* Table::column(int plane, int col) const {
  if (!uniform_) return cells(plane, col);
  std::atomic<uint8_t>& state = uniform_[index(plane, col)];
  uint8_t s = state.load(std::memory_order_acquire);
  while (s == kFilling) {
    state.wait(s, std::memory_order_acquire);
    s = state.load(std::memory_order_acquire);
  }
  return s == kUniform ? sharedColumn(value_[index(plane, col)]) : cells(plane, col);
}

bool Table::uniform(int plane, int col, double* value) const {
  if (!uniform_) return false;
  const std::size_t i = index(plane, col);
  if (uniform_[i].load(std::memory_order_acquire) != kUniform) return false;
  if (value) *value = value_[i];
  return true;
}

const double* Table::sharedColumn(double value) const {
  // Comparing bits lets a NaN find its buffer again, which == would never do, and keeps 0.0 apart
  // from -0.0.
  const auto bits = std::bit_cast<uint64_t>(value);
  std::lock_guard<std::mutex> lock(shared_->mutex);
  for (const auto& [b, cells] : shared_->columns)
    if (b == bits) return cells.get();
  auto cells = std::make_unique<double[]>(std::max<std::size_t>(std::size_t(lines_), 1));
  std::fill(cells.get(), cells.get() + lines_, value);
  shared_->columns.emplace_back(bits, std::move(cells));
  // Growth of the list moves only the owning pointers, so buffers already handed out stay valid
  // until the table is cleared or destroyed.
  return shared_->columns.back().second.get();
}

// Large columns are written past the cache: a plane is far larger than any cache, so its lines
// need not be read in first only to be overwritten.
static void fillCells(double* p, std::size_t n, double value) {
#if defined(__SSE2__)
  if (n >= 4096) {
    // Streaming stores need 16-byte alignment, so a pointer 8 bytes off takes one plain store
    // first. From 4099 aligned cells, 512 rounds of eight leave 3 to the fill at the end.
    for (; n > 0 && reinterpret_cast<std::uintptr_t>(p) % 16 != 0; --n) *p++ = value;
    const __m128d two = _mm_set1_pd(value);
    for (; n >= 8; n -= 8, p += 8) {
      _mm_stream_pd(p, two);
      _mm_stream_pd(p + 2, two);
      _mm_stream_pd(p + 4, two);
      _mm_stream_pd(p + 6, two);
    }
    // Streaming stores are weakly ordered; without this fence another thread could see kOwn before
    // the cells.
    _mm_sfence();
  }
#endif
  std::fill(p, p + n, value);
}

// Parallel tasks may ask for the same column: one fills it, the others wait for it.
void Table::ownCells(int plane, int col) {
  std::atomic<uint8_t>& state = uniform_[index(plane, col)];
  for (;;) {
    uint8_t s = state.load(std::memory_order_acquire);
    if (s == kOwn) return;
    // Only the thread that wins this exchange fills. The weak form may fail without cause, and the
    // loop then tries again.
    if (s == kUniform && state.compare_exchange_weak(s, kFilling, std::memory_order_acquire)) break;
    if (s == kFilling) state.wait(kFilling, std::memory_order_acquire);
  }
  fillCells(cells(plane, col), std::size_t(lines_), value_[index(plane, col)]);
  state.store(kOwn, std::memory_order_release);
  state.notify_all();
}

void Table::fillColumn(int plane, int col, double value) {
  const std::size_t i = index(plane, col);
  value_[i] = value;
  // Stored after the value, so a reader that sees kUniform gets the new value.
  uniform_[i].store(kUniform, std::memory_order_release);
}

void Table::releaseColumn(int plane, int col, double value) {
  // Asked before the fill, after which the column would count as uniform and its memory would
  // never be given back.
  const bool owned = !uniform(plane, col);
  fillColumn(plane, col, value);
  if (owned)
    planes_[plane - 1].discard(std::size_t(col) * std::size_t(lines_) * sizeof(double),
                               std::size_t(lines_) * sizeof(double));
}

void Table::copyColumn(int col, const Table& from, int fromCol) {
  for (int plane = 1; plane <= 3; ++plane) {
    double value = 0.0;
    if (from.uniform(plane, fromCol, &value)) {
      fillColumn(plane, col, value);
    } else {
      std::memcpy(cells(plane, col), from.column(plane, fromCol), sizeof(double) * std::size_t(lines_));
      // The copy overwrote every row, so the column becomes its own without first being filled
      // with its old value.
      uniform_[index(plane, col)].store(kOwn, std::memory_order_release);
    }
  }
}

}  // namespace xylo
