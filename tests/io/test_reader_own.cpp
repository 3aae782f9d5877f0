// Our own output files: the header's words, the sections and their fills, the blank number in
// its locale forms and dots. The headers that are refused are in support/rejected_files.h.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "read_harness.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;

const char* const kDate = "Monday, December 13, 2010";

std::string header(const std::string& contents, int columns, int rows, bool labels,
                   const std::string& blank) {
  return std::string("Xylotrace output: ") + kDate + "," + contents + "," + std::to_string(columns) +
         " columns," + std::to_string(rows) + " rows each," + (labels ? "with labels" : "without labels") +
         ",blank='" + blank + "'\r\n";
}

// Two columns, two rows per section; section k holds k1, k2 / k3, k4 (k = plane number).
std::string section(int plane, bool labels) {
  const std::string p = std::to_string(plane);
  return (labels ? "DOY,Probe 1,\r\n" : "") + p + "1," + p + "2,\r\n" + p + "3," + p + "4,\r\n";
}

struct ContentCase {
  const char* word;
  bool planes[3];
  // Expected first cell of each plane: read values are 11, 21, 31; 99999 = filled blank.
  double first[3];
};

void PrintTo(const ContentCase& c, std::ostream* os) {
  *os << c.word;
}

class HeaderContents : public ::testing::TestWithParam<std::tuple<ContentCase, bool>> {};

TEST_P(HeaderContents, ReadsTheSectionsAndFillsTheOtherPlanes) {
  const auto& [c, labels] = GetParam();
  std::string text = header(c.word, 2, 2, labels, "99999");
  bool firstSection = true;
  for (int p = 1; p <= 3; ++p) {
    if (!c.planes[p - 1]) continue;
    if (!firstSection) text += "\r\n";
    text += section(p, labels);
    firstSection = false;
  }
  ReadHarness h;
  Series ds;
  const ReadOutcome res = h.read(ds, text);
  ASSERT_TRUE(res.ok());
  EXPECT_FALSE(res.foreign);
  EXPECT_TRUE(res.messages.empty());
  EXPECT_EQ(ds.columns, 2);
  EXPECT_EQ(ds.lines, 2);
  EXPECT_EQ(ds.labelsInFile, labels);
  if (labels) {
    EXPECT_THAT(ds.labels, ElementsAre("DOY", "Probe 1", ""));
  } else {
    EXPECT_THAT(ds.labels, ElementsAre("1", "2", ""));
  }
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(ds.at(p, 0, 0), c.first[p - 1]);
    if (c.planes[p - 1]) {
      EXPECT_THAT(rowOf(ds, p, 1), ElementsAre(p * 10 + 3, p * 10 + 4));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllSevenWords, HeaderContents,
    ::testing::Combine(
        ::testing::Values(ContentCase{"unconverted", {true, false, false}, {11, 99999, 99999}},
                          ContentCase{"baseline", {false, true, false}, {99999, 21, 99999}},
                          ContentCase{"converted", {false, false, true}, {0, 99999, 31}},  // plane 1 stays 0
                          ContentCase{"unconverted-baseline", {true, true, false}, {11, 21, 99999}},
                          ContentCase{"unconverted-converted", {true, false, true}, {11, 99999, 31}},
                          ContentCase{"baseline-converted", {false, true, true}, {99999, 21, 31}},
                          ContentCase{"unconverted-baseline-converted", {true, true, true}, {11, 21, 31}}),
        ::testing::Bool()),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).word;
      std::replace(name.begin(), name.end(), '-', '_');
      return name + (std::get<1>(info.param) ? "_with_labels" : "_without_labels");
    });

TEST(ReadOwn, ConvertedPlaneIsFilledWithZeroUnderZeroOut) {
  ReadHarness h;
  Series ds;
  h.options.zeroOut = true;
  ASSERT_TRUE(h.read(ds, header("unconverted", 2, 2, false, "99999") + section(1, false)).ok());
  EXPECT_THAT(rowOf(ds, 3, 0), ElementsAre(0, 0));
  EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(99999, 99999));
}

