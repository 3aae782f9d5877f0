// Our own output files: the header's words, the sections and their fills, the blank number in
// its locale forms, dots, and the headers that are refused with the previous data set kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "open_harness.h"
#include "temp_files.h"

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
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  const OpenResult res = h.open(ds, dir.write("own.csv", text));
  ASSERT_TRUE(res.ok);
  EXPECT_FALSE(res.foreign);
  EXPECT_TRUE(h.messages.calls.empty());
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
        ::testing::Bool()));

TEST(ReadOwn, ConvertedPlaneIsFilledWithZeroUnderZeroOut) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  ds.zeroOut = true;
  ASSERT_TRUE(
      h.open(ds, dir.write("u.csv", header("unconverted", 2, 2, false, "99999") + section(1, false))).ok);
  EXPECT_THAT(rowOf(ds, 3, 0), ElementsAre(0, 0));
  EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(99999, 99999));
}

TEST(ReadOwn, StatusTextsNameEachSection) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  const std::string text = header("unconverted-baseline-converted", 2, 2, false, "99999") +
                           section(1, false) + "\r\n" + section(2, false) + "\r\n" + section(3, false);
  ASSERT_TRUE(h.open(ds, dir.write("all.csv", text)).ok);
  EXPECT_THAT(h.progress.statuses,
              ElementsAre("Setting up memory", "reading unconverted data", "reading baseline data",
                          "reading converted data", "Mode: select data"));
}

TEST(ReadOwn, WithoutLabelsCountsTheDelimitersOfTheFirstRow) {
  // The header's column count is replaced by the delimiters of the first data row.
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  const std::string text = header("converted", 7, 2, false, "99999") + "1,2,3,\r\n4,5,6,\r\n";
  ASSERT_TRUE(h.open(ds, dir.write("nolabels.csv", text)).ok);
  EXPECT_EQ(ds.columns, 3);
  EXPECT_THAT(ds.labels, ElementsAre("1", "2", "3", ""));
  EXPECT_EQ(ds.labelsAreText, 0);
  EXPECT_THAT(rowOf(ds, 3, 1), ElementsAre(4, 5, 6));
}

TEST(ReadOwn, LabelsLineLongerOrShorterThanTheColumns) {
  TempDir dir;
  {
    // "a,b,," gives three labels (the last empty) for two columns: the surplus is dropped.
    OpenHarness h;
    DataSet ds;
    ASSERT_TRUE(
        h.open(ds, dir.write("long.csv", header("converted", 2, 1, true, "99999") + "a,b,,\r\n1,2,\r\n")).ok);
    EXPECT_EQ(ds.columns, 2);
    EXPECT_THAT(ds.labels, ElementsAre("a", "b", ""));
  }
  {
    OpenHarness h;
    DataSet ds;
    ASSERT_TRUE(
        h.open(ds, dir.write("short.csv", header("converted", 3, 1, true, "99999") + "a,\r\n1,2,3,\r\n")).ok);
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
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blank);
    OpenHarness h;
    h.options.locale = c.locale;
    DataSet ds;
    ASSERT_TRUE(
        h.open(ds, dir.write("b.csv", header("converted", 2, 2, false, c.blank) + section(3, false))).ok);
    EXPECT_EQ(ds.blank, c.expected);
  }
}

TEST(ReadOwn, DotsReadAsTheBlankSetting) {
  TempDir dir;
  OpenHarness h;
  h.settings.values["Blank"] = "-7";
  DataSet ds;
  const std::string text = header("unconverted", 2, 2, false, ".") + "1,.,\r\n.,4,\r\n";
  ASSERT_TRUE(h.open(ds, dir.write("dots.csv", text)).ok);
  EXPECT_EQ(ds.blank, -7);
  EXPECT_THAT(rowOf(ds, 1, 0), ElementsAre(1, -7));
  EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(-7, 4));
  EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(-7, -7));  // fills use the same number
}

TEST(ReadOwn, BlankMinusOneIsNotTheDotsForm) {
  // Regression: a file saved without dots by a user whose blank number is -1 kept its -1 cells
  // as readings, because -1 also marked the dots form while reading.
  TempDir dir;
  OpenHarness h;
  h.settings.values["Blank"] = "99999";
  DataSet ds;
  const std::string text = header("unconverted", 2, 2, false, "-1") + "5,-1,\r\n-1,6,\r\n";
  ASSERT_TRUE(h.open(ds, dir.write("minus1.csv", text)).ok);
  EXPECT_EQ(ds.blank, -1);
  EXPECT_TRUE(ds.isBlank(ds.at(1, 1, 0)));
  EXPECT_TRUE(ds.isBlank(ds.at(1, 0, 1)));
  EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(-1, -1));
}

TEST(ReadOwn, FileEndingEarly) {
  TempDir dir;
  {
    // Rows past the end of the file are missing values; no message.
    OpenHarness h;
    DataSet ds;
    ASSERT_TRUE(
        h.open(ds, dir.write("short.csv", header("converted", 2, 4, false, "99999") + "1,2,\r\n")).ok);
    EXPECT_TRUE(h.messages.calls.empty());
    EXPECT_THAT(columnOf(ds, 3, 0), ElementsAre(1, 99999, 99999, 99999));
  }
  {
    // A section that starts past the end: reported, left at 0, its fills not made.
    OpenHarness h;
    DataSet ds;
    const std::string text = header("unconverted-converted", 2, 2, false, "99999") + section(1, false);
    ASSERT_TRUE(h.open(ds, dir.write("cut.csv", text)).ok);
    ASSERT_EQ(h.messages.calls.size(), 1u);
    EXPECT_EQ(h.messages.calls[0].text, "62Input past end of file");
    EXPECT_EQ(h.messages.calls[0].title, "Xylotrace");
    EXPECT_THAT(rowOf(ds, 1, 0), ElementsAre(11, 12));
    EXPECT_THAT(rowOf(ds, 2, 0), ElementsAre(99999, 99999));  // filled with the first section
    EXPECT_THAT(rowOf(ds, 3, 0), ElementsAre(0, 0));
  }
}

