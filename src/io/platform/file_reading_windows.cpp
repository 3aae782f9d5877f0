/*
 * Does the same reads through the C runtime's descriptors, going down to the Win32 handle for
 * positional ones, whose failures are turned back into errno.
 */
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "io/platform/file_reading.h"

namespace xylo::platform {

int openForReading(const std::string& path) {
  // Text mode would turn CR LF into LF and stop at Ctrl+Z.
  return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool stateOf(int fd, OpenFileState& state) {
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0) return false;
  state.size = int64_t(st.st_size);
  state.modifiedSeconds = int64_t(st.st_mtime);
  state.modifiedNanoseconds = 0;
  state.regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  state.folder = (st.st_mode & _S_IFMT) == _S_IFDIR;
  return true;
}

std::ptrdiff_t readAt(int fd, char* buffer, std::size_t count, int64_t offset) {
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  // The offset goes with the call, so reads of several threads on one handle do not interfere.
  OVERLAPPED at{};
  // An offset of 5 GiB (0x140000000) splits into Offset 0x40000000 and OffsetHigh 1.
  at.Offset = DWORD(uint64_t(offset) & 0xffffffffu);
  at.OffsetHigh = DWORD(uint64_t(offset) >> 32);
  DWORD got = 0;
  // Uncapped, a count of 4 GiB would become 0 in a DWORD and look like the end of the file.
  const DWORD want = DWORD(std::min<std::size_t>(count, std::size_t(1) << 30));
  if (!::ReadFile(file, buffer, want, &got, &at)) {
    // With an explicit offset, reading at the end fails with this code.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    errno = EIO;
    return -1;
  }
  return std::ptrdiff_t(got);
}

std::ptrdiff_t readNext(int fd, char* buffer, std::size_t count) {
  return ::_read(fd, buffer, unsigned(std::min<std::size_t>(count, std::size_t(1) << 30)));
}

void closeFile(int fd) {
  ::_close(fd);
}

}  // namespace xylo::platform
#endif
