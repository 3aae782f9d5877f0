// The window's Open: the file read from disk, the read's messages shown, the parsed file adopted
// together with the window's fresh state, and a refused file leaving the window as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "io/sha256.h"
#include "io/writer.h"
#include "models/open_file.h"
#include "support/data_fingerprint.h"
#include "support/fakes.h"
#include "support/rejected_files.h"
#include "support/scratch_folder.h"
#include "workspace/conversion.h"
#include "workspace/work_record.h"
#include "workspace/workspace.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;

struct OpenHarness {
  FakeMessages messages;
  FakeProgress progress;
  MapSettings settings;
  OpenOptions options;

  OpenResult open(Workspace& ds, const std::string& path, char delim = ',') {
    options.delim = delim;
    return openDataFile(ds, path, options, messages, progress, settings);
  }
};

// Every field an open may touch, and every cell.
std::string fingerprint(const Workspace& ds) {
  std::ostringstream s;
  s << dataFingerprint(ds) << '|' << ds.saveName << '|' << ds.haveLabelForm << '|' << ds.rolesLoaded << '|'
    << ds.undo.valid << '|' << ds.automaticMode << '|' << ds.selStart << '|' << ds.selEnd << '|' << ds.curCol
    << '|' << ds.pickRow << '|' << ds.points.sensorCol.size();
  return s.str();
}

std::vector<double> rowOf(const Workspace& ds, int plane, int32_t row) {
  std::vector<double> v;
  for (int c = 0; c < ds.columns; ++c) v.push_back(ds.at(plane, c, row));
  return v;
}

const std::string kOwnHeader = "Xylotrace output: Monday, December 13, 2010,";

TEST(OpenFile, LoggerFileTakesTheWindowsFreshState) {
  ScratchFolder dir;
  std::string text = "Time,VPD,S1\r\n";
  for (int r = 0; r < 100; ++r) text += std::to_string(r) + ",0.5," + std::to_string(r * 2) + ".25\r\n";
  const std::string path = dir.write("logger.csv", text);

  OpenHarness h;
  Workspace ds;
  ds.saveName = "old.csv";
  ds.saveCheck = false;
  const OpenResult res = h.open(ds, path);
  ASSERT_TRUE(res.ok);
  EXPECT_TRUE(res.foreign);
  EXPECT_TRUE(h.messages.calls.empty());
  EXPECT_EQ(ds.lines, 100);
  EXPECT_THAT(rowOf(ds, 1, 99), ElementsAre(99, 0.5, 198.25));
  EXPECT_EQ(ds.fileName, path);
  EXPECT_EQ(ds.saveName, "");
  EXPECT_FALSE(ds.saveCheck);  // an open does not touch it
  EXPECT_EQ(h.progress.statuses.front(), "Setting up memory");
  EXPECT_THAT(h.progress.statuses, ::testing::Contains("reading data"));
  EXPECT_EQ(h.progress.statuses.back(), "Mode: select data");
  EXPECT_EQ(h.progress.lastRow, 100);
}

TEST(OpenFile, StatusTextsOfAnOwnFileWithEverySection) {
  ScratchFolder dir;
  std::string text = kOwnHeader + "unconverted-baseline-converted,2 columns,2 rows each,without labels," +
                     "blank='99999'\r\n";
  for (int p = 1; p <= 3; ++p) text += std::string(p > 1 ? "\r\n" : "") + "1,2,\r\n3,4,\r\n";
  OpenHarness h;
  Workspace ds;
  const OpenResult res = h.open(ds, dir.write("all.csv", text));
  ASSERT_TRUE(res.ok);
  EXPECT_FALSE(res.foreign);
  EXPECT_THAT(h.progress.statuses,
              ElementsAre("Setting up memory", "reading unconverted data", "reading baseline data",
                          "reading converted data", "Mode: select data"));
}

