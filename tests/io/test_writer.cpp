// Saving: the header line, the sections and their separators, the forced extension, write-read
// round trips, and failures that keep the user's old file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "io/number_text.h"
#include "io/writer.h"
#include "read_harness.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;

// The caller passes the date as text, which keeps the expected header lines fixed. Its own commas
// go into a comma file's header unquoted.
const std::string kDate = "Monday, December 13, 2010";

// Two columns (DOY, Probe 1), two rows, the second probe reading missing.
Series twoByTwo() {
  // Cells are addressed as plane, column, row, with planes 1 to 3 for unconverted, baseline and
  // converted. The labels carry one empty entry past the last column, as the reader's result does
  // too.
  Series ds;
  ds.columns = 2;
  ds.lines = 2;
  ds.dataArray.allocate(2, 2);
  ds.labels = {"DOY", "Probe 1", ""};
  const double probe[3][2] = {{.512, 99999}, {.75, 99999}, {1.25, 99999}};
  for (int p = 1; p <= 3; ++p) {
    // DOY is 152 in plane 1 alone; the zeros in planes 2 and 3 show whether saving copies the
    // column there.
    ds.at(p, 0, 0) = ds.at(p, 0, 1) = p == 1 ? 152 : 0;
    ds.at(p, 1, 0) = probe[p - 1][0];
    ds.at(p, 1, 1) = probe[p - 1][1];
  }
  ds.rolesLoaded = true;
  ds.doNotConvert = {1, 0};  // DOY does not convert
  ds.saveLabels = true;
  return ds;
}

// The fakes collect what a save reports, so a test takes a new Save for each run whose messages or
// statuses it counts.
struct Save {
  FakeMessages messages;
  FakeProgress progress;
  bool run(Series& ds, const std::string& path, char delim, const SaveContents& c,
           const NumberLocale& loc = NumberLocale::english()) {
    return writeDataFile(ds, path, delim, c, kDate, loc, messages, progress);
  }
};

TEST(Writer, TheCommaExampleFile) {
  ScratchFolder dir;
  Series ds = twoByTwo();
  Save save;
  // Set beforehand, so that the list of statuses shows the writer putting back the text it found.
  save.progress.status("Mode: select data");
  SaveContents c;
  // The converted plane is on by default, so this saves planes 1 and 3. The baseline is left out
  // of the file, yet its DOY column is still filled in memory, as the checks below show.
  c.in = true;
  ASSERT_TRUE(save.run(ds, dir.file("example.csv"), ',', c));
  // An empty line parts the two sections and none follows the converted one. The missing reading
  // is a dot, and .512 has no leading zero.
  EXPECT_EQ(
      readBytes(dir.file("example.csv")),
      "Xylotrace output: Monday, December 13, 2010,unconverted-converted,2 columns,2 rows each,with labels,"
      "blank='.'\r\n"
      "DOY,Probe 1,\r\n152,.512,\r\n152,.,\r\n\r\n"
      "DOY,Probe 1,\r\n152,1.25,\r\n152,.,\r\n");
  EXPECT_TRUE(save.messages.calls.empty());
  EXPECT_THAT(save.progress.statuses,
              ElementsAre("Mode: select data", "Status: writing file", "Mode: select data"));
  // The parameter column was copied into planes 2 and 3, and stays so in memory.
  EXPECT_THAT(columnOf(ds, 2, 0), ElementsAre(152, 152));
  EXPECT_THAT(columnOf(ds, 3, 0), ElementsAre(152, 152));
  EXPECT_THAT(columnOf(ds, 2, 1), ElementsAre(.75, 99999));
}

TEST(Writer, SpaceAndTabLinesEndWithTheDelimiterAndSectionsWithSeparators) {
  ScratchFolder dir;
  for (char d : {' ', '\t'}) {
    const std::string D(1, d);
    Series ds = twoByTwo();
    ds.saveLabels = false;
    Save save;
    SaveContents c;
    c.in = c.base = true;
    // An empty line follows the unconverted and baseline sections but not the converted one.
    // Without the converted plane the file therefore ends with an empty line.
    c.out = false;
    // With dots off the blank is a number: grouped by the locale in the header line, '99,999', but
    // plain 99999 in the cells, where a comma could be taken for a delimiter.
    c.dots = false;
    ASSERT_TRUE(save.run(ds, dir.file("planes12.asc"), d, c));
    EXPECT_EQ(readBytes(dir.file("planes12.asc")),
              "Xylotrace output: " + kDate + D + "unconverted-baseline" + D + "2 columns" + D +
                  "2 rows each" + D + "without labels" + D + "blank='99,999'\r\n" +  //
                  "152" + D + ".512" + D + "\r\n152" + D + "99999" + D + "\r\n\r\n" + "152" + D + ".75" + D +
                  "\r\n152" + D + "99999" + D + "\r\n\r\n");  // ends with the empty line
  }
}

