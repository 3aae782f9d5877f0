// The bytes of a file as the reader gets them: mapped regular files, files that cannot be mapped,
// and the system's reasons for files that cannot be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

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
  SeriesData data;
  ASSERT_TRUE(h.read(data, bytes.bytes()).ok());
  EXPECT_EQ(data.lines, 400000);
  EXPECT_EQ(data.at(1, 0, 399999), 399999);
  EXPECT_EQ(data.at(1, 1, 399999), 399999 % 13);
}

TEST(FileBytes, ReadsFilesThatCannotBeMapped) {
  FileBytes bytes;
  ASSERT_TRUE(bytes.load("/proc/self/mountinfo"));  // size 0 in stat, content on read
  ReadHarness h;
  SeriesData data;
  ASSERT_TRUE(h.read(data, bytes.bytes(), ' ').ok());
  EXPECT_GT(data.lines, 0);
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

}  // namespace
}  // namespace xylo::testing