TEST(OpenFile, TheWindowsValuesReachTheReader) {
  ScratchFolder dir;
  const std::string logger = dir.write("logger.csv", "A,B\n1,x\n");
  const std::string dots =
      dir.write("dots.csv", kOwnHeader + "unconverted,2 columns,2 rows each,without labels,blank='.'\r\n" +
                                "1,.,\r\n.,4,\r\n");
  const std::string minusOne =
      dir.write("minus1.csv", kOwnHeader + "unconverted,2 columns,2 rows each,without labels,blank='-1'\r\n" +
                                  "5,-1,\r\n-1,6,\r\n");
  struct Case {
    const char* name;
    std::string path;
    int32_t windowBlank;
    bool zeroOut;
    const char* blankSetting;  // nullptr: none saved
    int32_t blank;             // the blank number after the open
    std::vector<double> row0[3];
  } cases[] = {
      // A logger file's missing cells are the window's blank number; converted output starts as
      // that number, or 0 with "initiallize with zeros".
      {"window_blank", logger, -5, false, nullptr, -5, {{1, -5}, {-5, -5}, {-5, -5}}},
      {"zero_out", logger, 99999, true, nullptr, 99999, {{1, 99999}, {99999, 99999}, {0, 0}}},
      // The dots of our own files read as the setting "Blank", 99999 when it is not saved.
      {"dots_as_the_setting", dots, 99999, false, "-7", -7, {{1, -7}, {-7, -7}, {-7, -7}}},
      {"dots_without_the_setting",
       dots,
       5,
       false,
       nullptr,
       99999,
       {{1, 99999}, {99999, 99999}, {99999, 99999}}},
      // A file saved with blank -1 keeps -1 whatever the setting says.
      {"blank_minus_one", minusOne, 99999, false, "99999", -1, {{5, -1}, {-1, -1}, {-1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenHarness h;
    if (c.blankSetting) h.settings.values["Blank"] = c.blankSetting;
    Workspace ds;
    ds.blank = c.windowBlank;
    ds.zeroOut = c.zeroOut;
    ASSERT_TRUE(h.open(ds, c.path).ok);
    EXPECT_EQ(ds.blank, c.blank);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(rowOf(ds, p, 0), c.row0[p - 1]) << "plane " << p;
  }
}

TEST(OpenFile, MessagesOfTheReadAreShownAndTheFileIsStillOpened) {
  ScratchFolder dir;
  // The converted section would start past the end of the file.
  const std::string text =
      kOwnHeader +
      "unconverted-converted,2 columns,2 rows each,without labels,blank='99999'\r\n1,2,\r\n3,4,\r\n";
  OpenHarness h;
  Workspace ds;
  ASSERT_TRUE(h.open(ds, dir.write("cut.csv", text)).ok);
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, "62Input past end of file");
  EXPECT_EQ(h.messages.calls[0].title, "Xylotrace");
  EXPECT_EQ(h.messages.calls[0].buttons, Buttons::OK);
  EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(3, 4));
  EXPECT_EQ(h.progress.statuses.back(), "Mode: select data");
}

class RefusedFile : public ::testing::TestWithParam<RejectedFile> {};

TEST_P(RefusedFile, ShowsItsMessageAndLeavesTheWindowAsItWas) {
  const RejectedFile& c = GetParam();
  ScratchFolder dir;
  OpenHarness h;
  h.options.memoryLimit = kRejectedFilesMemoryLimit;
  Workspace ds;
  ASSERT_TRUE(h.open(ds, dir.write("good.csv", "A,B\n1,2\n3,4\n")).ok);
  ds.at(1, 0, 1) = 42;  // an edit the failed open must not lose
  ds.blank = 555;
  ds.labelsInFile = true;
  h.progress.status("Mode: one-click baseline");
  const std::string before = fingerprint(ds);
  EXPECT_FALSE(h.open(ds, dir.write("bad.txt", c.bytes), c.delim).ok);
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, c.text);
  EXPECT_EQ(h.messages.calls[0].title, c.title);
  EXPECT_EQ(h.messages.calls[0].buttons, Buttons::OK);
  EXPECT_EQ(fingerprint(ds), before);
  EXPECT_EQ(h.progress.currentStatus(), "Mode: one-click baseline");
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(rejectedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenFile, LoggerFilePaddedWithNulBytesOpensItsGoodRowsWithAWord) {
  ScratchFolder dir;
  const std::string path =
      dir.write("card.csv", std::string("Time,S1\r\n1,2\r\n3,4\r\n5,") + std::string(4096, '\0'));
  OpenHarness h;
  Workspace ds;
  ASSERT_TRUE(h.open(ds, path).ok);
  EXPECT_EQ(ds.lines, 2);
  EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(3, 4));
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, "The file holds NUL bytes after row 2; 2 rows were read.");
  EXPECT_EQ(h.messages.calls[0].title, "Xylotrace");
  EXPECT_EQ(h.messages.calls[0].icon, Icon::Exclamation);
  EXPECT_EQ(h.messages.calls[0].buttons, Buttons::OK);
}