TEST(Writer, ConvertedOnlyWithoutHeaderOpensAsAForeignFile) {
  ScratchFolder dir;
  Series ds = twoByTwo();
  Save save;
  SaveContents c;  // converted only
  // Without the header nothing in the file says which plane it holds, so it is read as a foreign
  // file and the converted 1.25 comes back as a reading in plane 1. The dot comes back as 99999.
  c.header = false;
  ASSERT_TRUE(save.run(ds, dir.file("plain.csv"), ',', c));
  EXPECT_EQ(readBytes(dir.file("plain.csv")), "DOY,Probe 1,\r\n152,1.25,\r\n152,.,\r\n");
  ReadHarness h;
  Series back;
  const ReadOutcome res = h.read(back, readBytes(dir.file("plain.csv")));
  ASSERT_TRUE(res.ok());
  EXPECT_TRUE(res.foreign);
  EXPECT_THAT(back.labels, ElementsAre("DOY", "Probe 1", ""));
  EXPECT_THAT(rowOf(back, 1, 0), ElementsAre(152, 1.25));
  EXPECT_THAT(rowOf(back, 1, 1), ElementsAre(152, 99999));
}

TEST(Writer, HeaderLineBlankNumberInTheLocaleForm) {
  Series ds = twoByTwo();
  SaveContents c;
  c.dots = false;
  struct Case {
    int32_t blank;
    NumberLocale loc;
    const char* text;
  } cases[] = {
      {99999, NumberLocale::english(), "blank='99,999'"},
      {99999, NumberLocale::german(), "blank='99.999'"},
      {99999, NumberLocale::c(), "blank='99999'"},
      {-1, NumberLocale::english(), "blank='-1'"},
      {-1234567, NumberLocale::english(), "blank='-1,234,567'"},
  };
  for (const Case& k : cases) {
    ds.blank = k.blank;
    const std::string h = headerLine(ds, c, ',', kDate, k.loc);
    EXPECT_EQ(h, "Xylotrace output: " + kDate + ",converted,2 columns,2 rows each,with labels," + k.text);
  }
  // ds.blank still holds the last case's -1234567, which dots override. The CR and the LF in the
  // date turn into one space apiece, so the header stays a single line.
  c.dots = true;
  EXPECT_EQ(headerLine(ds, c, ',', "Line\r\nbreak", NumberLocale::c()),
            "Xylotrace output: Line  break,converted,2 columns,2 rows each,with labels,blank='.'");
}

TEST(Writer, ContentsWords) {
  // The seven ways to save at least one plane; the words stand in plane order, joined by hyphens.
  struct Case {
    bool in, base, out;
    const char* word;
  } cases[] = {
      {true, true, true, "unconverted-baseline-converted"},
      {true, true, false, "unconverted-baseline"},
      {true, false, true, "unconverted-converted"},
      {true, false, false, "unconverted"},
      {false, true, true, "baseline-converted"},
      {false, true, false, "baseline"},
      {false, false, true, "converted"},
  };
  for (const Case& k : cases) {
    SaveContents c;
    c.in = k.in;
    c.base = k.base;
    c.out = k.out;
    EXPECT_EQ(contentsWord(c), k.word);
  }
}

TEST(Writer, ForcedExtensionAndDelimiterByType) {
  // An extension is replaced from the last dot of the file name, so run.old.dat keeps ".old". Type
  // 0 gives .csv just as type 3 does.
  struct Case {
    const char* chosen;
    int type;
    const char* result;
  } cases[] = {
      {"/data/run", 1, "/data/run.asc"},
      {"/data/run.txt", 3, "/data/run.csv"},
      {"/data/run.txt", 2, "/data/run.txt"},
      {"/data/site.2010/run", 2, "/data/site.2010/run.txt"},  // a dot in a folder does not count
      {"/data/run.old.dat", 0, "/data/run.old.csv"},
      {"run", 3, "run.csv"},
  };
  for (const Case& k : cases) EXPECT_EQ(forceExtension(k.chosen, k.type), k.result) << k.chosen;
  EXPECT_EQ(delimiterForSaveType(1), ' ');
  EXPECT_EQ(delimiterForSaveType(2), '\t');
  EXPECT_EQ(delimiterForSaveType(3), ',');
}

