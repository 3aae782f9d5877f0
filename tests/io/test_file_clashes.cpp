// Outputs that would replace an input or one another, found before anything is written: by device
// and inode where the name exists (hard links, links, folders reached through a link), by the
// resolved path where it does not; devices are written in place and clash with nothing. And over
// random names, links and inputs: when no clash is found, writing every output changes no input
// and no other output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "io/file_clashes.h"
#include "io/output_file.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

namespace fs = std::filesystem;

// A folder of inputs and of the names that lead to them.
struct Files {
  ScratchFolder dir;
  bool devices = false;
  Files() {
    dir.write("in.csv", "the readings\n");
    dir.write("join.csv", "the weather\n");
    dir.write("trees.csv", "the trees\n");
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(dir.path(), dir.file("here"));  // a folder link back to the folder
    fs::create_symlink(dir.file("in.csv"), dir.file("in-link"));
    fs::create_symlink(dir.file("nowhere.csv"), dir.file("dangling"));
    fs::create_hard_link(dir.file("trees.csv"), dir.file("trees-hard"));
    devices = ::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  std::vector<NamedFile> named(const std::vector<std::string>& names, const std::string& what) const {
    std::vector<NamedFile> files;
    for (const std::string& n : names) files.push_back(NamedFile{dir.file(n), what + " " + n});
    return files;
  }
};

struct ClashCase {
  const char* name;
  std::vector<std::string> inputs, outputs;
  std::vector<std::string> found;  // clashText of each clash
};

class FileClashes : public ::testing::TestWithParam<ClashCase> {};

TEST_P(FileClashes, AreFoundBeforeAnythingIsWritten) {
  const ClashCase& c = GetParam();
  const Files f;
  if (!f.devices && c.outputs.size() > 0 && c.outputs[0] == "null") GTEST_SKIP() << "no device nodes here";
  const std::vector<NamedFile> in = f.named(c.inputs, "the input"), out = f.named(c.outputs, "the output");
  std::vector<std::string> found;
  for (const FileClash& clash : fileClashes(in, out)) found.push_back(clashText(clash, in, out));
  EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileClashes,
    ::testing::Values(ClashCase{"Distinct", {"in.csv", "join.csv"}, {"out.csv", "daily.csv"}, {}},
                      ClashCase{"OutputIsAnInput",
                                {"in.csv", "join.csv"},
                                {"out.csv", "join.csv"},
                                {"the output join.csv would replace the input join.csv"}},
                      ClashCase{"ThroughAFolderLink",
                                {"in.csv"},
                                {"here/in.csv"},
                                {"the output here/in.csv would replace the input in.csv"}},
                      ClashCase{"SpelledAnotherWay",
                                {"in.csv"},
                                {"sub/../in.csv", "./in.csv"},
                                {"the output sub/../in.csv would replace the input in.csv",
                                 "the output ./in.csv would replace the input in.csv",
                                 "the output ./in.csv would replace the output sub/../in.csv"}},
                      ClashCase{"AHardLinkOfAnInput",
                                {"trees.csv"},
                                {"trees-hard"},
                                {"the output trees-hard would replace the input trees.csv"}},
                      ClashCase{"WhatAnInputLinkLeadsTo",
                                {"in-link"},
                                {"in.csv"},
                                {"the output in.csv would replace the input in-link"}},
                      ClashCase{"TheInputLinkItself",
                                {"in-link"},
                                {"in-link"},
                                {"the output in-link would replace the input in-link"}},
                      // The link is replaced, what it leads to stays: no clash.
                      ClashCase{"ALinkToAnInputAsOutput", {"in.csv"}, {"in-link"}, {}},
                      ClashCase{"TwoNewNamesOfOneFile",
                                {"in.csv"},
                                {"new.csv", "here/sub/../new.csv"},
                                {"the output here/sub/../new.csv would replace the output new.csv"}},
                      ClashCase{"ADanglingLinkTwice",
                                {"in.csv"},
                                {"dangling", "here/dangling"},
                                {"the output here/dangling would replace the output dangling"}},
                      ClashCase{"AMissingInputByName",
                                {"missing.csv"},
                                {"./missing.csv"},
                                {"the output ./missing.csv would replace the input missing.csv"}},
                      // Written in place, a device replaces nothing: two reports may both go to it.
                      ClashCase{"DevicesClashWithNothing", {"in.csv"}, {"null", "null"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random runs over the names of a folder: whatever the check lets through, once written, leaves
// every input as it was and every output with its own bytes.
TEST(FileClashes, NoOutputLetThroughChangesAnInputOrAnotherOutput) {
  const std::vector<std::string> inputNames = {"in.csv",   "in-link",       "./in.csv",  "here/in.csv",
                                               "join.csv", "here/join.csv", "trees.csv", "trees-hard"};
  std::vector<std::string> outputNames = inputNames;
  for (const char* n : {"a.csv", "b.csv", "./a.csv", "here/a.csv", "sub/../a.csv", "sub/c.csv",
                        "here/sub/c.csv", "dangling", "here/dangling", "null"})
    outputNames.push_back(n);
  std::mt19937 random(20240601);
  int refused = 0, written = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const Files f;
    auto pick = [&](const std::vector<std::string>& names, int most) {
      std::vector<std::string> chosen(std::size_t(1 + int(random() % unsigned(most))));
      for (std::string& n : chosen) n = names[random() % names.size()];
      if (!f.devices) std::erase(chosen, std::string("null"));
      return chosen;
    };
    const std::vector<std::string> inNames = pick(inputNames, 3), outNames = pick(outputNames, 4);
    const std::vector<NamedFile> in = f.named(inNames, "the input"), out = f.named(outNames, "the output");
    std::map<std::string, std::string> before;  // every file of the folder, through any name
    for (const std::string& n : inputNames) before[n] = readBytes(f.dir.file(n));
    if (!fileClashes(in, out).empty()) {
      ++refused;
      continue;
    }
    ++written;
    for (std::size_t k = 0; k < out.size(); ++k)
      ASSERT_TRUE(writeWholeFile(out[k].path, "output " + std::to_string(k) + "\n")) << out[k].path;
    SCOPED_TRACE("trial " + std::to_string(trial));
    for (const std::string& n : inNames) EXPECT_EQ(readBytes(f.dir.file(n)), before[n]) << n;
    for (std::size_t k = 0; k < out.size(); ++k) {
      if (outNames[k] == "null") continue;  // a device keeps nothing to read back
      EXPECT_EQ(readBytes(out[k].path), "output " + std::to_string(k) + "\n") << outNames[k];
      EXPECT_FALSE(fs::is_symlink(out[k].path)) << outNames[k];
    }
  }
  // Both sides of the check were exercised.
  EXPECT_GT(refused, 30);
  EXPECT_GT(written, 30);
}

}  // namespace
}  // namespace xylo::testing
