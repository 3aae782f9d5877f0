#pragma once
// An output file written beside its target under a temporary name and renamed over the target
// only when everything was written and closed, so that a failed save never leaves a half-written
// file in place of the user's good one.

#include <cstddef>
#include <string>

namespace xylo {

class OutputFile {
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // Creates the temporary file. On failure errorNumber() is set.
  bool create(const std::string& target);
  // Writes all bytes; on failure `written` tells how many made it, errorNumber() is set.
  bool write(const char* data, std::size_t size, std::size_t* written = nullptr);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Closes the temporary file and renames it over the target.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was.
  void discard();

  int errorNumber() const { return error_; }

private:
  int fd_ = -1;
  std::string target_;
  std::string temp_;
  int error_ = 0;
};

// The failure was a denied access (the file is read-only, locked, or the folder not writable).
bool isAccessDenied(int errorNumber);

}  // namespace xylo