TEST(ReadOwn, LeadingEmptyLinesBeforeTheHeader) {
  TempDir dir;
  OpenHarness h;
  DataSet ds;
  const std::string text = "\r\n\r\n" + header("unconverted-converted", 2, 2, true, "99999") +
                           section(1, true) + "\r\n" + section(3, true);
  ASSERT_TRUE(h.open(ds, dir.write("lead.csv", text)).ok);
  EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(13, 14));
  EXPECT_THAT(rowOf(ds, 3, 1), ElementsAre(33, 34));
}

TEST(ReadOwn, HeaderWordsFoundWithTheOtherDelimiters) {
  TempDir dir;
  for (char d : {' ', '\t'}) {
    const std::string D(1, d);
    std::string text = std::string("Xylotrace output: Monday, December 13, 2010") + D + "unconverted" + D +
                       "2 columns" + D + "2 rows each" + D + "with labels" + D + "blank='99999'\r\n";
    text += "DOY" + D + "S1" + D + "\r\n1" + D + "2" + D + "\r\n3" + D + "4" + D + "\r\n";
    OpenHarness h;
    DataSet ds;
    ASSERT_TRUE(h.open(ds, dir.write("d.txt", text), d).ok);
    EXPECT_EQ(ds.columns, 2);
    EXPECT_THAT(ds.labels, ElementsAre("DOY", "S1", ""));
    EXPECT_THAT(rowOf(ds, 1, 1), ElementsAre(3, 4));
  }
}

struct RejectCase {
  const char* name;
  std::string header;
  std::string text;
  std::string title = "Xylotrace";
};

void PrintTo(const RejectCase& c, std::ostream* os) {
  *os << c.name;
}

class HeaderRejected : public ::testing::TestWithParam<RejectCase> {};

TEST_P(HeaderRejected, WithItsMessageAndThePreviousDataSetKept) {
  const RejectCase& c = GetParam();
  TempDir dir;
  OpenHarness h;
  h.options.memoryLimit = uint64_t(1) << 30;
  DataSet ds;
  ASSERT_TRUE(h.open(ds, dir.write("good.csv", "A,B\n1,2\n3,4\n")).ok);
  ds.blank = 555;
  ds.labelsInFile = true;
  h.progress.status("Mode: select data");
  const std::string before = fingerprint(ds);
  EXPECT_FALSE(h.open(ds, dir.write("bad.csv", c.header + "\r\n1,2,\r\n3,4,\r\n")).ok);
  ASSERT_EQ(h.messages.calls.size(), 1u);
  EXPECT_EQ(h.messages.calls[0].text, c.text);
  EXPECT_EQ(h.messages.calls[0].title, c.title);
  EXPECT_EQ(h.messages.calls[0].buttons, Buttons::OK);
  EXPECT_EQ(fingerprint(ds), before);
  EXPECT_EQ(h.progress.currentStatus(), "Mode: select data");
}

const std::string kH = "Xylotrace output: Monday, December 13, 2010,";
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRejected,
    ::testing::Values(
        RejectCase{"only_the_first_word", "Xylotrace", "no U-B-C info in the header!"},
        RejectCase{"no_content_word", kH + "2 columns,2 rows each,without labels,blank='1'",
                   "no U-B-C info in the header!"},
        RejectCase{"no_columns", kH + "converted,2 rows each,without labels,blank='1'",
                   "No column number in header!"},
        RejectCase{"column_count_not_a_number",
                   kH + "converted,two columns,2 rows each,without labels,blank='1'",
                   "No column number in header!"},
        RejectCase{"no_rows", kH + "converted,2 columns,without labels,blank='1'",
                   "No row number in the header!"},
        RejectCase{"rows_before_columns", kH + "converted,2 rows each,2 columns,without labels,blank='1'",
                   "No column number in header!"},
        RejectCase{"no_labels_word", kH + "converted,2 columns,2 rows each,blank='1'",
                   "No labels info in the header!"},
        RejectCase{"no_blank", kH + "converted,2 columns,2 rows each,without labels",
                   "No blank character info in header!"},
        RejectCase{"blank_not_a_number", kH + "converted,2 columns,2 rows each,without labels,blank='x'",
                   "No blank character info in header!"},
        RejectCase{"blank_beyond_32_bits",
                   kH + "converted,2 columns,2 rows each,without labels,blank='9999999999'",
                   "No blank character info in header!"},
        RejectCase{"lost_last_quote", kH + "converted,2 columns,2 rows each,without labels,blank='99999",
                   "Lost that last quote somewhere!"},
        RejectCase{"absurd_row_count",
                   kH + "converted,2 columns,999999999999 rows each,with labels,blank='1'",
                   "Not enough memory for 999999999999 rows of 2 columns!", "Error reading file:"},
        RejectCase{"more_than_memory", kH + "converted,30000 columns,2000000 rows each,with labels,blank='1'",
                   "Not enough memory for 2000000 rows of 30000 columns!", "Error reading file:"},
        RejectCase{"too_many_columns", kH + "converted,40000 columns,2 rows each,with labels,blank='1'",
                   "This file has more than 32767 columns!", "Error reading file:"},
        RejectCase{"zero_rows", kH + "converted,2 columns,0 rows each,with labels,blank='1'",
                   "This file holds no data rows!", "Error reading file:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xylo::testing
