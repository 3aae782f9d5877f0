// Logger files without our header: labels line or not, the three delimiters, ragged rows,
// line endings, leading empty lines and files with nothing to read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "read_harness.h"
#include "support/rejected_files.h"
#include "support/scratch_folder.h"  // readBytes

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reads small texts and one fixture as logger files and compares the resulting table cell by cell.
// Most tests pass a text through ReadHarness into a fresh Series, then look at labels, row count
// and plane 1, which holds the values read; planes 2 and 3 hold fills. A cell that is empty or not
// a number becomes 99999, while a cell the row never reaches stays 0, and many expectations rest
// on that difference. The later tests call parsing, adoption and label splitting directly.
TEST(ReadForeign, LabelsLineThenRows) {
  // 4999 rows: long columns of the filled planes, most of them not starting on a 16-byte line.
  for (const int rows : {100, 4999}) {
    std::string text = "Time,VPD,S1\r\n";
    // Row r holds r, 0.5 and 2r + 0.25, so row 7 must read back as 7, 0.5, 14.25, and a shifted
    // row or column shows up.
    for (int r = 0; r < rows; ++r) text += std::to_string(r) + ",0.5," + std::to_string(r * 2) + ".25\r\n";

    for (bool zeroOut : {false, true}) {
      SCOPED_TRACE(::testing::Message() << rows << " rows, zeroOut " << zeroOut);
      ReadHarness h;
      h.options.zeroOut = zeroOut;
      Series data;
      const ReadOutcome res = h.read(data, text, ',', "/data/logger.csv");
      ASSERT_TRUE(res.ok());
      EXPECT_TRUE(res.foreign);
      EXPECT_TRUE(res.messages.empty());
      EXPECT_EQ(data.columns, 3);
      EXPECT_EQ(data.lines, rows);
      // The labels carry one empty element after the last, so their number is the column count
      // plus one.
      EXPECT_THAT(data.labels, ElementsAre("Time", "VPD", "S1", ""));
      EXPECT_EQ(data.labelsAreText, 1);
      EXPECT_EQ(data.fileName, "/data/logger.csv");
      EXPECT_THAT(rowOf(data, 1, 7), ElementsAre(7, 0.5, 14.25));
      EXPECT_THAT(rowOf(data, 1, rows - 1), ElementsAre(rows - 1, 0.5, (rows - 1) * 2 + 0.25));
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(columnOf(data, 2, c), std::vector<double>(std::size_t(rows), 99999));
        // Only plane 3 follows zeroOut; plane 2 above is filled with 99999 under both settings.
        EXPECT_EQ(columnOf(data, 3, c), std::vector<double>(std::size_t(rows), zeroOut ? 0 : 99999));
      }
      EXPECT_EQ(data.lullFlags, std::vector<char>(std::size_t(rows), 0));
      EXPECT_THAT(h.progress.statuses, ElementsAre("reading data"));
      EXPECT_EQ(h.progress.lastRow, rows);
    }
  }
}

// The first line serves twice: its cells become the labels, and it is still row 0. Three lines of
// text therefore give three rows, with labelsAreText 0.
TEST(ReadForeign, FirstLineOfNumbersIsDataAndNamesTheColumns) {
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, "152,1030,.512\n152,1045,-2.5e-1\n153,0,7\n").ok());
  EXPECT_EQ(data.lines, 3);
  EXPECT_EQ(data.labelsAreText, 0);
  EXPECT_THAT(data.labels, ElementsAre("152", "1030", ".512", ""));
  EXPECT_THAT(columnOf(data, 1, 2), ElementsAre(0.512, -0.25, 7));
}

// Rows of the same three values written in different ways; `delim` is the file type's delimiter.
struct RowCase {
  const char* name;
  char delim;
  const char* row;
  std::vector<double> cells;  // of a 3-column table, 99999 = blank
};

// GoogleTest finds this by the argument's type and prints the case name on failure instead of the
// struct's raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class RowSplitting : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowSplitting, GivesTheseCells) {
  const RowCase& c = GetParam();
  const std::string d(1, c.delim);
  ReadHarness h;
  Series data;
  // The labels line fixes three columns, so a row with fewer or more cells cannot change the
  // table's width.
  ASSERT_TRUE(h.read(data, "A" + d + "B" + d + "C\n" + c.row + "\n", c.delim).ok());
  ASSERT_EQ(data.columns, 3);
  ASSERT_EQ(data.lines, 1);
  EXPECT_EQ(rowOf(data, 1, 0), c.cells);
}

