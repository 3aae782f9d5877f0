#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace xylo {

OutputFile::~OutputFile() {
  discard();
}

bool isAccessDenied(int e) {
  return e == EACCES || e == EPERM || e == EROFS || e == ETXTBSY || e == EBUSY;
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
  // A read-only target counts as in use, although renaming over it would succeed.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    error_ = errno;
    return false;
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Beside the target, hidden; a very long name is left out so the temporary name stays legal.
    temp_ = folder + "." + (name.size() > 200 ? std::string("save") : name) + ".xylotrace-" +
            std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    return false;
  }
  if (exists) (void)::fchmod(fd_, st.st_mode & 07777);  // the replaced file's permissions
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
  return true;
}

bool OutputFile::commit() {
  if (fd_ < 0) {
    error_ = EBADF;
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
  temp_.clear();
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace xylo
