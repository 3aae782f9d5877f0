// What a save does to each kind of name it is given: a new name or a regular file is replaced
// whole; a link is replaced itself and what it points to is left alone; a device, FIFO or one of
// the process's descriptors is written in place. A replaced file never keeps a set-user or
// set-group bit, and no temporary file is left in any case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "io/output_file.h"
#include "io/temporary_files.h"
#include "support/ended_process.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The names in `dir` that are temporary files of saves.
std::vector<std::string> temporaryFiles(const ScratchFolder& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.entries())
    if (name.find(".xylotrace-") != std::string::npos) names.push_back(name);
  return names;
}

// A character device of our own in the scratch folder, like the system's (1,3 null; 1,7 full);
// false where nodes cannot be made (not root, or a file system that refuses them).
bool makeDevice(const std::string& path, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 && ::chmod(path.c_str(), 0666) == 0;
}

struct TargetCase {
  const char* name;
  // Makes the target in `dir` (and anything it points to); returns false to skip the case.
  std::function<bool(const ScratchFolder& dir, const ScratchFolder& elsewhere)> make;
  bool written;         // the save succeeds
  mode_t kind;          // S_IFREG, S_IFCHR ... of the target after the save
  mode_t permissions;   // of the target after the save (0: not checked)
  const char* content;  // of the target after the save (nullptr: not checked)
};

const std::string kVictim = "someone else's file\n";

class OutputRule : public ::testing::TestWithParam<TargetCase> {};