TEST(ReadOwn, StatusTextsNameEachSection) {
  ReadHarness h;
  Series ds;
  const std::string text = header("unconverted-baseline-converted", 2, 2, false, "99999") +
                           section(1, false) + "\r\n" + section(2, false) + "\r\n" + section(3, false);
  ASSERT_TRUE(h.read(ds, text).ok());
  EXPECT_THAT(h.progress.statuses,
              ElementsAre("reading unconverted data", "reading baseline data", "reading converted data"));
}

TEST(ReadOwn, WithoutLabelsCountsTheDelimitersOfTheFirstRow) {
  // The header's column count is replaced by the delimiters of the first data row.
  ReadHarness h;
  Series ds;
  const std::string text = header("converted", 7, 2, false, "99999") + "1,2,3,\r\n4,5,6,\r\n";
  ASSERT_TRUE(h.read(ds, text).ok());
  EXPECT_EQ(ds.columns, 3);
  EXPECT_THAT(ds.labels, ElementsAre("1", "2", "3", ""));
  EXPECT_EQ(ds.labelsAreText, 0);
  EXPECT_THAT(rowOf(ds, 3, 1), ElementsAre(4, 5, 6));
}

TEST(ReadOwn, LabelsLineLongerOrShorterThanTheColumns) {
  {
    // "a,b,," gives three labels (the last empty) for two columns: the surplus is dropped.
    ReadHarness h;
    Series ds;
    ASSERT_TRUE(h.read(ds, header("converted", 2, 1, true, "99999") + "a,b,,\r\n1,2,\r\n").ok());
    EXPECT_EQ(ds.columns, 2);
    EXPECT_THAT(ds.labels, ElementsAre("a", "b", ""));
  }
  {
    ReadHarness h;
    Series ds;
    ASSERT_TRUE(h.read(ds, header("converted", 3, 1, true, "99999") + "a,\r\n1,2,3,\r\n").ok());
    EXPECT_EQ(ds.columns, 3);
    EXPECT_THAT(ds.labels, ElementsAre("a", "2", "3", ""));  // unnamed columns go by number
  }
}

TEST(ReadOwn, BlankNumberForms) {
  struct Case {
    const char* blank;
    NumberLocale locale;
    int32_t expected;
  } cases[] = {
      {"-9999", NumberLocale::english(), -9999}, {"99,999", NumberLocale::english(), 99999},
      {"99.999", NumberLocale::german(), 99999}, {"-1,234,567", NumberLocale::english(), -1234567},
      {"12.5", NumberLocale::english(), 12},  // a fraction rounds, halves to even
      {"13.5", NumberLocale::english(), 14},     {"99999", NumberLocale::c(), 99999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blank);
    ReadHarness h;
    h.options.locale = c.locale;
    Series ds;
    ASSERT_TRUE(h.read(ds, header("converted", 2, 2, false, c.blank) + section(3, false)).ok());
    EXPECT_EQ(ds.blank, c.expected);
  }
}

TEST(ReadOwn, DotsReadAsTheBlankSetting) {
  ReadHarness h;
  h.options.dotsBlank = -7;
  Series ds;
  const std::string text = header("unconverted", 2, 2, false, ".") + "1,.,\r\n.,4,\r\n";
  ASSERT_TRUE(h.read(ds, text).ok());
  EXPECT_EQ(ds.blank, -7);
  EXPECT_THAT(rowOf(ds, 1, 0), ElementsAre(1, -7));
  EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(-7, 4));
  EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(-7, -7));  // fills use the same number
}

TEST(ReadOwn, BlankMinusOneIsNotTheDotsForm) {
  // Regression: a file saved without dots by a user whose blank number is -1 kept its -1 cells
  // as readings, because -1 also marked the dots form while reading.
  ReadHarness h;
  h.options.dotsBlank = 99999;
  Series ds;
  const std::string text = header("unconverted", 2, 2, false, "-1") + "5,-1,\r\n-1,6,\r\n";
  ASSERT_TRUE(h.read(ds, text).ok());
  EXPECT_EQ(ds.blank, -1);
  EXPECT_TRUE(ds.isBlank(ds.at(1, 1, 0)));
  EXPECT_TRUE(ds.isBlank(ds.at(1, 0, 1)));
  EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(-1, -1));
}

