// The file dialogs' filter lists and the names shown for them.

#include <gtest/gtest.h>

#include "models/file_filters.h"

namespace xylo {
namespace {

// Whole vectors are compared, so order, count and both fields must match; the later tests build
// their filters by hand and don't depend on the parser.
TEST(FileFilters, PairsInOrder) {
  // The adjacent literals join without a bar between them, so "Comma Delimited (*.csv), (*.dat)"
  // is one description.
  const std::vector<FileFilter> open = parseFileFilters(
      "Space Delimited (*.asc)|*.asc|Tab delimited (*.txt)|*.txt|Comma Delimited (*.csv), "
      "(*.dat)|*.csv;*.dat");
  const std::vector<FileFilter> expected = {{"Space Delimited (*.asc)", "*.asc"},
                                            {"Tab delimited (*.txt)", "*.txt"},
                                            {"Comma Delimited (*.csv), (*.dat)", "*.csv;*.dat"}};
  EXPECT_EQ(open, expected);
  // Three fields make one pair; the leftover description has no patterns field and is dropped.
  EXPECT_EQ(parseFileFilters("All|*.*|Dangling"), (std::vector<FileFilter>{{"All", "*.*"}}));
  // The closing bar is enough to complete a pair, even with nothing after it.
  EXPECT_EQ(parseFileFilters("Empty patterns|"), (std::vector<FileFilter>{{"Empty patterns", ""}}));
  EXPECT_TRUE(parseFileFilters("").empty());
  EXPECT_TRUE(parseFileFilters("No patterns").empty());
}

// Semicolons become spaces in the appended list, so a description ending in "(*.dat)" doesn't
// count as already ending in "(*.csv *.dat)".
TEST(FileFilters, DialogNamesEndWithThePatterns) {
  struct Case {
    FileFilter filter;
    const char* name;
  } cases[] = {
      {{"Space Delimited (*.asc)", "*.asc"}, "Space Delimited (*.asc)"},  // already there
      {{"Comma Delimited (*.csv), (*.dat)", "*.csv;*.dat"}, "Comma Delimited (*.csv), (*.dat) (*.csv *.dat)"},
      {{"_Comma Delimited (*.csv)", "*.csv"}, "_Comma Delimited (*.csv)"},
      {{"Text", "*.txt"}, "Text (*.txt)"},
      {{"(*.txt)", "*.txt"}, "(*.txt)"},
      {{"", "*.a;*.b;*.c"}, " (*.a *.b *.c)"},
      // Listed in the list's own form: shown once, in the dialog's.
      {{"Logger files (*.dat;*.csv)", "*.dat;*.csv"}, "Logger files (*.dat *.csv)"},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogFilterName(c.filter), c.name) << c.filter.description;
}

TEST(FileFilters, DefaultSuffixIsTheFirstPatternsExtension) {
  EXPECT_EQ(defaultSuffix({"Comma", "*.csv;*.dat"}), "csv");
  EXPECT_EQ(defaultSuffix({"Space", "*.asc"}), "asc");
  EXPECT_EQ(defaultSuffix({"All", "*"}), "");
  // A wildcard after the dot is no usable extension, so the result is empty as for "*", which has
  // no dot.
  EXPECT_EQ(defaultSuffix({"All", "*.*"}), "");
  EXPECT_EQ(defaultSuffix({"Named", "data"}), "");
}

}  // namespace
}  // namespace xylo
