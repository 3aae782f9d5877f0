// When Save asks for a file name, what the chosen name and type set, and the delimiter written.

#include <gtest/gtest.h>

#include "models/save_choice.h"

namespace xylo {
namespace {

TEST(SaveChoice, AsksWithoutANameOrDelimiterAndForSaveAs) {
  struct Case {
    std::string saveName;
    std::string delim;
    bool saveAs;
    bool asks;
  } cases[] = {
      {"", "", false, true},            // never saved
      {"", ",", false, true},           // opened since the last save: the name was cleared
      {"/d/out.csv", "", false, true},  // no delimiter known
      {"/d/out.csv", ",", true, true},  // Save As always asks
      {"/d/out.csv", ",", false, false},
      {"/d/out.txt", "\t", false, false},
  };
  for (const Case& c : cases) {
    DataSet ds;
    ds.saveName = c.saveName;
    ds.delim = c.delim;
    EXPECT_EQ(saveAsksForName(ds, c.saveAs), c.asks) << c.saveName << " [" << c.delim << "] " << c.saveAs;
  }
}

TEST(SaveChoice, TheChoiceSetsNameWithExtensionAndDelimiter) {
  struct Case {
    std::string path;
    int type;
    std::string saveName;
    std::string delim;
  } cases[] = {
      {"/d/flow", 1, "/d/flow.asc", " "},
      {"/d/flow.dat", 2, "/d/flow.txt", "\t"},
      {"/d/flow.txt", 3, "/d/flow.csv", ","},
      {"/d.v2/flow", 3, "/d.v2/flow.csv", ","},  // a dot in a folder name is no extension
  };
  for (const Case& c : cases) {
    DataSet ds;
    ds.saveName = std::string("/old.csv");
    ds.delim = std::string(",");
    EXPECT_EQ(takeSaveChoice(ds, c.path, c.type), c.saveName);
    EXPECT_EQ(ds.saveName, c.saveName);
    EXPECT_EQ(ds.delim, c.delim) << c.path;
    EXPECT_FALSE(saveAsksForName(ds, false));  // the next Save writes there again
  }
}

TEST(SaveChoice, DelimiterWrittenIsACommaWithoutOne) {
  DataSet ds;
  EXPECT_EQ(saveDelimiter(ds), ',');
  ds.delim = std::string("\t");
  EXPECT_EQ(saveDelimiter(ds), '\t');
  ds.delim = std::string(" ");
  EXPECT_EQ(saveDelimiter(ds), ' ');
}

}  // namespace
}  // namespace xylo
