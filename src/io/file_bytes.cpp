#include "io/file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "core/parallel.h"
#include "io/platform/file_reading.h"

namespace xylo {
namespace {

// Large enough that a thread's system call costs nothing beside its copy, small enough that
// every core gets blocks of a logger-sized file.
constexpr std::size_t kBlockSize = std::size_t(4) << 20;
// Copies out of the page cache stop scaling after a few threads (more only contend for memory
// bandwidth and the cache's locks).
constexpr int kMaxReadThreads = 4;

std::ptrdiff_t systemReadAt(int fd, char* buffer, std::size_t count, int64_t offset) {
  return platform::readAt(fd, buffer, count, offset);
}

class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) platform::closeFile(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

}  // namespace

void FileBytes::release() {
  data_ = nullptr;
  size_ = 0;
  buffer_.release();
  copy_.clear();
  copy_.shrink_to_fit();
}

bool FileBytes::load(const std::string& path, int threads, ReadAt readAt) {
  release();
  error_.clear();
  const Fd fd(platform::openForReading(path));
  if (fd.get() < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  platform::OpenFileState st;
  if (!platform::stateOf(fd.get(), st)) {
    error_ = std::strerror(errno);
    return false;
  }
  if (st.folder) {
    error_ = std::strerror(EISDIR);
    return false;
  }
  // Regular files are read in blocks at known offsets; anything else (an empty file, a pipe, a
  // /proc file whose size reads as 0) to its end.
  const bool blocks = st.regular && st.size > 0;
  const bool read =
      blocks ? readBlocks(fd.get(), std::size_t(st.size), threads, readAt) : readStream(fd.get());
  if (read && blocks) {
    // A writer that shrinks, extends or rewrites the file changes its size or its modification time.
    platform::OpenFileState after;
    if (!platform::stateOf(fd.get(), after)) {
      error_ = std::strerror(errno);
    } else if (!(after == st)) {
      error_ = kFileChanged;
    }
  }
  if (!read || !error_.empty()) {
    release();
    return false;
  }
  return true;
}

bool FileBytes::readBlocks(int fd, std::size_t size, int threads, ReadAt readAt) {
  if (!readAt) readAt = systemReadAt;
  if (!buffer_.allocate(size)) {
    error_ = std::strerror(ENOMEM);
    return false;
  }
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  auto fail = [&](std::string why) {
    std::lock_guard<std::mutex> lock(errorLock);
    if (!failed.exchange(true)) error_ = std::move(why);
  };
  const int tasks = int((size + kBlockSize - 1) / kBlockSize);
  runTasks(tasks, std::min({tasks, threadCount(threads), kMaxReadThreads}), [&](int k) {
    std::size_t at = std::size_t(k) * kBlockSize;
    const std::size_t end = std::min(size, at + kBlockSize);
    while (at < end && !failed.load(std::memory_order_relaxed)) {
      const std::ptrdiff_t got = readAt(fd, buffer_.data() + at, end - at, int64_t(at));
      if (got < 0) {
        if (errno == EINTR) continue;
        fail(std::strerror(errno));
      } else if (got == 0) {
        fail(kFileChanged);  // the file ends before the size it had when the read began
      } else {
        at += std::size_t(got);
      }
    }
  });
  if (failed) return false;
  data_ = buffer_.data();
  size_ = size;
  return true;
}

bool FileBytes::readStream(int fd) {
  std::size_t limit = streamLimit_;
  if (limit == 0) {
#ifdef _WIN32
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    limit = GlobalMemoryStatusEx(&memory) ? std::size_t(memory.ullTotalPhys) : ~std::size_t(0);
#else
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    limit = pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : ~std::size_t(0);
#endif
  }
  try {
    char buf[1 << 16];
    for (;;) {
      const std::ptrdiff_t got = platform::readNext(fd, buf, sizeof buf);
      if (got < 0) {
        if (errno == EINTR) continue;
        error_ = std::strerror(errno);
        return false;
      }
      if (got == 0) break;
      if (std::size_t(got) > limit - copy_.size()) {
        error_ = kStreamTooLarge;
        return false;
      }
      copy_.append(buf, std::size_t(got));
    }
  } catch (const std::bad_alloc&) {
    error_ = std::strerror(ENOMEM);
    return false;
  }
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
}

}  // namespace xylo
