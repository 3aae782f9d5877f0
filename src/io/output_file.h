#pragma once
// Every file the programs write goes through here, under one rule for what the target name is:
//  - a new name or a regular file is written beside it under a temporary name and renamed over it
//    only when everything was written, flushed to the disk and closed, so that a failed save never
//    leaves a half-written file in place of the user's good one, and a finished one survives a
//    power cut. A replaced file keeps its permissions, but never the set-user or set-group bit;
//  - a symbolic link is replaced by the new file; what it points to is never written nor read, so
//    a link planted in a shared folder cannot aim a save at someone else's file;
//  - a device, FIFO or socket (and the names of this process's own descriptors, /dev/stdout,
//    /dev/stderr, /dev/fd/N) is written in place: there is nothing to rename over, and replacing
//    /dev/null with a regular file would break the machine.
// The temporary name is ".NAME.xylotrace-PID-N"; its file is locked while it is written. Such files
// that a save cut short left behind are removed by the next save of the same target once they are
// unlocked and their process is gone.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace xylo {

// What a target name is before a save (looked at without following a link).
enum class TargetKind {
  New,         // nothing of that name
  Regular,     // a regular file
  Link,        // a symbolic link, replaced itself
  InPlace,     // a device, FIFO or socket
  Descriptor,  // one of this process's descriptors by name
  Folder,
};
// The kind of `target`; for a Descriptor `descriptor` (when given) receives its number.
TargetKind targetKind(const std::string& target, int* descriptor = nullptr);

class OutputFile {
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // Creates the temporary file (after removing those of the target left by saves that ended), or
  // opens a device in place. On failure errorNumber() is set.
  bool create(const std::string& target);
  // Writes all bytes; on failure `written` tells how many made it, errorNumber() is set.
  bool write(const char* data, std::size_t size, std::size_t* written = nullptr);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Flushes the temporary file to the disk, renames it over the target, closes it and flushes the
  // folder, so that the new name is on the disk too. Written in place: flushes and closes.
  bool commit();
  // Closes and removes the temporary file; the target stays as it was (a device keeps what it got).
  void discard();

  int errorNumber() const { return error_; }
  // The temporary file's path while it exists (empty when written in place).
  const std::string& temporaryPath() const { return temp_; }

private:
  void closeFolder();
  void startWriteBack();

  int fd_ = -1;
  int folderFd_ = -1;
  int slot_ = -1;            // in the temporary files' record (io/temporary_files.h)
  off_t size_ = 0;           // bytes written so far
  off_t writeBackFrom_ = 0;  // the first byte not yet sent to the disk
  bool inPlace_ = false;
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
// numbers as the writer writes them) that no save holds locked and whose process no longer exists.
// Files of this process, of live processes and locked ones (a save in another PID namespace or on
// another machine sharing the folder) stay, and nothing outside the folder is touched. Returns how
// many were removed.
int removeStaleTemporaryFiles(int folderFd, const std::string& stem);
// Removes the unlocked temporary files that process `pid` (known to have ended) left beside
// `target`. Returns how many were removed.
int removeTemporaryFilesOf(const std::string& target, long pid);

}  // namespace xylo
