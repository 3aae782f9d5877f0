// The POSIX side; io/platform/output_file_windows.cpp is the Windows one.
#ifndef _WIN32
#include "io/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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

namespace {

// Opens the candidate without following a link and takes its lock: a save still writing (here, in
// another PID namespace or on another machine sharing the folder) holds it. -1 when it is not a
// regular file, cannot be opened, or is locked; a lock the file system cannot take counts as held.
int lockedCandidate(int folderFd, const char* name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A save over a write-only file made its temporary file write-only too.
  int fd = ::openat(folderFd, name, O_RDONLY | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::openat(folderFd, name, O_WRONLY | kFlags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes stem + PID + "-" + N in the folder where `removable(PID)` and no save holds the file.
template <typename Removable>
int removeTemporaryFilesWhere(int folderFd, const std::string& stem, Removable&& removable) {
  if (folderFd < 0) return 0;
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return 0;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return 0;
  }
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
    if (pid <= 0 || pid == ::getpid() || !removable(pid)) continue;
    const int fd = lockedCandidate(folderFd, name);
    if (fd < 0) continue;
    // Removed while locked, so no save can start on it between the look and the removal.
    if (::unlinkat(folderFd, name, 0) == 0) ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

// The folder part of `target` with its slash ("" for a bare name) and the name.
std::pair<std::string, std::string> splitTarget(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return {std::string(), target};
  return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// "/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N": the number, else -1.
int descriptorNamed(const std::string& target) {
  if (target == "/dev/stdout") return 1;
  if (target == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t n = std::strlen(prefix);
    long long fd = 0;
    if (target.compare(0, n, prefix) == 0 && plainNumber(target.data() + n, target.size() - n, 1 << 20, fd))
      return int(fd);
  }
  return -1;
}

}  // namespace

int removeStaleTemporaryFiles(int folderFd, const std::string& stem) {
  // "No such process" here may be a live save in another PID namespace: its lock tells.
  return removeTemporaryFilesWhere(
      folderFd, stem, [](long long pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; });
}

int removeTemporaryFilesOf(const std::string& target, long pid) {
  const auto [folder, name] = splitTarget(target);
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  const int removed = removeTemporaryFilesWhere(folderFd, temporaryNameStem(name),
                                                [pid](long long candidate) { return candidate == pid; });
  ::close(folderFd);
  return removed;
}

TargetKind targetKind(const std::string& target, int* descriptor) {
  const int fd = descriptorNamed(target);
  if (fd >= 0) {
    if (descriptor) *descriptor = fd;
    return TargetKind::Descriptor;
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return TargetKind::New;
  if (S_ISDIR(st.st_mode)) return TargetKind::Folder;
  if (S_ISLNK(st.st_mode)) return TargetKind::Link;
  if (S_ISREG(st.st_mode)) return TargetKind::Regular;
  return TargetKind::InPlace;
}

bool OutputFile::create(const std::string& target) {
  discard();
  error_ = 0;
  target_ = target;
  int descriptor = -1;
  const TargetKind kind = targetKind(target, &descriptor);
  if (kind == TargetKind::Folder) {
    error_ = EISDIR;
    return false;
  }
  if (kind == TargetKind::Descriptor || kind == TargetKind::InPlace) {
    // Nothing to rename over: the bytes go where the name leads, as a shell's redirection would.
    fd_ = kind == TargetKind::Descriptor
              ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)
              : ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      discard();
      error_ = EISDIR;
      return false;
    }
    inPlace_ = true;
    size_ = writeBackFrom_ = 0;
    return true;
  }
  struct stat st {};
  const bool regular =
      kind == TargetKind::Regular && ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // A read-only target is refused, although renaming over it would succeed.
  if (regular && ::access(target.c_str(), W_OK) != 0) {
    error_ = errno;
    return false;
  }
  const auto [folder, name] = splitTarget(target);
  const std::string stem = temporaryNameStem(name);
  // The folder, for the cleanup and to flush the rename; a folder that cannot be read is written
  // all the same, without either.
  folderFd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  removeStaleTemporaryFiles(folderFd_, stem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + stem + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    // Recorded before it exists, so that no moment is left in which a signal would miss it.
    slot_ = registerTemporaryFile(temp_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
  // Held until the file is renamed: the cleanup of another save leaves a locked file alone. A file
  // system without locks is written all the same.
  (void)::flock(fd_, LOCK_EX | LOCK_NB);
  // The replaced file's permissions, never a set-user or set-group bit: a result is no program.
  if (regular) (void)::fchmod(fd_, st.st_mode & 01777 & ~mode_t(S_ISUID | S_ISGID));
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
  if (inPlace_) return;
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
  if (inPlace_) {
    const int fd = fd_;
    fd_ = -1;
    inPlace_ = false;
    if (::close(fd) != 0) {
      error_ = errno;
      return false;
    }
    return true;
  }
  // Renamed while still open and locked, so no cleanup takes it for a stale file in between.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  unregisterTemporaryFile(slot_);
  slot_ = -1;
  temp_.clear();
  const int fd = fd_;
  fd_ = -1;
  // The data are on the disk already (fsync above); a late error is still the save's failure.
  const bool closed = ::close(fd) == 0;
  if (!closed) error_ = errno;
  // The target is replaced whatever this gives; it only makes the new name durable sooner.
  if (folderFd_ >= 0) (void)syncRetrying(folderFd_);
  closeFolder();
  return closed;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inPlace_ = false;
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