TEST_P(OutputRule, WritesTheNameAndNothingElse) {
  const TargetCase& c = GetParam();
  ScratchFolder dir, elsewhere;
  const std::string victim = elsewhere.write("victim.txt", kVictim);
  ::chmod(victim.c_str(), 04777);
  const mode_t oldUmask = ::umask(022);
  if (!c.make(dir, elsewhere)) {
    ::umask(oldUmask);
    GTEST_SKIP() << "cannot make the target here (device nodes need root)";
  }
  const std::string target = dir.file("out.csv");
  int error = 0;
  const bool ok = writeWholeFile(target, "new\n", &error);
  ::umask(oldUmask);
  EXPECT_EQ(ok, c.written) << std::strerror(error);
  EXPECT_EQ(modeOf(target) & S_IFMT, c.kind);
  if (c.permissions) {
    EXPECT_EQ(modeOf(target) & 07777, c.permissions);
  }
  if (c.content) {
    EXPECT_EQ(readBytes(target), c.content);
  }
  // What a link pointed to is never written, nor its mode taken.
  EXPECT_EQ(readBytes(victim), kVictim);
  EXPECT_EQ(modeOf(victim) & 07777, 04777u);
  EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OutputRule,
    ::testing::Values(
        TargetCase{"NewName", [](auto&, auto&) { return true; }, true, S_IFREG, 0644, "new\n"},
        TargetCase{"RegularFileKeepsItsPermissions",
                   [](const ScratchFolder& d, auto&) {
                     return ::chmod(d.write("out.csv", "old\n").c_str(), 0640) == 0;
                   },
                   true, S_IFREG, 0640, "new\n"},
        TargetCase{"SetUserAndSetGroupBitsAreDropped",
                   [](const ScratchFolder& d, auto&) {
                     return ::chmod(d.write("out.csv", "old\n").c_str(), 06755) == 0;
                   },
                   true, S_IFREG, 0755, "new\n"},
        TargetCase{"LinkToAFileElsewhereIsReplacedItself",
                   [](const ScratchFolder& d, const ScratchFolder& e) {
                     fs::create_symlink(e.file("victim.txt"), d.file("out.csv"));
                     return true;
                   },
                   true, S_IFREG, 0644, "new\n"},
        TargetCase{"DanglingLinkIsReplacedItself",
                   [](const ScratchFolder& d, const ScratchFolder& e) {
                     fs::create_symlink(e.file("nothing.txt"), d.file("out.csv"));
                     return true;
                   },
                   true, S_IFREG, 0644, "new\n"},
        TargetCase{"NullDeviceIsWrittenInPlace",
                   [](const ScratchFolder& d, auto&) { return makeDevice(d.file("out.csv"), 3); }, true,
                   S_IFCHR, 0666, nullptr},
        TargetCase{"FullDeviceFailsAndStaysADevice",
                   [](const ScratchFolder& d, auto&) { return makeDevice(d.file("out.csv"), 7); }, false,
                   S_IFCHR, 0666, nullptr},
        TargetCase{"LinkToADeviceIsReplacedItself",
                   [](const ScratchFolder& d, const ScratchFolder& e) {
                     if (!makeDevice(e.file("full"), 7)) return false;
                     fs::create_symlink(e.file("full"), d.file("out.csv"));
                     return true;
                   },
                   true, S_IFREG, 0644, "new\n"},
        TargetCase{"FolderIsRefused",
                   [](const ScratchFolder& d, auto&) { return fs::create_directory(d.file("out.csv")); },
                   false, S_IFDIR, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO and one of the process's descriptors by name get the bytes; neither is replaced.
TEST(OutputRule, FifoAndDescriptorNamesAreWrittenInPlace) {
  ScratchFolder dir;
  const std::string fifo = dir.file("out.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader is there first, so the save does not wait for one.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(writeWholeFile(fifo, "through the fifo\n"));
  char got[64] = {};
  const ssize_t size = ::read(reader, got, sizeof got);
  ::close(reader);
  EXPECT_EQ(std::string(got, std::size_t(std::max<ssize_t>(size, 0))), "through the fifo\n");
  EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string name = "/dev/fd/" + std::to_string(ends[1]);
  EXPECT_EQ(targetKind(name), TargetKind::Descriptor);
  EXPECT_EQ(targetKind("/dev/stdout"), TargetKind::Descriptor);
  EXPECT_TRUE(writeWholeFile(name, "through the pipe\n"));
  ::close(ends[1]);
  char buffer[64] = {};
  const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
  ::close(ends[0]);
  EXPECT_EQ(std::string(buffer, std::size_t(std::max<ssize_t>(n, 0))), "through the pipe\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.csv"});
}

// A save in another PID namespace or on another machine looks like a process that is gone; its
// lock tells that it still writes.
TEST(StaleTemporaryFiles, LockedFilesAreLeftAlone) {
  ScratchFolder dir;
  const std::string dead = endedProcessId();
  const std::string locked = dir.write(".out.csv.xylotrace-" + dead + "-0", "a save elsewhere");
  const std::string unlocked = dir.write(".out.csv.xylotrace-" + dead + "-1", "left by a crash");
  const int holder = ::open(locked.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(writeWholeFile(dir.file("out.csv"), "new"));
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_FALSE(fs::exists(unlocked));
  ::close(holder);
  // Unlocked now, the next save takes it for what it is.
  EXPECT_TRUE(writeWholeFile(dir.file("out.csv"), "newer"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.csv"});
}

// While a save writes, its temporary file is locked: another save's cleanup cannot take it.
TEST(StaleTemporaryFiles, ASaveHoldsItsLockUntilTheRename) {
  ScratchFolder dir;
  OutputFile file;
  ASSERT_TRUE(file.create(dir.file("out.csv")));
  ASSERT_TRUE(file.write("partial"));
  const int other = ::open(file.temporaryPath().c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  ::close(other);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readBytes(dir.file("out.csv")), "partial");
}

// What the --jobs parent removes for a child that ended: that child's unlocked files only.
TEST(StaleTemporaryFiles, FilesOfOneEndedProcess) {
  ScratchFolder dir;
  const std::string dead = endedProcessId(), other = endedProcessId();
  const std::string mine = dir.write(".out.csv.xylotrace-" + dead + "-3", "partial");
  const std::string locked = dir.write(".out.csv.xylotrace-" + dead + "-4", "partial");
  const std::string theirs = dir.write(".out.csv.xylotrace-" + other + "-0", "partial");
  const std::string another = dir.write(".other.csv.xylotrace-" + dead + "-0", "partial");
  const int holder = ::open(locked.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(removeTemporaryFilesOf(dir.file("out.csv"), std::stol(dead)), 1);
  ::close(holder);
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(fs::exists(theirs));
  EXPECT_TRUE(fs::exists(another));
}

// A save cut short by a signal leaves no temporary file, whatever the target is.
TEST(OutputRule, ASignalMidSaveLeavesTheOldTargetAndNoTemporaryFile) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "regular file");
    ScratchFolder dir, elsewhere;
    const std::string victim = elsewhere.write("victim.txt", kVictim);
    const std::string target = dir.file("out.csv");
    if (link)
      fs::create_symlink(victim, target);
    else
      dir.write("out.csv", "old\n");
    const pid_t child = ::fork();
    if (child == 0) {
      removeTemporaryFilesOnSignals();
      OutputFile file;
      if (!file.create(target) || !file.write("half of it")) ::_exit(1);
      ::raise(SIGTERM);
      ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(readBytes(target), link ? kVictim : "old\n");
    EXPECT_EQ(fs::is_symlink(target), link);
    EXPECT_EQ(readBytes(victim), kVictim);
    EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace xylo::testing