// The pair to keep apart is "1,2", whose third cell is never reached and stays 0, and "1,2,",
// whose third cell exists but is empty and becomes 99999. In the tab row read with commas the
// whole line is one cell of number then text, hence 99999, 0, 0.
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

// A wrong file type is not an error here. Without a comma the labels line makes one column, and
// each row is a single cell that does not parse as one number, so it is blank.
TEST(ReadForeign, TabFileOpenedWithTheCommaTypeIsOneColumnOfBlanks) {
  ReadHarness h;
  Series data;
  const ReadOutcome res = h.read(data, "Time\tVPD\tS1\n1\t2\t3\n4\t5\t6\n", ',');
  ASSERT_TRUE(res.ok());
  EXPECT_TRUE(res.messages.empty());
  EXPECT_EQ(data.columns, 1);
  EXPECT_THAT(data.labels, ElementsAre("Time\tVPD\tS1", ""));
  EXPECT_THAT(columnOf(data, 1, 0), ElementsAre(99999, 99999));
}

TEST(ReadForeign, LineEndingsCrLfLfAndLoneCrReadAlike) {
  const std::vector<std::string> rows = {"DOY,S1", "152,.5", "", "153,1.25", "154,2"};
  Series reference;
  bool first = true;
  for (const char* ending : {"\r\n", "\n", "\r"}) {
    for (bool finalEnding : {true, false}) {
      std::string text;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        text += rows[i];
        // The last row gets its ending only when finalEnding is set; both forms must give the same
        // number of rows.
        if (i + 1 < rows.size() || finalEnding) text += ending;
      }
      ReadHarness h;
      Series data;
      ASSERT_TRUE(h.read(data, text).ok());
      // The empty line between the rows counts as a row of zeros, which makes four rows and the 0
      // in second place.
      EXPECT_EQ(data.lines, 4);
      EXPECT_THAT(columnOf(data, 1, 1), ElementsAre(0.5, 0, 1.25, 2));
      // The first pass, CR LF with a final ending, becomes the reference for the other five.
      // Moving data is fine because this pass does not use it again.
      if (first)
        reference = std::move(data);
      else
        EXPECT_EQ(dataFingerprint(data), dataFingerprint(reference));
      first = false;
    }
  }
}

// The first CR ends the row 1,2 and the CR LF after it ends an empty line, so a row of zeros
// stands between 1 and 3.
TEST(ReadForeign, CrBeforeCrLfIsAnEmptyLine) {
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, "A,B\r\n1,2\r\r\n3,4\n").ok());
  EXPECT_EQ(data.lines, 3);
  EXPECT_THAT(columnOf(data, 1, 0), ElementsAre(1, 0, 3));
}

// Empty lines are skipped only before the first line with content; further down they are rows of
// zeros.
TEST(ReadForeign, LeadingEmptyLinesAreNotRows) {
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, "\r\n\r\nA,B\r\n1,2\r\n3,4\r\n").ok());
  EXPECT_THAT(data.labels, ElementsAre("A", "B", ""));
  EXPECT_EQ(data.lines, 2);
  EXPECT_THAT(columnOf(data, 1, 1), ElementsAre(2, 4));
}

TEST(ReadForeign, FirstLineWithAnEmptyCellIsStillData) {
  // An empty cell is not text: the first row of a logger file with a gap is not taken as labels.
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, "1,,3\n4,5,6\n").ok());
  EXPECT_EQ(data.labelsAreText, 0);
  EXPECT_EQ(data.lines, 2);
  EXPECT_THAT(rowOf(data, 1, 0), ElementsAre(1, 99999, 3));
}

TEST(ReadForeign, LabelsAreKeptAsTheBytesRead) {
  // A hex escape in C++ swallows every hex digit after it. Here x and, below, t are not hex
  // digits, so the bytes stay as meant.
  const std::string odd = "T\xb5\x01x";
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, odd + ",\xe9t\xe9\n1,2\n").ok());
  EXPECT_THAT(data.labels, ElementsAre(odd, "\xe9t\xe9", ""));
}

