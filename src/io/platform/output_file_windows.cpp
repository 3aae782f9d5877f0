// OutputFile on Windows: the same all-or-nothing save through a temporary file beside the target,
// with the system's own calls. The flush is FlushFileBuffers (through _commit) and the replace a
// MoveFileEx that writes through, so that the new name is on the disk when the save returns.
// Windows has no descriptors for folders: the stale temporary files are found by the folder's
// path, and the folder itself needs no flush.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "io/output_file.h"
#include "io/temporary_files.h"

namespace xylo {
namespace {

bool plainNumber(const std::string& text, long long limit, long long& value) {
  if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value < limit;
}

// The errno of the last failed Windows call.
int lastError() {
  switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

bool processGone(long long pid) {
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

int removeStaleIn(const std::string& folder, const std::string& stem) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end;
  const long long self = ::_getpid();
  int removed = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
    const std::string rest = name.substr(stem.size());
    const std::size_t dash = rest.find('-');
    long long pid = 0, attempt = 0;
    if (dash == std::string::npos || !plainNumber(rest.substr(0, dash), 1ll << 31, pid) ||
        !plainNumber(rest.substr(dash + 1), 1ll << 31, attempt))
      continue;
    if (pid <= 0 || pid == self || !processGone(pid)) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    if (::_unlink(it->path().string().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace

// Windows' files here have no symbolic links nor descriptor names: a name is new, a folder or a
// file, and every file is replaced through a temporary one.
TargetKind targetKind(const std::string& target, int* descriptor) {
  if (descriptor) *descriptor = -1;
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return TargetKind::New;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return TargetKind::Folder;
  return TargetKind::Regular;
}

OutputFile::~OutputFile() {
  discard();
}

bool isFileBusy(int e) {
  return e == EBUSY;
}

std::string temporaryNameStem(const std::string& fileName) {
  return "." + (fileName.size() > 200 ? std::string("save") : fileName) + ".xylotrace-";
}

int removeStaleTemporaryFiles(int, const std::string&) {
  return 0;  // no folder descriptors here; create() cleans up by the folder's path
}

bool OutputFile::create(const std::string& target) {
  discard();
  error_ = 0;
  target_ = target;
  struct _stat64 st {};
  const bool exists = ::_stat64(target.c_str(), &st) == 0;
  if (exists && (st.st_mode & _S_IFMT) == _S_IFDIR) {
    error_ = EISDIR;
    return false;
  }
  // A read-only target is refused, although replacing it might succeed.
  if (exists && ::_access(target.c_str(), 2) != 0) {
    error_ = errno;
    return false;
  }
  const std::size_t slash = target.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string stem = temporaryNameStem(name);
  removeStaleIn(folder, stem);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = folder + stem + std::to_string(::_getpid()) + "-" + std::to_string(attempt);
    slot_ = registerTemporaryFile(temp_);
    fd_ = ::_open(temp_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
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
    return false;
  }
  // Hidden as its name says, until it replaces the target.
  (void)::SetFileAttributesA(temp_.c_str(), FILE_ATTRIBUTE_HIDDEN);
  size_ = writeBackFrom_ = 0;
  return true;
}

bool OutputFile::write(const char* data, std::size_t size, std::size_t* written) {
  std::size_t done = 0;
  while (done < size) {
    const unsigned chunk = unsigned(std::min<std::size_t>(size - done, std::size_t(1) << 30));
    const int n = ::_write(fd_, data + done, chunk);
    if (n < 0) {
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
  return true;
}

void OutputFile::startWriteBack() {}

bool OutputFile::commit() {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (::_commit(fd_) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::_close(fd) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  (void)::SetFileAttributesA(temp_.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!::MoveFileExA(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error_ = lastError();
    discard();
    return false;
  }
  unregisterTemporaryFile(slot_);
  slot_ = -1;
  temp_.clear();
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    (void)::SetFileAttributesA(temp_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::_unlink(temp_.c_str());
  }
  temp_.clear();
  unregisterTemporaryFile(slot_);
  slot_ = -1;
}

void OutputFile::closeFolder() {}

bool writeWholeFile(const std::string& target, const std::string& text, int* error) {
  OutputFile file;
  if (file.create(target) && file.write(text) && file.commit()) return true;
  if (error) *error = file.errorNumber();
  return false;
}

}  // namespace xylo
#endif
