// Column labels shown as UTF-8 or, when they are not valid UTF-8, as Windows-1252.

#include <gtest/gtest.h>

#include "models/label_text.h"

namespace xylo {
namespace {

TEST(LabelText, TellsWellFormedUtf8FromBrokenSequences) {
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"Sap flow", true},
      {"T\xC2\xB0"
       "C",
       true},                      // degree sign
      {"\xE2\x82\xAC", true},      // euro sign
      {"\xF0\x9F\x8C\xB3", true},  // a tree, four bytes
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF, the last code point
      {"\xEF\xBF\xBE", true},      // a noncharacter is still well formed
      {"T\xB0"
       "C",
       false},                          // Windows-1252 degree sign
      {"\x80", false},                  // a continuation byte alone
      {"\xC3", false},                  // cut off
      {"\xE2\x82", false},              // cut off after two of three
      {"\xC0\xAF", false},              // overlong "/"
      {"\xE0\x80\xAF", false},          // overlong in three bytes
      {"\xF0\x80\x80\xAF", false},      // overlong in four bytes
      {"\xED\xA0\x80", false},          // a surrogate
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five-byte forms are not UTF-8
      {"\xC3\x41", false},              // the lead's follower is no continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(LabelText, ShownAsUtf8OrWindows1252) {
  struct Case {
    std::string bytes;
    std::string shown;  // UTF-8
  } cases[] = {
      {"T\xC2\xB0"
       "C",
       "T\u00B0C"},  // valid UTF-8 stays
      {"T\xB0"
       "C",
       "T\u00B0C"},  // Windows-1252 degree sign
      {"\x80 \x93x\x94", "\u20AC \u201Cx\u201D"},
      {"\x8A\x9A\x8E\x9E\x9F", "\u0160\u0161\u017D\u017E\u0178"},
      {"\xE9t\xE9", "\u00E9t\u00E9"},                              // Latin-1 range of the code page
      {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined in the code page
      // A label that already carries a replacement character is shown as UTF-8, damage and all.
      {"\xEF\xBF\xBD\xB0", "\xEF\xBF\xBD\xB0"},
  };
  for (const Case& c : cases) EXPECT_EQ(labelDisplayText(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace xylo