TEST(OpenFile, FileThatShrinksDuringTheReadIsReadWholeOrRefused) {
  // A logger download or a sync tool truncates the file at some moment of the open. Whether the
  // cut falls before, during or after the read, the open never crashes: it reads the file as it
  // was at one moment, or refuses it and leaves the window as it was.
  ScratchFolder dir;
  std::string text = "Time,S1\n";
  for (int r = 0; r < 1000000; ++r) text += std::to_string(r) + ",0.25\n";
  const std::string original = dir.write("original.csv", text);
  const std::string path = dir.file("logger.csv");
  int refused = 0;
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    OpenHarness h;
    Workspace ds;
    ASSERT_TRUE(h.open(ds, dir.write("good.csv", "A,B\n1,2\n3,4\n")).ok);
    const std::string before = fingerprint(ds);
    std::atomic<bool> go{false};
    std::thread cutter([&] {
      while (!go) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::microseconds(250 * (trial % 20)));
      EXPECT_EQ(truncate(path.c_str(), 1000), 0);
    });
    go = true;
    const OpenResult res = h.open(ds, path);
    cutter.join();
    if (res.ok) {
      // The whole file, or what was left of it: the rows of the first 1000 bytes.
      EXPECT_TRUE(ds.lines == 1000000 || ds.lines < 200) << ds.lines;
      EXPECT_EQ(ds.at(1, 1, 0), 0.25);
    } else {
      ++refused;
      ASSERT_EQ(h.messages.calls.size(), 1u);
      EXPECT_EQ(h.messages.calls[0].text, "The file changed while it was being read.");
      EXPECT_EQ(h.messages.calls[0].title, "Error reading file:");
      EXPECT_EQ(fingerprint(ds), before);
    }
  }
  RecordProperty("refused_opens", refused);  // how often the cut fell inside the read
}

TEST(OpenFile, FileThatCannotBeReadIsReported) {
  ScratchFolder dir;
  OpenHarness h;
  Workspace ds;
  EXPECT_FALSE(h.open(ds, dir.file("nowhere.csv")).ok);
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, "No such file or directory");
  EXPECT_EQ(h.messages.calls[0].title, "Error reading file:");
  EXPECT_EQ(h.messages.calls[0].icon, Icon::Critical);
  EXPECT_FALSE(ds.hasData());
  EXPECT_FALSE(h.open(ds, dir.path()).ok);  // a folder is not a data file
  EXPECT_EQ(h.messages.calls.back().text, "Is a directory");
  EXPECT_FALSE(ds.hasData());
}

