// The table of file types: the filter lists the dialogs show, and finding a type by its filter
// index or its extension.
#include <gtest/gtest.h>

#include "io/file_types.h"
#include "io/reader.h"
#include "io/writer.h"

namespace xylo {
namespace {

TEST(FileTypes, DialogFilterLists) {
  EXPECT_EQ(openDialogFilter(),
            "Space Delimited (*.asc)|*.asc|Tab delimited (*.txt)|*.txt|Comma Delimited (*.csv), "
            "(*.dat)|*.csv;*.dat");
  EXPECT_EQ(saveDialogFilter(),
            "Space Delimited (*.asc)|*.asc|Tab delimited (*.txt)|*.txt|_Comma Delimited (*.csv)|*.csv");
}

TEST(FileTypes, ByFilterIndexEveryOtherIndexIsComma) {
  const struct {
    int index;
    char delim;
    const char* extension;
  } cases[] = {
      {1, ' ', ".asc"}, {2, '\t', ".txt"}, {3, ',', ".csv"},
      {0, ',', ".csv"}, {4, ',', ".csv"},  {-1, ',', ".csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(fileTypeAt(c.index).delim, c.delim);
    EXPECT_STREQ(fileTypeAt(c.index).extension, c.extension);
    // The Open and Save commands read the same table.
    EXPECT_EQ(delimiterForOpenFilter(c.index), c.delim);
    EXPECT_EQ(delimiterForSaveType(c.index), c.delim);
    EXPECT_EQ(forceExtension("run", c.index), std::string("run") + c.extension);
  }
}

TEST(FileTypes, ByExtensionInAnyCase) {
  const struct {
    const char* extension;
    int index;  // 0: no type
  } cases[] = {
      {"asc", 1}, {"ASC", 1}, {"txt", 2},  {"Txt", 2}, {"csv", 3},  {"CSV", 3},
      {"dat", 0}, {"", 0},    {".csv", 0}, {"cs", 0},  {"csvx", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    const DataFileType* type = fileTypeWithExtension(c.extension);
    EXPECT_EQ(type ? type->index : 0, c.index);
  }
}

}  // namespace
}  // namespace xylo
