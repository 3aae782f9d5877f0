// Logger files without our header: labels line or not, the three delimiters, ragged rows,
// line endings, leading empty lines and files with nothing to read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "open_harness.h"
#include "temp_files.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(ReadForeign, LabelsLineThenHundredRows) {
  TempDir dir;
  std::string text = "Time,VPD,S1\r\n";
  for (int r = 0; r < 100; ++r) text += std::to_string(r) + ",0.5," + std::to_string(r * 2) + ".25\r\n";
  const std::string path = dir.write("logger.csv", text);

  for (bool zeroOut : {false, true}) {
    SCOPED_TRACE(zeroOut);
    OpenHarness h;
    DataSet ds;
    ds.zeroOut = zeroOut;
    ds.saveName = "old.csv";
    ds.saveCheck = false;
    const OpenResult res = h.open(ds, path);
    ASSERT_TRUE(res.ok);
    EXPECT_TRUE(res.foreign);
    EXPECT_TRUE(h.messages.calls.empty());
    EXPECT_EQ(ds.columns, 3);
    EXPECT_EQ(ds.lines, 100);
    EXPECT_THAT(ds.labels, ElementsAre("Time", "VPD", "S1", ""));
    EXPECT_EQ(ds.labelsAreText, 1);
    EXPECT_EQ(ds.fileName, path);
    EXPECT_EQ(ds.saveName, "");
    EXPECT_FALSE(ds.saveCheck);  // an open does not touch it
    EXPECT_THAT(rowOf(ds, 1, 7), ElementsAre(7, 0.5, 14.25));
    EXPECT_THAT(rowOf(ds, 1, 99), ElementsAre(99, 0.5, 198.25));
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(columnOf(ds, 2, c), std::vector<double>(100, 99999));
      EXPECT_EQ(columnOf(ds, 3, c), std::vector<double>(100, zeroOut ? 0 : 99999));
    }
    EXPECT_EQ(ds.lullFlags, std::vector<char>(100, 0));
    EXPECT_EQ(h.progress.statuses.front(), "Setting up memory");
    EXPECT_THAT(h.progress.statuses, ::testing::Contains("reading data"));
    EXPECT_EQ(h.progress.statuses.back(), "Mode: select data");
    EXPECT_EQ(h.progress.lastRow, 100);
  }
}

TEST(ReadForeign, FirstLineOfNumbersIsDataAndNamesTheColumns) {
  TempDir dir;
  const std::string path = dir.write("numbers.csv", "152,1030,.512\n152,1045,-2.5e-1\n153,0,7\n");
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, path).ok);
  EXPECT_EQ(ds.lines, 3);
  EXPECT_EQ(ds.labelsAreText, 0);
  EXPECT_THAT(ds.labels, ElementsAre("152", "1030", ".512", ""));
  EXPECT_THAT(columnOf(ds, 1, 2), ElementsAre(0.512, -0.25, 7));
}

// Rows of the same three values written in different ways; `delim` is the file type's delimiter.
struct RowCase {
  const char* name;
  char delim;
  const char* row;
  std::vector<double> cells;  // of a 3-column table, 99999 = blank
};

