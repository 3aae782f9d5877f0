// Temporary files that a save cut short left beside its target: the next save of that target
// removes those whose process has ended, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/output_file.h"
#include "io/temporary_files.h"
#include "support/ended_process.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

TEST(StaleTemporaryFiles, OnlyThoseOfEndedProcessesOfTheTargetAreRemoved) {
  ScratchFolder dir;
  ScratchFolder elsewhere;
  const std::string dead = endedProcessId();
  const std::string live = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  dir.write("out.csv", "old");
  struct Case {
    std::string name;
    bool removed;
  } const cases[] = {
      {".out.csv.xylotrace-" + dead + "-0", true},
      {".out.csv.xylotrace-" + dead + "-17", true},
      {".out.csv.xylotrace-" + live + "-0", false},  // its process still runs
      {".out.csv.xylotrace-" + self + "-5", false},  // another save of this process
      {".other.csv.xylotrace-" + dead + "-0", false},
      {".out.csv.xylotrace-" + dead + "-0.bak", false},
      {".out.csv.xylotrace-0" + dead + "-0", false},
      {".out.csv.xylotrace-" + dead + "-", false},
      {".out.csv.xylotrace--0", false},
      {"out.csv.xylotrace-" + dead + "-0", false},
      {".out.csv.xylotrace-" + dead + "-01", false},
  };
  for (const Case& c : cases) dir.write(c.name, "partial");
  // A link and a folder with the name of a stale file: neither is a file we wrote.
  const std::string outside = elsewhere.write("keep.csv", "not ours");
  std::filesystem::create_symlink(outside, dir.file(".out.csv.xylotrace-" + dead + "-1"));
  std::filesystem::create_directory(dir.file(".out.csv.xylotrace-" + dead + "-2"));

  OutputFile file;
  ASSERT_TRUE(file.create(dir.file("out.csv")));
  ASSERT_TRUE(file.write("new"));
  ASSERT_TRUE(file.commit());

  for (const Case& c : cases) EXPECT_EQ(!std::filesystem::exists(dir.file(c.name)), c.removed) << c.name;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file(".out.csv.xylotrace-" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file(".out.csv.xylotrace-" + dead + "-2")));
  EXPECT_EQ(readBytes(outside), "not ours");
  EXPECT_EQ(readBytes(dir.file("out.csv")), "new");
}

TEST(StaleTemporaryFiles, ALongNameSharesTheShortStem) {
  ScratchFolder dir;
  const std::string dead = endedProcessId();
  const std::string longName = std::string(240, 'n') + ".csv";
  EXPECT_EQ(temporaryNameStem(longName), ".save.xylotrace-");
  EXPECT_EQ(temporaryNameStem("out.csv"), ".out.csv.xylotrace-");
  dir.write(".save.xylotrace-" + dead + "-0", "partial");
  OutputFile file;
  ASSERT_TRUE(file.create(dir.file(longName)));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(dir.entries(), std::vector<std::string>{longName});
}

// What a signal handler or the end of the program removes: the files of saves still writing.
TEST(TemporaryFileRecord, RemovesUnfinishedSavesOnly) {
  ScratchFolder dir;
  dir.write("a.csv", "old a");
  OutputFile unfinished, finished;
  ASSERT_TRUE(unfinished.create(dir.file("a.csv")));
  ASSERT_TRUE(unfinished.write("partial"));
  const std::string temp = unfinished.temporaryPath();
  ASSERT_TRUE(std::filesystem::exists(temp));
  ASSERT_TRUE(finished.create(dir.file("b.csv")));
  ASSERT_TRUE(finished.commit());

  removeTemporaryFiles();
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(readBytes(dir.file("b.csv")), "");
  // The save that was cut short fails and keeps the old file; a later save works as ever.
  EXPECT_FALSE(unfinished.commit());
  EXPECT_EQ(readBytes(dir.file("a.csv")), "old a");
  OutputFile again;
  ASSERT_TRUE(again.create(dir.file("a.csv")));
  ASSERT_TRUE(again.write("new a"));
  ASSERT_TRUE(again.commit());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_EQ(readBytes(dir.file("a.csv")), "new a");
}

}  // namespace
}  // namespace xylo::testing