TEST(ReadOwn, FileEndingEarly) {
  {
    // A lost last line: the row past the end of the file is a missing value; no message.
    ReadHarness h;
    Series ds;
    const ReadOutcome res =
        h.read(ds, header("converted", 2, 4, false, "99999") + "1,2,\r\n3,4,\r\n5,6,\r\n");
    ASSERT_TRUE(res.ok());
    EXPECT_TRUE(res.messages.empty());
    EXPECT_THAT(columnOf(ds, 3, 0), ElementsAre(1, 3, 5, 99999));
  }
  {
    // A section that starts past the end: reported, left at 0, its fills not made.
    ReadHarness h;
    Series ds;
    const std::string text = header("unconverted-converted", 2, 2, false, "99999") + section(1, false);
    const ReadOutcome res = h.read(ds, text);
    ASSERT_TRUE(res.ok());
    ASSERT_EQ(res.messages.size(), 1u);
    EXPECT_EQ(res.messages[0].text, "62Input past end of file");
    EXPECT_EQ(res.messages[0].title, "Xylotrace");
    EXPECT_THAT(rowOf(ds, 1, 0), ElementsAre(11, 12));
    EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(99999, 99999));  // filled with the first section
    EXPECT_THAT(rowOf(ds, 3, 0), ElementsAre(0, 0));
  }
}

// A header whose row count the file cannot hold: the rows present are read and the claim is
// named, unless the file only lost its last line.
struct RowClaimCase {
  const char* name;
  std::string text;
  int32_t lines;
  std::vector<std::string> messages;
  int plane;  // whose first column is checked
  std::vector<double> column;
};

void PrintTo(const RowClaimCase& c, std::ostream* os) {
  *os << c.name;
}

class RowClaim : public ::testing::TestWithParam<RowClaimCase> {};

TEST_P(RowClaim, ReadsTheRowsTheFileHolds) {
  const RowClaimCase& c = GetParam();
  ReadHarness h;
  Series ds;
  const ReadOutcome res = h.read(ds, c.text);
  ASSERT_TRUE(res.ok());
  EXPECT_EQ(ds.lines, c.lines);
  std::vector<std::string> texts;
  for (const ReadMessage& m : res.messages) {
    texts.push_back(m.text);
    EXPECT_EQ(m.title, "Xylotrace");
  }
  EXPECT_EQ(texts, c.messages);
  if (!res.messages.empty() && res.messages[0].text.rfind("The header", 0) == 0) {
    EXPECT_EQ(res.messages[0].icon, Icon::Exclamation);
  }
  EXPECT_EQ(columnOf(ds, c.plane, 0), c.column);
}

const std::string kPastEnd = "62Input past end of file";