// A table that exercises the number forms: negatives, small and large magnitudes, blanks.
Series mixedTable(int columns, int32_t rows) {
  // Fills all three planes with numbers that are exact to at most 15 digits, so that text written
  // from them can give back the same doubles. No column is marked as not converting, so saving has
  // no parameter column to copy between planes.
  Series ds;
  ds.columns = int16_t(columns);
  ds.lines = rows;
  ds.dataArray.allocate(columns, rows);
  ds.labels.clear();
  for (int c = 0; c < columns; ++c) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "L" + std::to_string(c) here.
    std::string label = c == 1 ? std::string("S\xb5 1", 4) : std::string("L");
    if (c != 1) label.append(std::to_string(c));
    ds.labels.push_back(std::move(label));
  }
  ds.labels.emplace_back();
  // numerator / power of ten: the nearest double to a decimal that 15 digits hold exactly
  const double forms[][2] = {{512, 1e3}, {-25, 1e2},   {12, 1},  {1, 1e5},        {2e15, 1},
                             {99999, 1}, {-7125, 1e3}, {1, 1e4}, {123456789, 1e3}};
  for (int p = 1; p <= 3; ++p)
    for (int c = 0; c < columns; ++c)
      for (int32_t r = 0; r < rows; ++r) {
        // 7 and 9 share no factor, so nine rows down a column pass through all nine forms; the
        // column and the plane shift where it starts.
        const auto& f = forms[(r * 7 + c * 3 + p) % 9];
        // Adds (r % 5) * p whole units while the numerator is still an integer, leaving one
        // division to round. Row 1, column 0, plane 1 takes 123456789 / 1000 and becomes
        // 123457.789. The form 99999 stays a blank where r % 5 is 0.
        const double step = f[0] >= 1e15 ? 0 : (r % 5) * p * f[1];  // 2E+15 has no digits to spare
        ds.at(p, c, r) = (f[0] + step) / f[1];
      }
  ds.rolesLoaded = true;
  ds.doNotConvert.assign(std::size_t(columns), 0);
  return ds;
}