class RowSplitting : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowSplitting, GivesTheseCells) {
  const RowCase& c = GetParam();
  TempDir dir;
  const std::string d(1, c.delim);
  const std::string path = dir.write("rows.txt", "A" + d + "B" + d + "C\n" + c.row + "\n");
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, path, c.delim).ok);
  ASSERT_EQ(ds.columns, 3);
  ASSERT_EQ(ds.lines, 1);
  EXPECT_EQ(rowOf(ds, 1, 0), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowSplitting,
    ::testing::Values(RowCase{"single_spaces", ' ', "1 2 3", {1, 2, 3}},
                      RowCase{"runs_of_spaces", ' ', "1   2  3", {1, 2, 3}},
                      RowCase{"leading_spaces", ' ', "   1 2 3", {1, 2, 3}},
                      RowCase{"runs_of_tabs", '\t', "\t1\t\t2\t3", {1, 2, 3}},
                      RowCase{"two_commas_give_a_blank_cell", ',', "1,,3", {1, 99999, 3}},
                      RowCase{"blanks_around_a_value", ',', " 1 ,\t2, 3", {1, 2, 3}},
                      RowCase{"text_is_blank", ',', "1,n/a,3", {1, 99999, 3}},
                      RowCase{"inf_and_nan_are_not_numbers", ',', "inf,nan,-inf", {99999, 99999, 99999}},
                      RowCase{"number_forms", ',', "+5,-.5,1E-05", {5, -0.5, 1e-05}},
                      RowCase{"number_then_text_is_blank", ',', "1.5abc,2,3", {99999, 2, 3}},
                      RowCase{"short_row_keeps_zeros", ',', "1,2", {1, 2, 0}},
                      RowCase{"final_comma_gives_a_blank_cell", ',', "1,2,", {1, 2, 99999}},
                      RowCase{"extra_values_are_ignored", ',', "1,2,3,4,5", {1, 2, 3}},
                      RowCase{"empty_line_is_zeros", ',', "", {0, 0, 0}},
                      RowCase{"tab_file_read_with_commas", ',', "1\t2\t3", {99999, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadForeign, TabFileOpenedWithTheCommaTypeIsOneColumnOfBlanks) {
  TempDir dir;
  const std::string path = dir.write("tabs.txt", "Time\tVPD\tS1\n1\t2\t3\n4\t5\t6\n");
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, path, ',').ok);
  EXPECT_TRUE(h.messages.calls.empty());
  EXPECT_EQ(ds.columns, 1);
  EXPECT_THAT(ds.labels, ElementsAre("Time\tVPD\tS1", ""));
  EXPECT_THAT(columnOf(ds, 1, 0), ElementsAre(99999, 99999));
}

TEST(ReadForeign, LineEndingsCrLfLfAndLoneCrReadAlike) {
  TempDir dir;
  const std::vector<std::string> rows = {"DOY,S1", "152,.5", "", "153,1.25", "154,2"};
  DataSet reference;
  bool first = true;
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    for (bool finalEnding : {true, false}) {
      std::string text;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        text += rows[i];
        if (i + 1 < rows.size() || finalEnding) text += ending;
      }
      OpenHarness h;
      DataSet ds;
      ASSERT_TRUE(h.open(ds, dir.write("endings.csv", text)).ok);
      EXPECT_EQ(ds.lines, 4);
      EXPECT_THAT(columnOf(ds, 1, 1), ElementsAre(0.5, 0, 1.25, 2));
      if (first)
        reference = std::move(ds);
      else
        EXPECT_EQ(fingerprint(ds), fingerprint(reference));
      first = false;
    }
  }
}

TEST(ReadForeign, CrBeforeCrLfIsAnEmptyLine) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, dir.write("mixed.csv", "A,B\r\n1,2\r\r\n3,4\n")).ok);
  EXPECT_EQ(ds.lines, 3);
  EXPECT_THAT(columnOf(ds, 1, 0), ElementsAre(1, 0, 3));
}

TEST(ReadForeign, LeadingEmptyLinesAreNotRows) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, dir.write("lead.csv", "\r\n\r\nA,B\r\n1,2\r\n3,4\r\n")).ok);
  EXPECT_THAT(ds.labels, ElementsAre("A", "B", ""));
  EXPECT_EQ(ds.lines, 2);
  EXPECT_THAT(columnOf(ds, 1, 1), ElementsAre(2, 4));
}

TEST(ReadForeign, FirstLineWithAnEmptyCellIsStillData) {
  // An empty cell is not text: the first row of a logger file with a gap is not taken as labels.
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, dir.write("gap.csv", "1,,3\n4,5,6\n")).ok);
  EXPECT_EQ(ds.labelsAreText, 0);
  EXPECT_EQ(ds.lines, 2);
  EXPECT_THAT(rowOf(ds, 1, 0), ElementsAre(1, 99999, 3));
}

TEST(ReadForeign, LabelsAreKeptAsTheBytesRead) {
  TempDir dir;
  const std::string odd = std::string("T\xb5", 2) + std::string(1, '\0') + "x";
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, dir.write("bytes.csv", odd + ",\xe9t\xe9\n1,2\n")).ok);
  EXPECT_THAT(ds.labels, ElementsAre(odd, "\xe9t\xe9", ""));
}

