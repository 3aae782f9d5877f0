// The bytes of a file as the reader gets them: regular files read in blocks, files that can only
// be read to their end, the system's reasons for files that cannot be read, and files that
// another program changes during the read.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "io/file_bytes.h"
#include "read_harness.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

TEST(FileBytes, GivesEveryByteOfARegularFile) {
  ScratchFolder dir;
  std::string large = "A,B\r";  // lone CR endings: nothing on the way may turn them into others
  for (int r = 0; r < 400000; ++r) large += std::to_string(r) + "," + std::to_string(r % 13) + "\r";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one_byte", "x"},
      {"with_nul_bytes", std::string("A\0B\r\n1\0,2\n", 10)},
      {"large_with_cr_endings", large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileBytes bytes;
    ASSERT_TRUE(bytes.load(dir.write(c.name, c.bytes)));
    EXPECT_TRUE(bytes.error().empty());
    EXPECT_TRUE(bytes.bytes() == c.bytes);
  }

  FileBytes bytes;
  ASSERT_TRUE(bytes.load(dir.file("large_with_cr_endings")));
  ReadHarness h;
  h.options.parallelMinBytes = 0;
  Series data;
  ASSERT_TRUE(h.read(data, bytes.bytes()).ok());
  EXPECT_EQ(data.lines, 400000);
  EXPECT_EQ(data.at(1, 0, 399999), 399999);
  EXPECT_EQ(data.at(1, 1, 399999), 399999 % 13);
}

TEST(FileBytes, ReadsFilesWithoutAKnownSize) {
  FileBytes bytes;
  ASSERT_TRUE(bytes.load("/proc/self/mountinfo"));  // size 0 in stat, content on read
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, bytes.bytes(), ' ').ok());
  EXPECT_GT(data.lines, 0);
}

// A pipe or device that never ends (/dev/zero, a FIFO fed without end) stops at the limit of a
// table instead of taking all the memory there is.
TEST(FileBytes, AStreamStopsAtTheMemoryLimit) {
  ScratchFolder dir;
  const std::string fifo = dir.file("endless.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets the feeder open
  const int feeder = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(feeder, 0);
  const std::string block(4096, 'x');
  // The pipe's buffer (64 KiB) holds more than the limit: the read ends before the feeder would
  // have to wait, and the feeder stays open, so the read sees no end of the file.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(::write(feeder, block.data(), block.size()), ssize_t(block.size()));
  struct Case {
    std::string path;
    std::size_t limit;
    bool read;
  };
  std::vector<Case> cases = {{fifo, 16384, false}};
  // A device of our own that gives zeros for ever (as /dev/zero does), where nodes can be made.
  const std::string zero = dir.file("zero");
  if (::mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) cases.push_back({zero, 1 << 20, false});
  const std::string small = dir.write("small.csv", "1,2\r\n");
  cases.push_back({"/proc/self/mountinfo", 1 << 20, true});  // within the limit
  cases.push_back({small, 1, true});                         // a regular file: its size is known
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileBytes bytes;
    bytes.setStreamLimit(c.limit);
    EXPECT_EQ(bytes.load(c.path), c.read);
    EXPECT_EQ(bytes.error(), c.read ? "" : kStreamTooLarge);
    if (!c.read) {
      EXPECT_TRUE(bytes.bytes().empty());
    }
  }
  ::close(feeder);
  ::close(reader);
}

TEST(FileBytes, TellsWhyAFileCannotBeRead) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.file("folder.csv"));
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {dir.file("nowhere.csv"), "No such file or directory"},
      {dir.file("folder.csv"), "Is a directory"},  // a folder is not a data file
      {dir.file("nowhere/x.csv"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FileBytes bytes;
    bytes.load(dir.write("good.csv", "A\n1\n"));
    EXPECT_FALSE(bytes.load(c.path));
    EXPECT_EQ(bytes.error(), c.error);
    EXPECT_TRUE(bytes.bytes().empty());  // nothing of the file loaded before
  }
}

// What another program does to the file while its first block is being read.
enum class Change { Shrink, Grow, Touch, Fail };
struct ChangingFile {
  std::string path;
  Change change = Change::Shrink;
  int reads = 0;
};
ChangingFile changing;

std::ptrdiff_t readChangingFile(int fd, char* buffer, std::size_t count, int64_t offset) {
  if (changing.reads++ == 0) {
    switch (changing.change) {
      case Change::Shrink:
        if (truncate(changing.path.c_str(), 100) != 0) return -1;
        break;
      case Change::Grow: {
        const int out = ::open(changing.path.c_str(), O_WRONLY | O_APPEND);
        if (out < 0 || ::write(out, "9,9\n", 4) != 4) return -1;
        ::close(out);
        break;
      }
      case Change::Touch: {
        // A rewrite in place: same size, another modification time.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
        if (utimensat(AT_FDCWD, changing.path.c_str(), times, 0) != 0) return -1;
        break;
      }
      case Change::Fail:
        errno = EIO;
        return -1;
    }
  }
  return ::pread(fd, buffer, count, off_t(offset));
}

TEST(FileBytes, FileThatChangesDuringTheReadIsRefused) {
  const struct {
    const char* name;
    Change change;
    const char* error;
  } cases[] = {
      {"shrinks", Change::Shrink, "The file changed while it was being read."},
      {"grows", Change::Grow, "The file changed while it was being read."},
      {"rewritten_in_place", Change::Touch, "The file changed while it was being read."},
      {"cannot_be_read", Change::Fail, "Input/output error"},
  };
  std::string text = "A,B\n";
  for (int r = 0; r < 300; ++r) text += std::to_string(r) + ",1\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    changing = ChangingFile{dir.write("logger.csv", text), c.change, 0};
    FileBytes bytes;
    EXPECT_FALSE(bytes.load(changing.path, 1, readChangingFile));
    EXPECT_EQ(bytes.error(), c.error);
    EXPECT_TRUE(bytes.bytes().empty());
    // Read again once the file has settled: whatever it holds now.
    ASSERT_TRUE(bytes.load(changing.path, 1, readChangingFile));
    EXPECT_TRUE(bytes.bytes() == readBytes(changing.path));
  }
}

}  // namespace
}  // namespace xylo::testing
