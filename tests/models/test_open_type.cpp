// File > Open's type: the type of the last open kept in the settings, and the question when the
// chosen type reads a file of another type's extension as one single column.

#include <gtest/gtest.h>

#include <string>

#include "models/open_type.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo {
namespace {

using testing::FakeMessages;
using testing::MapSettings;
using testing::ScratchFolder;

// The type is stored as decimal text, so 3 is written as "3". Reading it back accepts 1 to 3 and
// answers 1 for anything else tried here.
TEST(OpenType, TheLastTypeIsKeptInTheSettings) {
  MapSettings store;
  EXPECT_EQ(lastOpenType(store), 1);  // never opened: space delimited, as before
  keepOpenType(store, 3);
  EXPECT_EQ(store.values["OpenType"], "3");
  EXPECT_EQ(lastOpenType(store), 3);
  // "0" and "4" lie just outside the range on either side, and "comma" is no number. Without the
  // fallback a damaged setting would select a type that does not exist.
  for (const char* stored : {"0", "4", "-1", "comma"}) {
    store.values["OpenType"] = stored;
    EXPECT_EQ(lastOpenType(store), 1) << stored;
  }
}

// Types are 1 for space, 2 for tab and 3 for comma; 0 means keep the chosen type. An offer needs
// the chosen type to see one column and the extension's own type to see several. "DOY;Time;S1" in
// a .csv stays one column under commas too, so it gives 0.
TEST(OpenType, AnotherTypeIsOfferedOnlyWhenTheChosenOneSeesOneColumn) {
  struct Case {
    const char* name;
    const char* file;
    int chosen;
    const char* firstLine;
    int offered;
  } cases[] = {
      {"csv_read_as_space", "/d/a.csv", 1, "DOY,Time,S1", 3},
      {"csv_read_as_tab", "/d/a.CSV", 2, "DOY,Time,S1", 3},
      {"txt_read_as_comma", "/d/a.txt", 3, "DOY\tTime\tS1", 2},
      {"asc_read_as_comma", "/d/a.asc", 3, "  DOY  Time S1", 1},
      {"own_header_read_as_tab", "/d/out.csv", 2, "Xylotrace output: Monday, 1 June,converted,2 columns", 3},
      // The chosen type sees several columns: it was meant.
      {"csv_with_spaces_read_as_space", "/d/a.csv", 1, "DOY Time S1", 0},
      {"extension_of_the_chosen_type", "/d/a.csv", 3, "DOY;Time;S1", 0},
      // One column either way: nothing to gain.
      {"single_column", "/d/a.csv", 1, "S1", 0},
      {"semicolons", "/d/a.csv", 1, "DOY;Time;S1", 0},
      {"no_type_of_its_own", "/d/a.dat", 1, "DOY,Time,S1", 0},
      {"no_extension", "/d.csv/a", 1, "DOY,Time,S1", 0},
      {"empty_line", "/d/a.csv", 1, "", 0},
  };
  // In "/d.csv/a" the dot belongs to the folder, so an extension search over the whole path would
  // wrongly offer 3.
  for (const Case& c : cases) {
    EXPECT_EQ(betterOpenType(c.file, c.chosen, c.firstLine), c.offered) << c.name;
  }
}

// A missing file and a file of bare line ends both give "", the line for which betterOpenType
// answers 0.
TEST(OpenType, FirstTextLineSkipsEmptyLinesAndTheLineEnd) {
  ScratchFolder dir;
  EXPECT_EQ(firstTextLine(dir.write("a.csv", "\r\n\nDOY,S1\r\n1,2\r\n")), "DOY,S1");
  EXPECT_EQ(firstTextLine(dir.write("b.csv", "only")), "only");
  EXPECT_EQ(firstTextLine(dir.write("c.csv", "\r\n\r\n")), "");
  EXPECT_EQ(firstTextLine(dir.file("missing.csv")), "");
}

// Yes switches from 1 to the offered 3 and No keeps 1. The question shows the file name without
// its folder.
TEST(OpenType, TheQuestionDecides) {
  ScratchFolder dir;
  const std::string csv = dir.write("logger.csv", "DOY,Time,S1\r\n152,0,1\r\n");
  for (Answer answer : {Answer::Yes, Answer::No}) {
    FakeMessages messages;
    messages.answers.push_back(answer);
    EXPECT_EQ(openTypeFor(csv, 1, "Open", messages), answer == Answer::Yes ? 3 : 1);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text,
              "Read as space delimited, the first line of \"logger.csv\" is one single column. Its extension "
              "belongs to comma delimited files.\r\n\r\nRead it as comma delimited instead?");
    EXPECT_EQ(messages.calls[0].title, "Open");
    EXPECT_EQ(messages.calls[0].buttons, Buttons::YesNo);
  }
  FakeMessages messages;
  // Type 3 already matches the .csv extension, so it comes back without a question.
  EXPECT_EQ(openTypeFor(csv, 3, "Open", messages), 3);
  EXPECT_TRUE(messages.calls.empty());
}

}  // namespace
}  // namespace xylo