TEST(OpenFile, ResetsWhatBelongedToThePreviousTable) {
  ScratchFolder dir;
  OpenHarness h;
  h.settings.values = {
      {"VPD", "4"}, {"PAR", "5"}, {"VPDlimit", "0.2"}, {"PARlimit", "0.3"}, {"lullTime", "7"}};
  Workspace ds;
  ASSERT_TRUE(h.open(ds, dir.write("a.csv", "A,B,C\n1,2,3\n4,5,6\n7,8,9\n")).ok);
  ds.doNotConvert[0] = 1;
  ds.saveLabels = true;
  ds.undo.valid = true;
  ds.automaticMode = true;
  ds.sensors = 1;
  ds.points.sensorCol = {3};
  ds.points.rows = 3;
  ds.points.setAllFlags(std::vector<char>(3, 1));
  ds.selStart = 1;
  ds.selEnd = 2;
  ds.curCol = 2;
  ds.pickRow = ds.grabRow = ds.dragRow = ds.dropRow = 1;
  ds.lineMode = true;
  ds.Sloppy = true;

  ASSERT_TRUE(h.open(ds, dir.write("b.csv", "A,B\n1,2\n")).ok);
  EXPECT_TRUE(ds.haveLabelForm);
  EXPECT_TRUE(ds.rolesLoaded);
  EXPECT_THAT(ds.labelForm.rowTexts, ElementsAre("A", "B"));
  EXPECT_THAT(ds.doNotConvert, ElementsAre(0, 0));
  EXPECT_FALSE(ds.saveLabels);
  EXPECT_FALSE(ds.labelForm.vpdPreProcess);  // VPD column 4 is not among the 2 columns
  EXPECT_EQ(ds.labelForm.vpdText, "4");
  EXPECT_EQ(ds.labelForm.parText, "5");
  EXPECT_EQ(ds.labelForm.vpdLimitText, "0.2");
  EXPECT_EQ(ds.labelForm.parLimitText, "0.3");
  EXPECT_EQ(ds.labelForm.lullTimeText, "7");
  EXPECT_FALSE(ds.undo.valid);
  // The automatic-mode state no longer fits one row and two columns: switched off.
  EXPECT_FALSE(ds.automaticMode);
  EXPECT_TRUE(ds.points.sensorCol.empty());
  EXPECT_TRUE(ds.points.allFlags().empty());
  EXPECT_EQ(ds.sensors, 0);
  EXPECT_EQ(ds.selStart, 0);
  EXPECT_EQ(ds.selEnd, 0);
  EXPECT_EQ(ds.curCol, 0);
  EXPECT_EQ(ds.pickRow, -1);
  EXPECT_EQ(ds.grabRow, -1);
  EXPECT_EQ(ds.dragRow, -1);
  EXPECT_EQ(ds.dropRow, -1);
  EXPECT_TRUE(ds.lineMode);
  EXPECT_EQ(h.progress.statuses.back(), "Mode: sloppy one-click");
}

TEST(OpenFile, AutomaticModeThatStillFitsCarriesOver) {
  ScratchFolder dir;
  OpenHarness h;
  Workspace ds;
  const std::string path = dir.write("a.csv", "A,B\n1,2\n4,5\n");
  ASSERT_TRUE(h.open(ds, path).ok);
  ds.automaticMode = true;
  ds.sensors = 1;
  ds.points.sensorCol = {2};
  ds.points.rows = 2;
  ds.points.setAllFlags({1, 0});
  ASSERT_TRUE(h.open(ds, path).ok);
  EXPECT_TRUE(ds.automaticMode);
  EXPECT_THAT(ds.points.sensorCol, ElementsAre(2));
}

// A window's data set as the labels dialog leaves it: DOY and Time marked "Do not convert", a
// probe converted in rows 1 and 2 (baseline 1 over the reading .8), the labels typed.
Workspace labelledSeries() {
  Workspace ds;
  ds.columns = 3;
  ds.lines = 3;
  ds.dataArray.allocate(3, 3);
  const double readings[3][3] = {{152, 0, 1}, {152, 15, .8}, {152, 30, .8}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      ds.at(1, c, r) = readings[r][c];
      ds.at(2, c, r) = c == 2 ? 1.0 : double(kDefaultBlank);
      ds.at(3, c, r) = double(kDefaultBlank);
    }
  }
  ds.labels = {"DOY", "Time", "Stem 1", ""};
  ds.rolesLoaded = true;
  ds.labelForm.rowTexts = {"DOY", "Time", "Stem 1"};
  ds.doNotConvert = {1, 1, 0};
  ds.saveLabels = true;
  return ds;
}

