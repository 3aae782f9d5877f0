#pragma once
// The whole content of a file, read once: memory-mapped where the system allows it (large logger
// files are read without a copy), otherwise read into memory.

#include <cstddef>
#include <string>
#include <string_view>

namespace xylo {

class FileBytes {
public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // Returns false and sets error() to the system's description when the file cannot be read.
  bool load(const std::string& path);
  std::string_view bytes() const { return {data_, size_}; }
  const std::string& error() const { return error_; }

private:
  void release();

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // from mmap, unmapped on destruction
  std::string copy_;         // used when the file cannot be mapped (pipes, /proc files)
  std::string error_;
};

}  // namespace xylo
