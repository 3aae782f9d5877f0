// The POSIX side; io/platform/output_file_windows.cpp is the Windows one.
#ifndef _WIN32
#include "io/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/temporary_files.h"

namespace xylo {
namespace {

// A decimal number as std::to_string writes it (no sign, no leading zero), below `limit`.
bool plainNumber(const char* text, std::size_t length, long long limit, long long& value) {
  if (length == 0 || length > 18 || (text[0] == '0' && length > 1)) return false;
  value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return value < limit;
}

int syncRetrying(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  // A file system that cannot sync (EINVAL) holds the data as well as it can.
  return rc != 0 && errno != EINVAL ? errno : 0;
}

}  // namespace

OutputFile::~OutputFile() {
  discard();
}

bool isFileBusy(int e) {
  return e == ETXTBSY || e == EBUSY;
}

std::string temporaryNameStem(const std::string& fileName) {
  // A very long name is left out so the temporary name stays legal.
  return "." + (fileName.size() > 200 ? std::string("save") : fileName) + ".xylotrace-";
}

int removeStaleTemporaryFiles(int folderFd, const std::string& stem) {
  if (folderFd < 0) return 0;
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return 0;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return 0;
  }
  const long long self = ::getpid();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    const std::size_t length = std::strlen(name);
    if (length <= stem.size() || std::memcmp(name, stem.data(), stem.size()) != 0) continue;
    const char* rest = name + stem.size();
    const char* dash = static_cast<const char*>(std::memchr(rest, '-', std::size_t(name + length - rest)));
    long long pid = 0, attempt = 0;
    if (!dash || !plainNumber(rest, std::size_t(dash - rest), 1ll << 31, pid) ||
        !plainNumber(dash + 1, std::size_t(name + length - dash - 1), 1ll << 31, attempt))
      continue;
    if (pid <= 0 || pid == self) continue;
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    struct stat st {};
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(folderFd, name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool OutputFile::create(const std::string& target) {
  discard();
  error_ = 0;
  target_ = target;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error_ = EISDIR;
    return false;
  }
  // A read-only target is refused, although renaming over it would succeed.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    error_ = errno;
    return false;
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string stem = temporaryNameStem(name);
  // The folder, for the cleanup and to flush the rename; a folder that cannot be read is written
  // all the same, without either.
  folderFd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  removeStaleTemporaryFiles(folderFd_, stem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + stem + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // Recorded before it exists, so that no moment is left in which a signal would miss it.
    slot_ = registerTemporaryFile(temp_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    const int e = errno;
    unregisterTemporaryFile(slot_);
    slot_ = -1;
    errno = e;
    if (e != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    closeFolder();
    return false;
  }
  if (exists) (void)::fchmod(fd_, st.st_mode & 07777);  // the replaced file's permissions
  size_ = writeBackFrom_ = 0;
  return true;
}

bool OutputFile::write(const char* data, std::size_t size, std::size_t* written) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      if (written) *written = done;
      return false;
    }
    if (n == 0) {
      error_ = EIO;
      if (written) *written = done;
      return false;
    }
    done += std::size_t(n);
  }
  if (written) *written = done;
  size_ += off_t(size);
  startWriteBack();
  return true;
}

void OutputFile::startWriteBack() {
#if defined(__linux__)
  // Large files go to the disk while the rest is still being formatted, so that the flush before
  // the rename has little left to wait for.
  constexpr off_t kWriteBackStep = off_t(8) << 20;
  if (size_ - writeBackFrom_ < kWriteBackStep) return;
  (void)::sync_file_range(fd_, writeBackFrom_, size_ - writeBackFrom_, SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = size_;
#endif
}

bool OutputFile::commit() {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (const int e = syncRetrying(fd_)) {
    error_ = e;
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  unregisterTemporaryFile(slot_);
  slot_ = -1;
  temp_.clear();
  // The target is replaced whatever this gives; it only makes the new name durable sooner.
  if (folderFd_ >= 0) (void)syncRetrying(folderFd_);
  closeFolder();
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  unregisterTemporaryFile(slot_);
  slot_ = -1;
  closeFolder();
}

void OutputFile::closeFolder() {
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
}

bool writeWholeFile(const std::string& target, const std::string& text, int* error) {
  OutputFile file;
  if (file.create(target) && file.write(text) && file.commit()) return true;
  if (error) *error = file.errorNumber();
  return false;
}

}  // namespace xylo
#endif
