/*
 * Passes each request straight to the POSIX call, which sets errno on failure; a read may return
 * fewer bytes than asked, so only the returned count is valid.
 */
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/platform/file_reading.h"

namespace xylo::platform {

int openForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool stateOf(int fd, OpenFileState& state) {
  struct stat st {};
  // A failed call leaves `state` as it was.
  if (::fstat(fd, &st) != 0) return false;
  state.size = int64_t(st.st_size);
#if defined(__APPLE__)
  state.modifiedSeconds = int64_t(st.st_mtimespec.tv_sec);
  state.modifiedNanoseconds = int64_t(st.st_mtimespec.tv_nsec);
#else
  state.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
  state.modifiedNanoseconds = int64_t(st.st_mtim.tv_nsec);
#endif
  state.regular = S_ISREG(st.st_mode);
  state.folder = S_ISDIR(st.st_mode);
  return true;
}

std::ptrdiff_t readAt(int fd, char* buffer, std::size_t count, int64_t offset) {
  // pread neither uses nor moves the descriptor's position, which is what lets threads share one
  // descriptor.
  return ::pread(fd, buffer, count, off_t(offset));
}

std::ptrdiff_t readNext(int fd, char* buffer, std::size_t count) {
  return ::read(fd, buffer, count);
}

void closeFile(int fd) {
  ::close(fd);
}

}  // namespace xylo::platform
#endif