TEST(ReadForeign, FirstNonEmptyLineWithinTenThousandLines) {
  TempDir dir;
  {
    OpenHarness h;
    DataSet ds;
    ASSERT_TRUE(h.open(ds, dir.write("late.csv", std::string(9999, '\n') + "A,B\n1,2\n")).ok);
    EXPECT_EQ(ds.lines, 1);
  }
  for (const std::string& text :
       {std::string(10000, '\n') + "A,B\n1,2\n", std::string(), std::string("\r\n\r")}) {
    OpenHarness h;
    DataSet ds;
    EXPECT_FALSE(h.open(ds, dir.write("corrupt.csv", text)).ok);
    ASSERT_EQ(h.messages.calls.size(), 1u);
    EXPECT_EQ(h.messages.calls[0].text, "This file seems to be corrupt!");
    EXPECT_EQ(h.messages.calls[0].title, "Error reading file:");
    EXPECT_EQ(h.messages.calls[0].icon, Icon::Critical);
    EXPECT_FALSE(ds.hasData());
  }
}

TEST(ReadForeign, FilesWithNothingToReadLeaveThePreviousDataSet) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    char delim;
    std::string message;
  } cases[] = {
      {"labels_line_only", "Time,VPD,S1\r\n", ',', "This file holds no data rows!"},
      {"blanks_only", "   \n1 2\n", ' ', "This file holds no data columns!"},
      {"too_many_columns", std::string(40000, ',') + "\n1\n", ',', "This file has more than 32767 columns!"},
  };
  const std::string goodPath = dir.write("good.csv", "A,B\n1,2\n3,4\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenHarness h;
    DataSet ds;
    ASSERT_TRUE(h.open(ds, goodPath).ok);
    ds.at(1, 0, 1) = 42;  // an edit the failed open must not lose
    h.progress.status("Mode: one-click baseline");
    const std::string before = fingerprint(ds);
    EXPECT_FALSE(h.open(ds, dir.write(std::string(c.name) + ".txt", c.text), c.delim).ok);
    ASSERT_EQ(h.messages.calls.size(), 1u);
    EXPECT_EQ(h.messages.calls[0].text, c.message);
    EXPECT_EQ(h.messages.calls[0].title, "Error reading file:");
    EXPECT_EQ(fingerprint(ds), before);
    EXPECT_EQ(h.progress.currentStatus(), "Mode: one-click baseline");
  }
}

TEST(ReadForeign, MissingFileIsReported) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  EXPECT_FALSE(h.open(ds, dir.file("nowhere.csv")).ok);
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, "No such file or directory");
  EXPECT_EQ(h.messages.calls[0].title, "Error reading file:");
  EXPECT_FALSE(h.open(ds, dir.path()).ok);  // a folder is not a data file
  EXPECT_EQ(h.messages.calls.back().text, "Is a directory");
}

TEST(ReadForeign, ReadsFromFilesThatCannotBeMapped) {
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, "/proc/self/mountinfo", ' ').ok);  // size 0 in stat, content on read
  EXPECT_GT(ds.lines, 0);
}

