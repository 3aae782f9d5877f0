#pragma once
// The system calls that reading a whole file needs, for POSIX systems and for Windows: open,
// what the open file is, positional reads that threads may make at once, and close.

#include <cstddef>
#include <cstdint>
#include <string>

namespace xylo::platform {

struct OpenFileState {
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;  // 0 where the system keeps whole seconds
  bool regular = false;
  bool folder = false;
  bool operator==(const OpenFileState&) const = default;
};

// A descriptor for reading `path`, not inherited by child processes; -1 with errno set.
int openForReading(const std::string& path);
// What `fd` is now; false with errno set.
bool stateOf(int fd, OpenFileState& state);
// Up to `count` bytes at `offset`, whatever other threads read: the bytes read, 0 at the end of
// the file, -1 with errno set.
std::ptrdiff_t readAt(int fd, char* buffer, std::size_t count, int64_t offset);
// Up to `count` bytes from the current position (pipes, devices); as readAt otherwise.
std::ptrdiff_t readNext(int fd, char* buffer, std::size_t count);
void closeFile(int fd);

}  // namespace xylo::platform