// planes is a set of bits: 4 for unconverted, 2 for baseline, 1 for converted. header may be false
// only when planes is 1, because that branch compares against the converted plane alone.
void roundTrip(int planes, bool labels, bool dots, bool header) {
  SCOPED_TRACE(header ? "with header" : "without header");
  SaveContents c;
  c.in = planes & 4;
  c.base = planes & 2;
  c.out = planes & 1;
  c.dots = dots;
  c.header = header;
  ScratchFolder dir;
  Series ds = mixedTable(4, 300);
  ds.saveLabels = labels;
  Save save;
  ASSERT_TRUE(save.run(ds, dir.file("trip.csv"), ',', c));

  ReadHarness h;
  Series back;
  const ReadOutcome res = h.read(back, readBytes(dir.file("trip.csv")));
  ASSERT_TRUE(res.ok());
  EXPECT_TRUE(res.messages.empty());
  ASSERT_EQ(back.columns, 4);
  ASSERT_EQ(back.lines, 300);
  // The blank comes back as 99999 whether the file wrote it as a dot or as a number.
  EXPECT_EQ(back.blank, 99999);
  if (labels) {
    EXPECT_EQ(back.labels, ds.labels);
  }
  if (!header) {  // a foreign file now: its one plane is read as the readings
    for (int col = 0; col < 4; ++col) EXPECT_EQ(columnOf(back, 1, col), columnOf(ds, 3, col));
    return;
  }
  EXPECT_EQ(back.labelsInFile, labels);
  for (int p = 1; p <= 3; ++p) {
    // Plane p has bit 3 - p: plane 1 is 4, plane 3 is 1. Planes that were not saved are left
    // unchecked.
    if (planes & (1 << (3 - p))) {
      // The doubles are compared exactly, with no tolerance, so the text must carry enough digits
      // to restore them.
      for (int col = 0; col < 4; ++col) EXPECT_EQ(columnOf(back, p, col), columnOf(ds, p, col)) << p;
    }
  }
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<int, bool, bool>> {};

TEST_P(RoundTrip, WhatIsWrittenIsReadBack) {
  const auto [planes, labels, dots] = GetParam();
  roundTrip(planes, labels, dots, true);
  // The header can be left out only when neither plane 1 nor plane 2 is saved.
  if (planes == 1) roundTrip(planes, labels, dots, false);
}

// "unconverted_baseline_labels_dots": the planes saved, then the labels and the blank form.
std::string roundTripName(const ::testing::TestParamInfo<std::tuple<int, bool, bool>>& info) {
  SaveContents c;
  c.in = std::get<0>(info.param) & 4;
  c.base = std::get<0>(info.param) & 2;
  c.out = std::get<0>(info.param) & 1;
  std::string name = contentsWord(c);
  // Test names take letters, digits and underscores, so the hyphens of the contents word have to
  // go.
  std::replace(name.begin(), name.end(), '-', '_');
  return name + (std::get<1>(info.param) ? "_labels" : "_no_labels") +
         (std::get<2>(info.param) ? "_dots" : "_blank_number");
}

// Range leaves out its upper end, so planes runs from 1 to 7; with labels and dots on or off that
// makes 28 cases. 0 would save no plane.
INSTANTIATE_TEST_SUITE_P(SevenPlaneSets, RoundTrip,
                         ::testing::Combine(::testing::Range(1, 8), ::testing::Bool(), ::testing::Bool()),
                         roundTripName);

TEST(Writer, LargeTableWrittenInParallelMatchesRowByRowText) {
  ScratchFolder dir;
  Series ds = mixedTable(7, 70001);
  ds.saveLabels = true;
  Save save;
  SaveContents c;
  c.in = c.base = true;
  ASSERT_TRUE(save.run(ds, dir.file("big.csv"), ',', c));
  // The expected text is put together on one thread, row after row, so blocks written out of order
  // or cut at the wrong row would show.
  std::string expected = headerLine(ds, c, ',', kDate, NumberLocale::english()) + "\r\n";
  for (int p = 1; p <= 3; ++p) {
    for (int col = 0; col < 7; ++col) expected += ds.labels[std::size_t(col)] + ",";
    expected += "\r\n";
    for (int32_t r = 0; r < ds.lines; ++r) {
      for (int col = 0; col < 7; ++col) {
        const double v = ds.at(p, col, r);
        expected += (v == 99999 ? std::string(".") : numberText(v)) + ",";
      }
      expected += "\r\n";
    }
    if (p < 3) expected += "\r\n";
  }
  // A plain comparison of the strings, because EXPECT_EQ would print both texts, megabytes long,
  // on a failure.
  EXPECT_TRUE(readBytes(dir.file("big.csv")) == expected);
}

TEST(Writer, ReplacesTheOldFileKeepingItsPermissionsAndLeavesNoTemporaryFile) {
  ScratchFolder dir;
  const std::string path = dir.write("out.csv", "old contents");
  ::chmod(path.c_str(), 0640);
  Series ds = twoByTwo();
  Save save;
  // 0640 is not the 0644 a new file gets under the common umask, so finding it afterwards shows
  // that the old file's permissions were carried over.
  ASSERT_TRUE(save.run(ds, path, ',', SaveContents{}));
  EXPECT_EQ(readBytes(path).substr(0, 18), "Xylotrace output: ");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A single entry in the folder means that nothing but the saved file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Writer, LongestFileNameStillSaves) {
  ScratchFolder dir;
  // A temporary file in the same folder could not be created under a name made by lengthening this
  // one, so the save must manage without that.
  const std::string path = dir.file(std::string(251, 'n') + ".csv");  // 255 bytes, the most a name may have
  Series ds = twoByTwo();
  Save save;
  EXPECT_TRUE(save.run(ds, path, ',', SaveContents{}));
  EXPECT_TRUE(save.messages.calls.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Writer, FailuresToCreateKeepTheOldStateAndSaveCheck) {
  ScratchFolder dir;
  // A folder that has the target's name must stop the save and still be a folder afterwards.
  std::filesystem::create_directory(dir.file("folder.csv"));
  struct Case {
    std::string path;
    std::string text;
  } cases[] = {
      {dir.file("missing/out.csv"), "No such file or directory"},
      {dir.file("folder.csv"), "Is a directory"},
      // What the system said, not "The file is in use by another application".
      {"/sys/xylotrace-denied.csv", "Permission denied"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    Series ds = twoByTwo();
    Save save;
    // A failed save has to put the earlier status back just as a successful one does.
    save.progress.status("Mode: select data");
    EXPECT_FALSE(save.run(ds, k.path, ',', SaveContents{}));
    ASSERT_EQ(save.messages.calls.size(), 1u);
    EXPECT_EQ(save.messages.calls[0].text, k.text);
    EXPECT_EQ(save.messages.calls[0].title, "Cannot save:");
    EXPECT_EQ(save.messages.calls[0].icon, Icon::Critical);
    EXPECT_EQ(save.progress.currentStatus(), "Mode: select data");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.csv")));
}

TEST(Writer, WriteFailingPartWayIsNotASuccessAndKeepsTheOldFile) {
  ScratchFolder dir;
  const std::string path = dir.write("good.csv", "the user's good file");
  Series ds;
  ds.columns = 1;
  ds.labels = {"x", ""};
  SaveContents c;
  // Header and dots are off so that the file is nothing but rows of one known length, which lets
  // the failing line be worked out from the size limit.
  c.header = false;
  c.dots = false;
  // Every row "7,\r\n": 4 bytes. A short table is written block by block on this thread; a long
  // one by worker threads, the failing write in a block well after the first.
  struct Case {
    int32_t rows;
    long limit;
    const char* text;
  };
  // The limit divided by 4 bytes a row gives the line reported, counted from 0: 1000 / 4 = 250 and
  // 1000000 / 4 = 250000. 27 is the system's error number for a file that is too large.
  for (const Case& k : {Case{2000, 1000, "27 File too large\r\nLine 250\r\nColumn 0"},
                        Case{300000, 1000000, "27 File too large\r\nLine 250000\r\nColumn 0"}}) {
    ds.lines = k.rows;
    ds.dataArray.allocate(1, k.rows);
    // Plane 3 is the one that SaveContents saves by default.
    for (int32_t r = 0; r < k.rows; ++r) ds.at(3, 0, r) = 7;
    Save save;
    {
      // The inner block ends the limit before the checks, so it covers the save and nothing else.
      FileSizeLimit limit(k.limit);
      EXPECT_FALSE(save.run(ds, path, ',', c));
    }
    ASSERT_EQ(save.messages.calls.size(), 1u);
    EXPECT_EQ(save.messages.calls[0].text, k.text);
    EXPECT_EQ(save.messages.calls[0].title, "Error while saving:");
    EXPECT_EQ(readBytes(path), "the user's good file");
    // The partly written file must be gone too, leaving the user's file alone in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }

  Save headerFails;
  c.header = true;
  {
    // Ten bytes are fewer than the 18 of "Xylotrace output: ", so the very first write fails. This
    // failure has its own title and gives the error number and text with no line or column.
    FileSizeLimit limit(10);
    EXPECT_FALSE(headerFails.run(ds, path, ',', c));
  }
  ASSERT_EQ(headerFails.messages.calls.size(), 1u);
  EXPECT_EQ(headerFails.messages.calls[0].text, "27File too large");
  EXPECT_EQ(headerFails.messages.calls[0].title, "Error in the Savefile subroutine:");
  EXPECT_EQ(readBytes(path), "the user's good file");
}

TEST(Writer, NothingToSaveBeforeTheFirstOpen) {
  ScratchFolder dir;
  // A new Series has no table yet. The save is refused with a beep and creates no file.
  Series ds;
  Save save;
  EXPECT_FALSE(save.run(ds, dir.file("x.csv"), ',', SaveContents{}));
  EXPECT_EQ(save.messages.beeps, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.csv")));
}

}  // namespace
}  // namespace xylo::testing

namespace xylo::testing {
namespace {

// A label that holds the delimiter is written in quotes and read back whole, in each file type;
// the labels of the other columns stay as they were written before.
TEST(Writer, ALabelHoldingTheDelimiterComesBackWhole) {
  for (const char delim : {' ', '\t', ','}) {
    SCOPED_TRACE(std::string("delimiter '") + delim + "'");
    ScratchFolder dir;
    Series ds = twoByTwo();
    // Only the second label holds the delimiter, so DOY shows that a label without it stays
    // unquoted.
    ds.labels = {"DOY", std::string("dV_mV") + delim + "flag", ""};
    SaveContents c;
    c.in = true;
    c.base = true;
    Save save;
    // The name ends in .txt for all three delimiters, since writeDataFile takes the delimiter from
    // its argument.
    ASSERT_TRUE(save.run(ds, dir.file("labels.txt"), delim, c));
    const std::string written = readBytes(dir.file("labels.txt"));
    // The leading line end ties the match to a whole label line, past the header line, which comes
    // first in the file.
    EXPECT_NE(written.find("\r\nDOY" + std::string(1, delim) + "\"dV_mV" + delim + "flag\"" + delim + "\r\n"),
              std::string::npos)
        << written;
    ReadHarness h;
    Series back;
    ASSERT_TRUE(h.read(back, written, delim).ok());
    EXPECT_EQ(back.columns, 2);
    EXPECT_EQ(back.labels, ds.labels);
  }
}

}  // namespace
}  // namespace xylo::testing