INSTANTIATE_TEST_SUITE_P(
    Files, RowClaim,
    ::testing::Values(
        // The row count of the header stands; the row the file lost is a missing value.
        RowClaimCase{
            "last_section_lost_its_last_line",
            header("unconverted-converted", 2, 2, false, "99999") + section(1, false) + "\r\n31,32,\r\n",
            2,
            {},
            3,
            {31, 99999}},
        // A small file that claims 300 million rows.
        RowClaimCase{"absurd_claim",
                     "Xylotrace output: x,converted,2 columns,300000000 rows each,with labels,blank='.'\r\n"
                     "A,B,\r\n1,2,\r\n",
                     1,
                     {"The header claims 300000000 rows but the file holds 1."},
                     3,
                     {1}},
        RowClaimCase{"empty_lines_at_the_end_are_not_rows",
                     header("converted", 2, 5, false, "99999") + section(3, false) + "\r\n\r\n\n\r",
                     2,
                     {"The header claims 5 rows but the file holds 2."},
                     3,
                     {31, 33}},
        // The first section is cut: the sections after it are past the end.
        RowClaimCase{
            "cut_in_the_first_of_three_sections",
            header("unconverted-baseline-converted", 2, 6, false, "99999") + section(1, false) + "15,16,\r\n",
            3,
            {"The header claims 6 rows but the file holds 3.", kPastEnd, kPastEnd},
            1,
            {11, 13, 15}},
        // A count edited by hand: the first section ends at its empty line, and the others
        // are found where they are.
        RowClaimCase{"edited_count_of_three_whole_sections",
                     header("unconverted-baseline-converted", 2, 1000, true, "99999") + section(1, true) +
                         "\r\n" + section(2, true) + "\r\n" + section(3, true),
                     2,
                     {"The header claims 1000 rows but the file holds 2."},
                     3,
                     {31, 33}},
        // Data that end at NUL bytes say so, and the claim needs no message of its own.
        RowClaimCase{
            "padded_with_nul_bytes",
            header("converted", 2, 300000000, false, "99999") + section(3, false) + std::string(64, '\0'),
            2,
            {"The file holds NUL bytes after row 2; 2 rows were read."},
            3,
            {31, 33}},
        RowClaimCase{
            "nul_bytes_in_the_last_row",
            header("converted", 2, 3, false, "99999") + section(3, false) + std::string("35,3\0\0", 6),
            3,
            {"The file holds NUL bytes after row 2; 2 rows were read."},
            3,
            {31, 33, 99999}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOwn, LeadingEmptyLinesBeforeTheHeader) {
  ReadHarness h;
  Series ds;
  const std::string text = "\r\n\r\n" + header("unconverted-converted", 2, 2, true, "99999") +
                           section(1, true) + "\r\n" + section(3, true);
  ASSERT_TRUE(h.read(ds, text).ok());
  EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(13, 14));
  EXPECT_THAT(rowOf(ds, 3, 1), ElementsAre(33, 34));
}

TEST(ReadOwn, HeaderWordsFoundWithTheOtherDelimiters) {
  for (char d : {' ', '\t'}) {
    const std::string D(1, d);
    std::string text = std::string("Xylotrace output: Monday, December 13, 2010") + D + "unconverted" + D +
                       "2 columns" + D + "2 rows each" + D + "with labels" + D + "blank='99999'\r\n";
    text += "DOY" + D + "S1" + D + "\r\n1" + D + "2" + D + "\r\n3" + D + "4" + D + "\r\n";
    ReadHarness h;
    Series ds;
    ASSERT_TRUE(h.read(ds, text, d).ok());
    EXPECT_EQ(ds.columns, 2);
    EXPECT_THAT(ds.labels, ElementsAre("DOY", "S1", ""));
    EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(3, 4));
  }
}

// Columns written equal in all three planes are the parameter columns of the file: only a file
// with all three planes, every section read, can tell them.
TEST(ReadOwn, ColumnsEqualInEveryPlaneAreFoundOnlyWithAllThreePlanes) {
  const std::string head = "Xylotrace output: Monday, December 13, 2010,";
  const std::string tail = ",2 rows each,without labels,blank='.'\r\n";
  // Column 1 equal everywhere, column 2 a converted probe, column 3 equal but missing in one row,
  // column 4 equal in row 0 only.
  const std::string u = "152,1,.,5,\r\n153,.8,7,5,\r\n";
  const std::string b = "152,1,.,5,\r\n153,1,7,6,\r\n";
  const std::string c = "152,0,.,5,\r\n153,4.5,7,6,\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<char> equal;
  } cases[] = {
      {"all_three_planes",
       head + "unconverted-baseline-converted,4 columns" + tail + u + "\r\n" + b + "\r\n" + c,
       {1, 0, 1, 0}},
      {"two_planes", head + "unconverted-converted,4 columns" + tail + u + "\r\n" + c, {}},
      {"one_plane", head + "converted,4 columns" + tail + c, {}},
      {"converted_section_missing",
       head + "unconverted-baseline-converted,4 columns" + tail + u + "\r\n" + b + "\r\n",
       {}},
      {"converted_rows_missing_at_the_end",
       head + "unconverted-baseline-converted,4 columns" + tail + u + "\r\n" + b + "\r\n152,0,.,5,\r\n",
       {}},
      {"logger_file", "152,1,\r\n152,1,\r\n", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReadHarness h;
    ReadResult r = h.parse(k.bytes);
    ASSERT_TRUE(std::holds_alternative<ParsedFile>(r));
    EXPECT_EQ(std::get<ParsedFile>(r).equalPlanes, k.equal);
  }
}

}  // namespace
}  // namespace xylo::testing
