#pragma once
// The whole content of a file, read once into memory: regular files in parallel blocks, other
// files (pipes, /proc files, devices) to their end, but never beyond the memory a table may take. The bytes
// are our own copy, so a file that another program shrinks or rewrites during the read cannot pull them away;
// such a read is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory_blocks.h"

namespace xylo {

// Error text of a file whose size or modification time changed while it was being read.
inline constexpr const char* kFileChanged = "The file changed while it was being read.";
// Error text of a pipe or device that gave more than the memory allows (/dev/zero, say).
inline constexpr const char* kStreamTooLarge =
    "The file is not a regular file and gives more bytes than the memory holds.";

class FileBytes {
public:
  // Reads up to `count` bytes at `offset` like pread: the bytes read, 0 at the end of the file,
  // -1 with errno set on failure. Tests put a file that changes between the blocks here.
  using ReadAt = std::ptrdiff_t (*)(int fd, char* buffer, std::size_t count, int64_t offset);

  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // Returns false and sets error() to the system's description (or kFileChanged) when the file
  // cannot be read whole; nothing of it is kept then. `threads` 0 = every core.
  bool load(const std::string& path, int threads = 0, ReadAt readAt = nullptr);
  std::string_view bytes() const { return {data_, size_}; }
  // The most bytes a file that is not a regular one may give (default: the physical memory, the
  // limit of a table); more is refused with kStreamTooLarge.
  void setStreamLimit(std::size_t bytes) { streamLimit_ = bytes; }
  const std::string& error() const { return error_; }

private:
  void release();
  bool readBlocks(int fd, std::size_t size, int threads, ReadAt readAt);
  bool readStream(int fd);

  // Memory for a regular file, read in blocks: huge pages where the system gives them, or the
  // pages of a file read before (see core/memory_blocks.h).
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  MemoryBlock buffer_;
  std::string copy_;  // a file read to its end (pipes, /proc files)
  std::string error_;
  std::size_t streamLimit_ = 0;  // 0: the physical memory
};

}  // namespace xylo
