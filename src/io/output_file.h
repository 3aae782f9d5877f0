#pragma once
// An output file written beside its target under a temporary name and renamed over the target
// only when everything was written, flushed to the disk and closed, so that a failed save never
// leaves a half-written file in place of the user's good one, and a finished one survives a
// power cut. The temporary name is ".NAME.xylotrace-PID-N"; such files that a save cut short
// left behind are removed by the next save of the same target once their process is gone.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace xylo {

class OutputFile {
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // Creates the temporary file (after removing those of the target whose process has ended). On
  // failure errorNumber() is set.
  bool create(const std::string& target);
  // Writes all bytes; on failure `written` tells how many made it, errorNumber() is set.
  bool write(const char* data, std::size_t size, std::size_t* written = nullptr);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Flushes the temporary file to the disk, closes it, renames it over the target and flushes the
  // folder, so that the new name is on the disk too.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was.
  void discard();

  int errorNumber() const { return error_; }
  // The temporary file's path while it exists.
  const std::string& temporaryPath() const { return temp_; }

private:
  void closeFolder();
  void startWriteBack();

  int fd_ = -1;
  int folderFd_ = -1;
  int slot_ = -1;            // in the temporary files' record (io/temporary_files.h)
  off_t size_ = 0;           // bytes written so far
  off_t writeBackFrom_ = 0;  // the first byte not yet sent to the disk
  std::string target_;
  std::string temp_;
  int error_ = 0;
};

// Writes `text` as the whole of `target` through an OutputFile: all or nothing. On failure
// `error` (when given) receives the file's errorNumber().
bool writeWholeFile(const std::string& target, const std::string& text, int* error = nullptr);

// The failure was a file held busy by another program (locked or in use), not a denied access.
bool isFileBusy(int errorNumber);

// The start of the temporary names of `fileName` (a name without folder): ".NAME.xylotrace-".
std::string temporaryNameStem(const std::string& fileName);
// Removes, in the folder open as `folderFd`, the regular files named stem + PID + "-" + N (decimal
// numbers as the writer writes them) whose process no longer exists. Files of this process and of
// live processes stay, and nothing outside the folder is touched. Returns how many were removed.
int removeStaleTemporaryFiles(int folderFd, const std::string& stem);

}  // namespace xylo
