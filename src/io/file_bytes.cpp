#include "io/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace xylo {

FileBytes::~FileBytes() {
  release();
}

void FileBytes::release() {
  if (mapping_) munmap(mapping_, size_);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  copy_.clear();
}

bool FileBytes::load(const std::string& path) {
  release();
  error_.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error_ = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error_ = std::strerror(EISDIR);
    ::close(fd);
    return false;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    void* m = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      madvise(m, std::size_t(st.st_size), MADV_SEQUENTIAL);
      mapping_ = m;
      data_ = static_cast<const char*>(m);
      size_ = std::size_t(st.st_size);
      ::close(fd);
      return true;
    }
  }
  // Not mappable (empty, a pipe, a /proc file): read it to the end.
  try {
    char buf[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0) {
        if (errno == EINTR) continue;
        error_ = std::strerror(errno);
        ::close(fd);
        copy_.clear();
        return false;
      }
      if (got == 0) break;
      copy_.append(buf, std::size_t(got));
    }
  } catch (const std::bad_alloc&) {
    error_ = std::strerror(ENOMEM);
    ::close(fd);
    copy_.clear();
    return false;
  }
  ::close(fd);
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
}

}  // namespace xylo
