#include "core/memory_blocks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#define XYLO_MAPPED_BLOCKS 1
#endif

namespace xylo {
namespace {

#if XYLO_MAPPED_BLOCKS
// Smaller blocks come from the ordinary heap (where memory checkers watch their bounds); only
// blocks this large are mapped, aligned to huge pages and kept aside after their release.
constexpr std::size_t kMappedFrom = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Three planes and a file's contents.
constexpr std::size_t kMostKept = 4;

struct Mapping {
  void* base = nullptr;
  std::size_t length = 0;
  char* data = nullptr;
  std::size_t capacity = 0;  // usable bytes from data
};

std::size_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return std::size_t(pages) * std::size_t(pageSize);
  return std::numeric_limits<std::size_t>::max();
}

// The blocks kept aside take at most an eighth of the machine's memory, so that a very large
// table is given back to the system at once.
class Kept {
public:
  // The smallest kept block that holds `bytes` without much to spare, removed from the list: a
  // far larger one would hold on to memory that nobody uses.
  bool take(std::size_t bytes, Mapping& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      const bool fits = it->capacity >= bytes && it->capacity - bytes <= bytes / 16 + 2 * kHugePage;
      if (fits && (best == blocks_.end() || it->capacity < best->capacity)) best = it;
    }
    if (best == blocks_.end()) return false;
    out = *best;
    total_ -= best->length;
    blocks_.erase(best);
    return true;
  }

  void keep(const Mapping& m) {
    std::vector<Mapping> unmap;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (m.length > limit_) {
        unmap.push_back(m);
      } else {
        // The oldest blocks make room.
        while (!blocks_.empty() && (blocks_.size() >= kMostKept || total_ + m.length > limit_)) {
          unmap.push_back(blocks_.front());
          total_ -= blocks_.front().length;
          blocks_.erase(blocks_.begin());
        }
        blocks_.push_back(m);
        total_ += m.length;
#ifdef MADV_FREE
        // The pages stay ours until the kernel needs them elsewhere; until then, no fault and
        // no zeroing when they are written again.
        madvise(m.base, m.length, MADV_FREE);
#endif
      }
    }
    for (const Mapping& u : unmap) munmap(u.base, u.length);
  }

  void releaseAll() {
    std::vector<Mapping> unmap;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      unmap.swap(blocks_);
      total_ = 0;
    }
    for (const Mapping& u : unmap) munmap(u.base, u.length);
  }

private:
  std::mutex mutex_;
  std::vector<Mapping> blocks_;
  std::size_t total_ = 0;
  std::size_t limit_ = physicalMemory() / 8;
};

Kept& kept() {
  static Kept* k = new Kept;  // never destroyed: blocks may be released during the exit
  return *k;
}

bool mapFresh(std::size_t bytes, Mapping& out) {
  // One huge page more, so that the data can start on a huge-page boundary.
  if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePage) return false;
  const std::size_t length = (bytes + 2 * kHugePage - 1) & ~(kHugePage - 1);
  void* m = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(m);
  out.base = m;
  out.length = length;
  out.data = reinterpret_cast<char*>((at + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1));
  out.capacity = length - std::size_t(out.data - static_cast<char*>(m));
#ifdef MADV_HUGEPAGE
  // A hint: a million-row plane then takes a few hundred page faults instead of many thousands.
  madvise(out.data, out.capacity & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
  return true;
}
#endif

}  // namespace

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      fresh_(std::exchange(other.fresh_, false)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    release();
    base_ = std::exchange(other.base_, nullptr);
    length_ = std::exchange(other.length_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    fresh_ = std::exchange(other.fresh_, false);
  }
  return *this;
}

bool MemoryBlock::allocate(std::size_t bytes) {
  release();
#if XYLO_MAPPED_BLOCKS
  if (bytes >= kMappedFrom) {
    Mapping m;
    bool fresh = false;
    if (!kept().take(bytes, m)) {
      if (!mapFresh(bytes, m)) {
        // Memory kept aside may be what is missing.
        releaseKept();
        if (!mapFresh(bytes, m)) return false;
      }
      fresh = true;
    }
    base_ = m.base;
    length_ = m.length;
    data_ = m.data;
    size_ = bytes;
    fresh_ = fresh;
    return true;
  }
#endif
  char* p = new (std::nothrow) char[std::max<std::size_t>(bytes, 1)];
  if (!p) return false;
  data_ = p;
  size_ = bytes;
  fresh_ = false;
  return true;
}

void MemoryBlock::release() {
  if (!data_) return;
  if (base_) {
#if XYLO_MAPPED_BLOCKS
    Mapping m;
    m.base = base_;
    m.length = length_;
    m.data = data_;
    m.capacity = length_ - std::size_t(data_ - static_cast<char*>(base_));
    kept().keep(m);
#endif
  } else {
    delete[] data_;
  }
  base_ = nullptr;
  length_ = 0;
  data_ = nullptr;
  size_ = 0;
  fresh_ = false;
}

void MemoryBlock::discard(std::size_t offset, std::size_t bytes) {
#if XYLO_MAPPED_BLOCKS
  if (!base_ || offset >= size_) return;
  bytes = std::min(bytes, size_ - offset);
  static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(data_ + offset);
  const std::uintptr_t first = (from + page - 1) & ~(page - 1);
  const std::uintptr_t last = (from + bytes) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)offset;
  (void)bytes;
#endif
}

void MemoryBlock::releaseKept() {
#if XYLO_MAPPED_BLOCKS
  kept().releaseAll();
#endif
}

}  // namespace xylo
