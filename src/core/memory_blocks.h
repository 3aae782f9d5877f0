#pragma once
// Large blocks of memory for tables and file contents. Fresh pages cost a page fault and the
// kernel's zeroing on their first touch, which is much of the time of opening a large file; so
// a released block is kept aside (the kernel may still reclaim its pages when memory runs short)
// and handed out again when the next table or file of at most its size asks for memory: opening
// a file again, or another of the same shape, reuses the pages of the one before.

#include <cstddef>

namespace xylo {

class MemoryBlock {
public:
  MemoryBlock() = default;
  MemoryBlock(MemoryBlock&& other) noexcept;
  MemoryBlock& operator=(MemoryBlock&& other) noexcept;
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  ~MemoryBlock() { release(); }

  // At least `bytes` bytes, aligned for any type; false (and empty) when the system has no
  // memory for it. The contents are undefined unless fresh() tells they are zero.
  bool allocate(std::size_t bytes);
  // Gives the memory back: to the blocks kept aside, or to the system.
  void release();
  // The whole pages within `bytes` bytes at `offset` go back to the system while the block stays
  // (they read as zero when touched again); a block from the ordinary heap keeps its memory.
  void discard(std::size_t offset, std::size_t bytes);

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // The pages came straight from the system (all zero), not from a block kept aside.
  bool fresh() const { return fresh_; }

  // Every block kept aside goes back to the system (a later allocation starts from fresh pages).
  static void releaseKept();

private:
  void* base_ = nullptr;
  std::size_t length_ = 0;  // of the mapping at base_
  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool fresh_ = false;
};

}  // namespace xylo
