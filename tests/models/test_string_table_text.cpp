// The string table's text form and the numbers that captions carry.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "models/string_table_text.h"

namespace xylo {
namespace {

TEST(StringTable, EntriesCommentsAndMalformedLines) {
  const std::string text =
      "# comment 1 \"not an entry\"\n"
      "\n"
      "1000 \"&File\"\n"
      "1028 \"&About \"\r\n"            // CR LF; the trailing blank is part of the text
      "1043 \"say \"hello\" twice\"\n"  // first to last quote
      "1001 \"\"\n"                     // an empty text
      "\"1002\" \"no number first\"\n"  // the number is not a number
      "1003\"no blank\"\n"              // no blank before the text
      " 1004 \"blank first\"\n"         // the number would be empty
      "1005 \"one quote\n"              // no closing quote
      "1006 nothing quoted\n"           // no quotes
      "1007 \"first\"\n"
      "1007 \"second\"\n"  // the last one stays
      "12x \"bad number\"\n"
      "-5 \"negative\"\n"
      "1009 \"last line without a newline\"";
  const std::map<int, std::string> expected = {
      {1000, "&File"},  {1028, "&About "}, {1043, "say \"hello\" twice"},         {1001, ""},
      {1007, "second"}, {-5, "negative"},  {1009, "last line without a newline"},
  };
  EXPECT_EQ(parseStringTable(text), expected);
  EXPECT_TRUE(parseStringTable("").empty());
}

TEST(StringTable, TheShippedTableReads) {
  std::ifstream in(XYLOTRACE_SOURCE_DIR "/resources/strings.txt", std::ios::binary);
  ASSERT_TRUE(in) << "resources/strings.txt";
  std::stringstream text;
  text << in.rdbuf();
  const std::map<int, std::string> table = parseStringTable(text.str());
  EXPECT_EQ(table.at(1000), "&File");
  EXPECT_EQ(table.at(10141), "Can't Undo");
  EXPECT_EQ(table.at(1028), "&About ");  // trailing blank kept
  // Every entry line is read: one number a line, none twice.
  std::size_t entries = 0;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);)
    entries += !line.empty() && std::isdigit((unsigned char)line[0]);
  EXPECT_EQ(table.size(), entries);
}

TEST(CaptionNumber, WholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int> number;
  } cases[] = {
      {"1001", 1001},
      {" 1029\t", 1029},  // blanks around it
      {"+5", 5},
      {"-5", -5},
      {"0010", 10},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},  // beyond int
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"++5", std::nullopt},
      {"+-5", std::nullopt},
      {"- 5", std::nullopt},
      {"0x10", std::nullopt},
      {"5.0", std::nullopt},
      {"1e3", std::nullopt},
      {"1,000", std::nullopt},
      {"5a", std::nullopt},
      {"Check this if the values are lower than the baseline", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(captionNumber(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
}  // namespace xylo