TEST(OpenFile, OwnFileOpensWithTheRolesItWasSavedWith) {
  struct Case {
    const char* name;
    bool in, base, out;
    bool labels;
    std::vector<char> checks;  // "Do not convert" after the reopen
  } cases[] = {
      {"all_planes_with_labels", true, true, true, true, {1, 1, 0}},
      {"all_planes_without_labels", true, true, true, false, {1, 1, 0}},
      // Fewer planes cannot tell a parameter column from a probe: every row unchecked as before.
      {"readings_and_baseline", true, true, false, true, {0, 0, 0}},
      {"converted_only", false, false, true, true, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ScratchFolder dir;
    const std::string path = dir.file("saved.csv");
    Workspace saved = labelledSeries();
    saved.saveLabels = k.labels;
    SaveContents contents;
    contents.in = k.in;
    contents.base = k.base;
    contents.out = k.out;
    OpenHarness h;
    ASSERT_TRUE(writeDataFile(saved, path, ',', contents, "Monday, December 13, 2010",
                              NumberLocale::english(), h.messages, h.progress));

    Workspace ds;
    ASSERT_TRUE(h.open(ds, path).ok);
    EXPECT_EQ(ds.doNotConvert, k.checks);
    EXPECT_EQ(ds.saveLabels, k.labels);
    EXPECT_EQ(ds.labelForm.rowTexts[2], k.labels ? "Stem 1" : "3");
  }
}

TEST(OpenFile, RecalculateAfterAReopenLeavesTheParameterColumnsAlone) {
  ScratchFolder dir;
  const std::string path = dir.file("saved.csv");
  Workspace saved = labelledSeries();
  SaveContents all;
  all.in = all.base = all.out = true;
  OpenHarness h;
  ASSERT_TRUE(writeDataFile(saved, path, ',', all, "Monday, December 13, 2010", NumberLocale::english(),
                            h.messages, h.progress));
  Workspace ds;
  ASSERT_TRUE(h.open(ds, path).ok);
  NoHooks hooks;
  EngineContext ctx{h.messages, h.progress, hooks, NumberLocale::english()};
  recalculate(ds, -1, ctx);
  EXPECT_TRUE(h.messages.calls.empty());  // no "Division by Zero!" from the Time column
  EXPECT_THAT(rowOf(ds, 3, 1), ElementsAre(152, 15, ::testing::DoubleNear(119 * std::pow(.25, 1.23), 1e-9)));

  // Saved again to the same name: the roles and the labels are still there.
  ASSERT_TRUE(writeDataFile(ds, path, ',', all, "Monday, December 13, 2010", NumberLocale::english(),
                            h.messages, h.progress));
  Workspace again;
  ASSERT_TRUE(h.open(again, path).ok);
  EXPECT_THAT(again.doNotConvert, ElementsAre(1, 1, 0));
  EXPECT_THAT(again.labels, ElementsAre("DOY", "Time", "Stem 1", ""));
}

TEST(OpenFile, LoggerFileStartsWithEveryRowUnchecked) {
  ScratchFolder dir;
  OpenHarness h;
  Workspace ds;
  // Equal values in a logger file say nothing about roles.
  ASSERT_TRUE(h.open(ds, dir.write("logger.csv", "DOY,Time\n152,152\n153,153\n")).ok);
  EXPECT_THAT(ds.doNotConvert, ElementsAre(0, 0));
  EXPECT_FALSE(ds.saveLabels);
}

}  // namespace
}  // namespace xylo::testing