TEST(ReadForeign, FirstNonEmptyLineWithinTenThousandLines) {
  {
    ReadHarness h;
    Series data;
    ASSERT_TRUE(h.read(data, std::string(9999, '\n') + "A,B\n1,2\n").ok());
    EXPECT_EQ(data.lines, 1);
  }
  for (const std::string& text :
       {std::string(10000, '\n') + "A,B\n1,2\n", std::string(), std::string("\r\n\r")}) {
    ReadHarness h;
    Series data;
    const ReadOutcome res = h.read(data, text);
    // This must be an ASSERT, since the lines below dereference the rejection, which a successful
    // read need not have.
    ASSERT_FALSE(res.ok());
    EXPECT_EQ(res.rejection->text, "This file seems to be corrupt!");
    EXPECT_EQ(res.rejection->title, "Error reading file:");
    EXPECT_EQ(res.rejection->icon, Icon::Critical);
    EXPECT_FALSE(data.hasData());
  }
}

TEST(ReadForeign, DataEndBeforeTheLineWithTheFirstNulByte) {
  // A memory card written during a power failure: good rows, then NUL bytes.
  std::string large = "A,B\n";
  for (int r = 0; r < 100000; ++r) large += std::to_string(r) + ",1\n";  // several chunks of the line map
  large += "100000,1";
  // The unfinished row 100000 shares its line with the first NUL and is dropped, and the 1,2 after
  // the NULs must not come back as a row. The last row is then 99999,1, where 99999 is a reading
  // and not a blank.
  large += std::string(300000, '\0') + "1,2\n" + std::string(10, '\0');
  const struct {
    const char* name;
    // Cases with NULs inside the literal pass its length, such as 22, because a std::string made
    // from a plain literal stops at the first NUL.
    std::string text;
    // Rows before the line with the first NUL. In "1,2\n3,4\0" the second row looks complete but
    // shares the NUL's line, so only one row counts.
    int32_t lines;
    std::vector<double> lastRow;
  } cases[] = {
      {"after_the_last_ending", std::string("A,B\r\n1,2\r\n3,4\r\n") + std::string(512, '\0'), 2, {3, 4}},
      {"inside_a_row", std::string("A,B\n1,2\n3,4\n5,\0\0\0\n7,8\n", 22), 2, {3, 4}},
      {"first_line_of_numbers", std::string("1,2\n3,4\0", 8), 1, {1, 2}},
      {"lone_cr_endings", std::string("A,B\r1,2\r\0", 9), 1, {1, 2}},
      {"far_into_a_large_file", large, 100000, {99999, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int threads : {1, 4}) {
      ReadHarness h;
      h.options.threads = threads;
      // No minimum size, so that the short texts too are read under the four-thread setting; both
      // thread counts must give the same rows and message.
      h.options.parallelMinBytes = 0;
      Series data;
      const ReadOutcome res = h.read(data, c.text);
      ASSERT_TRUE(res.ok());
      EXPECT_EQ(data.lines, c.lines);
      EXPECT_EQ(rowOf(data, 1, data.lines - 1), c.lastRow);
      ASSERT_EQ(res.messages.size(), 1u);
      const std::string n = std::to_string(c.lines);
      EXPECT_EQ(res.messages[0].text,
                "The file holds NUL bytes after row " + n + "; " + n + " rows were read.");
      EXPECT_EQ(res.messages[0].title, "Xylotrace");
      EXPECT_EQ(res.messages[0].icon, Icon::Exclamation);
    }
  }
}

class Rejected : public ::testing::TestWithParam<RejectedFile> {};

TEST_P(Rejected, WithItsMessage) {
  const RejectedFile& c = GetParam();
  ReadHarness h;
  h.options.memoryLimit = kRejectedFilesMemoryLimit;
  const ReadResult result = h.parse(c.bytes, c.delim);
  // The check comes first because std::get throws when the variant holds the other type.
  ASSERT_TRUE(std::holds_alternative<ReadMessage>(result));
  EXPECT_EQ(std::get<ReadMessage>(result).text, c.text);
  EXPECT_EQ(std::get<ReadMessage>(result).title, c.title);
}

INSTANTIATE_TEST_SUITE_P(Files, Rejected, ::testing::ValuesIn(rejectedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdoptParsedFile, KeepsAutomaticModePointsOnlyWhileTheyFit) {
  struct Case {
    const char* name;
    // The parsed file has two columns: 2 still fits and 3 does not.
    int32_t sensorCol;
    int32_t rows;
    bool fits;
  } cases[] = {
      {"same_shape", 2, 2, true},
      {"column_beyond_the_table", 3, 2, false},
      {"other_row_count", 2, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Series data;
    data.sensors = 1;
    data.points.sensorCol = {c.sensorCol};
    data.points.rows = c.rows;
    // One flag for each row the points were made for, so flags and points.rows agree before the
    // new file arrives.
    data.points.setAllFlags(std::vector<char>(std::size_t(c.rows), 1));
    ReadResult result = parseDataFile("A,B\n1,2\n4,5\n", ReadOptions{});
    ASSERT_TRUE(std::holds_alternative<ParsedFile>(result));
    // The return value tells whether the points were kept. The parsed file is moved in, so result
    // must not be read afterwards.
    EXPECT_EQ(adoptParsedFile(data, std::get<ParsedFile>(std::move(result)), "a.csv"), c.fits);
    if (c.fits) {
      EXPECT_EQ(data.sensors, 1);
      EXPECT_THAT(data.points.sensorCol, ElementsAre(c.sensorCol));
    } else {
      // Points that do not fit go as a whole: sensor count, columns and flags are cleared
      // together, so none is left describing the old table.
      EXPECT_EQ(data.sensors, 0);
      EXPECT_TRUE(data.points.sensorCol.empty());
      EXPECT_TRUE(data.points.allFlags().empty());
    }
  }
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
    Series data;
    readLabels(data, c.line, c.delim);
    EXPECT_EQ(data.labels, c.labels);
    EXPECT_EQ(data.labelsAreText, c.text);
    // An empty line still makes one column with an empty label, because its labels are two empty
    // elements.
    EXPECT_EQ(data.columns, int(c.labels.size()) - 1);
    // A column count that is already set must survive a second call; only a count of 0 is taken
    // from the labels.
    data.columns = 9;
    readLabels(data, c.line, c.delim);
    EXPECT_EQ(data.columns, 9);
  }
}

TEST(OpenFilter, DelimiterByFileType) {
  EXPECT_EQ(delimiterForOpenFilter(1), ' ');
  EXPECT_EQ(delimiterForOpenFilter(2), '\t');
  EXPECT_EQ(delimiterForOpenFilter(3), ',');
  // A filter index outside 1 to 3 falls back to the comma.
  EXPECT_EQ(delimiterForOpenFilter(0), ',');
}

TEST(ReadForeign, RealLoggerFileWithNaCellsAndTextTimestamps) {
  ReadHarness h;
  Series data;
  ASSERT_TRUE(h.read(data, readBytes(XYLOTRACE_FIXTURES "/logger_na_cells_and_text_timestamps.csv")).ok());
  EXPECT_EQ(data.columns, 7);
  EXPECT_EQ(data.lines, 8);
  EXPECT_THAT(data.labels,
              ElementsAre("timestamp_solar", "year", "doy", "hhmm", "dV_mV", "VPD_kPa", "SR_Wm2", ""));
  // Text timestamps do not remove the column; it keeps its place with all eight cells blank, so
  // the columns after it stay aligned with their labels.
  EXPECT_THAT(columnOf(data, 1, 0), ElementsAre(99999, 99999, 99999, 99999, 99999, 99999, 99999, 99999));
  EXPECT_THAT(columnOf(data, 1, 4), ElementsAre(0.772, 0.77, 0.767, 0.767, 99999, 99999, 99999, 99999));
  // Rows count from 0, so 7 is the last of the eight. Its blanks leave the numbers beside them
  // intact.
  EXPECT_THAT(rowOf(data, 1, 7), ElementsAre(99999, 2014, 169, 1515, 99999, 0.650611, 194.4));
}

}  // namespace
}  // namespace xylo::testing