TEST(ReadForeign, OpenResetsWhatBelongedToThePreviousTable) {
  TempDir dir;
  OpenHarness h;
  h.settings.values = {
      {"VPD", "4"}, {"PAR", "5"}, {"VPDlimit", "0.2"}, {"PARlimit", "0.3"}, {"lullTime", "7"}};
  DataSet ds;
  ASSERT_TRUE(h.open(ds, dir.write("a.csv", "A,B,C\n1,2,3\n4,5,6\n7,8,9\n")).ok);
  ds.labelForm.checks[0] = 1;
  ds.labelForm.saveBox = true;
  ds.undo.valid = true;
  ds.Turbo = true;
  ds.sensors = 1;
  ds.points.sensorCol = {3};
  ds.points.rows = 3;
  ds.points.flags.assign(3, 1);
  ds.selStart = 1;
  ds.selEnd = 2;
  ds.curCol = 2;
  ds.pickRow = ds.grabRow = ds.dragRow = ds.dropRow = 1;
  ds.lineMode = true;
  ds.Sloppy = true;

  ASSERT_TRUE(h.open(ds, dir.write("b.csv", "A,B\n1,2\n")).ok);
  EXPECT_TRUE(ds.haveLabelForm);
  EXPECT_TRUE(ds.labelForm.loaded);
  EXPECT_THAT(ds.labelForm.rowTexts, ElementsAre("A", "B"));
  EXPECT_THAT(ds.labelForm.checks, ElementsAre(0, 0));
  EXPECT_FALSE(ds.labelForm.saveBox);
  EXPECT_TRUE(ds.labelForm.turboCheck);
  EXPECT_EQ(ds.labelForm.vpdText, "4");
  EXPECT_EQ(ds.labelForm.parText, "5");
  EXPECT_EQ(ds.labelForm.vpdLimitText, "0.2");
  EXPECT_EQ(ds.labelForm.parLimitText, "0.3");
  EXPECT_EQ(ds.labelForm.lullTimeText, "7");
  EXPECT_FALSE(ds.undo.valid);
  // The automatic-mode state no longer fits one row and two columns: switched off.
  EXPECT_FALSE(ds.Turbo);
  EXPECT_TRUE(ds.points.sensorCol.empty());
  EXPECT_TRUE(ds.points.flags.empty());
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

TEST(ReadForeign, AutomaticModeThatStillFitsCarriesOver) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  const std::string path = dir.write("a.csv", "A,B\n1,2\n4,5\n");
  ASSERT_TRUE(h.open(ds, path).ok);
  ds.Turbo = true;
  ds.sensors = 1;
  ds.points.sensorCol = {2};
  ds.points.rows = 2;
  ds.points.flags = {1, 0};
  ASSERT_TRUE(h.open(ds, path).ok);
  EXPECT_TRUE(ds.Turbo);
  EXPECT_THAT(ds.points.sensorCol, ElementsAre(2));
}

TEST(ReadLabels, SplitsSetsColumnsOnlyWhenZeroAndMarksText) {
  struct Case {
    const char* line;
    char delim;
    std::vector<std::string> labels;  // with the empty element after the last
    int32_t text;
  } cases[] = {
      {"Time,VPD,S1", ',', {"Time", "VPD", "S1", ""}, 1},
      {"a,b,", ',', {"a", "b", ""}, 1},  // a final delimiter gives no empty label
      {"a,,b", ',', {"a", "", "b", ""}, 1},
      {",", ',', {"", ""}, 0},
      {"", ',', {"", ""}, 0},
      {"  1  2 ", ' ', {"1", "2", ""}, 0},  // runs and leading blanks separate like one
      {"\tx\t\ty", '\t', {"x", "y", ""}, 1},
      {"1,2.5,-3E2", ',', {"1", "2.5", "-3E2", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DataSet ds;
    readLabels(ds, c.line, c.delim);
    EXPECT_EQ(ds.labels, c.labels);
    EXPECT_EQ(ds.labelsAreText, c.text);
    EXPECT_EQ(ds.columns, int(c.labels.size()) - 1);
    ds.columns = 9;
    readLabels(ds, c.line, c.delim);
    EXPECT_EQ(ds.columns, 9);
  }
}

TEST(OpenFilter, DelimiterByFileType) {
  EXPECT_EQ(delimiterForOpenFilter(1), ' ');
  EXPECT_EQ(delimiterForOpenFilter(2), '\t');
  EXPECT_EQ(delimiterForOpenFilter(3), ',');
  EXPECT_EQ(delimiterForOpenFilter(0), ',');
}

TEST(ReadForeign, RealLoggerFileWithNaCellsAndTextTimestamps) {
  OpenHarness h;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, XYLOTRACE_FIXTURES "/logger_na_cells_and_text_timestamps.csv").ok);
  EXPECT_EQ(ds.columns, 7);
  EXPECT_EQ(ds.lines, 8);
  EXPECT_THAT(ds.labels,
              ElementsAre("timestamp_solar", "year", "doy", "hhmm", "dV_mV", "VPD_kPa", "SR_Wm2", ""));
  EXPECT_THAT(columnOf(ds, 1, 0), ElementsAre(99999, 99999, 99999, 99999, 99999, 99999, 99999, 99999));
  EXPECT_THAT(columnOf(ds, 1, 4), ElementsAre(0.772, 0.77, 0.767, 0.767, 99999, 99999, 99999, 99999));
  EXPECT_THAT(rowOf(ds, 1, 7), ElementsAre(99999, 2014, 169, 1515, 99999, 0.650611, 194.4));
}

}  // namespace
}  // namespace xylo::testing