namespace xylo::testing {
namespace {

struct LabelledTimeCase {
  const char* name;
  std::string labels;
  TimeColumns expected;  // the window's Date 1 and Time 2 when the labels name no clock
};

class TimeColumnsOfAFile : public ::testing::TestWithParam<LabelledTimeCase> {};

// Without a recipe beside it, a file whose labels read DOY and Time takes its time columns from
// them, with Year and Second where it has them; another keeps the window's Date and Time.
TEST_P(TimeColumnsOfAFile, FollowItsLabels) {
  ScratchFolder dir;
  const std::string path = dir.write("labelled.csv", GetParam().labels + "\r\n2014,128,30,15,0.8\r\n");
  Workspace ds;
  OpenHarness h;
  ASSERT_TRUE(h.open(ds, path).ok);
  EXPECT_EQ(ds.timeColumns, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeColumnsOfAFile,
    ::testing::Values(LabelledTimeCase{"YearDoyTimeSecond", "Year,DOY,Time,Second,dV", {1, 2, 0, 3}},
                      LabelledTimeCase{"DoyAndTime", "x,DOY,Time,y,dV", {1, 2, -1, -1}},
                      LabelledTimeCase{"OtherLabels", "year,doy,hour,s,dV", {0, 1, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file saved by the window carries its recipe beside it; a file opened reads it again.
TEST(OpenFile, ARecipeBesideTheFileGivesItsRolesAndTimeColumnsBack) {
  ScratchFolder dir;
  const std::string path = dir.write("work.csv", "a,b,c,dV\r\n5,128,30,0.8\r\n5,128,45,0.8\r\n");
  dir.write("work.recipe.toml",
            "[columns]\nparameters = [1, 2, 3]\n[time]\ndate = 2\ntime = 3\nyear = 0\n"
            "[detection]\nrun = false\n[conversion]\nequation = \"119*((B/X)-1)^1.23\"\n");
  Workspace ds;
  OpenHarness h;
  ASSERT_TRUE(h.open(ds, path).ok);
  EXPECT_EQ(ds.timeColumns, (TimeColumns{1, 2, -1, -1}));
  EXPECT_TRUE(ds.isParameterColumn(0) && ds.isParameterColumn(2) && !ds.isParameterColumn(3));
  EXPECT_FALSE(ds.labelForm.vpdPreProcess);
  EXPECT_TRUE(h.messages.calls.empty());

  dir.write("work.recipe.toml", "[time]\ndate = 'two'\n");
  Workspace refused;
  ASSERT_TRUE(h.open(refused, path).ok);
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, "The recipe " + dir.file("work.recipe.toml") +
                                          " was not applied in full: line 2: [time] date must be a whole "
                                          "number from 0 to 32767");
}

TEST(OpenFile, TheWorksRecipeNamesTheBytesOpenedThoughTheFileChangesLater) {
  // The digest is made beside the open, from the bytes it read: a file rewritten before the
  // recipe is written keeps the digest of what was opened.
  ScratchFolder dir;
  const std::string opened = "DOY,Time,S1\r\n1,0,0.8\r\n1,15,0.79\r\n";
  const std::string path = dir.write("logger.csv", opened);
  Workspace ds;
  OpenHarness h;
  ASSERT_TRUE(h.open(ds, path).ok);
  dir.write("logger.csv", "DOY,Time,S1\r\n2,0,0.7\r\n");
  const pipeline::RecipeInput input = recipeOfWork(ds, "2027-01-02T08:00:00Z").input;
  EXPECT_EQ(input.name, path);
  EXPECT_EQ(input.size, int64_t(opened.size()));
  EXPECT_EQ(input.sha256, sha256Hex(opened));
  // A second open names its own file.
  const std::string other = dir.write("other.csv", "DOY,Time,S1\r\n3,0,0.6\r\n");
  ASSERT_TRUE(h.open(ds, other).ok);
  EXPECT_EQ(workInputOf(ds).sha256, sha256Hex(readBytes(other)));
}

}  // namespace
}  // namespace xylo::testing
