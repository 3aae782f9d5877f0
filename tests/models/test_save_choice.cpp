// When Save asks for a file name, what the chosen name and type set, and the delimiter written.

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "models/save_choice.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace xylo {
namespace {

// Save goes ahead without asking only when a name and a delimiter are both stored and Save As was
// not chosen. A tab counts as a delimiter like a comma does, so the last row does not ask.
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
    Workspace ds;
    ds.saveName = c.saveName;
    ds.delim = c.delim;
    // The brackets in the failure text make an empty or a tab delimiter visible.
    EXPECT_EQ(saveAsksForName(ds, c.saveAs), c.asks) << c.saveName << " [" << c.delim << "] " << c.saveAs;
  }
}

// The type alone picks the pair: 1 is .asc with a space, 2 is .txt with a tab, 3 is .csv with a
// comma. An extension already typed is replaced, not added to, so "/d/flow.dat" with type 2
// becomes "/d/flow.txt".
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
    Workspace ds;
    // The workspace starts with an earlier name and delimiter, so the checks show the choice
    // overwriting stored values and not just filling empty ones.
    ds.saveName = std::string("/old.csv");
    ds.delim = std::string(",");
    EXPECT_EQ(takeSaveChoice(ds, c.path, c.type), c.saveName);
    EXPECT_EQ(ds.saveName, c.saveName);
    EXPECT_EQ(ds.delim, c.delim) << c.path;
    EXPECT_FALSE(saveAsksForName(ds, false));  // the next Save writes there again
  }
}

TEST(SaveChoice, DelimiterWrittenIsACommaWithoutOne) {
  Workspace ds;
  // A new workspace has no delimiter. Save would ask for a name in that state, yet this function
  // still has to return a character to write with.
  EXPECT_EQ(saveDelimiter(ds), ',');
  ds.delim = std::string("\t");
  EXPECT_EQ(saveDelimiter(ds), '\t');
  ds.delim = std::string(" ");
  EXPECT_EQ(saveDelimiter(ds), ' ');
}

// The name beside the file is built only while the last chosen name is still the foreign data file
// itself. Its extension is dropped, "-xylotrace" added and the type's extension put on:
// "/d/logger.dat" with type 3 gives "/d/logger-xylotrace.csv". A dot that starts the file name, as
// in "/d/.raw", begins no extension, so that name is kept whole.
TEST(SaveChoice, ALoggerFileIsNeverProposedButTheNameBesideIt) {
  struct Case {
    const char* name;
    std::string dataFile;
    bool foreign;
    std::string lastChosen;
    int type;
    std::string proposed;
  } cases[] = {
      {"logger_file", "/d/logger.csv", true, "/d/logger.csv", 3, "/d/logger-xylotrace.csv"},
      {"type_decides_the_extension", "/d/logger.dat", true, "/d/logger.dat", 3, "/d/logger-xylotrace.csv"},
      {"space_type", "/d/raw", true, "/d/raw", 1, "/d/raw-xylotrace.asc"},
      {"dot_in_a_folder", "/d.v2/raw", true, "/d.v2/raw", 2, "/d.v2/raw-xylotrace.txt"},
      {"hidden_file", "/d/.raw", true, "/d/.raw", 3, "/d/.raw-xylotrace.csv"},
      // Our own files propose their own name, and a name chosen since is proposed as it is.
      {"own_file", "/d/out.csv", false, "/d/out.csv", 3, "/d/out.csv"},
      {"chosen_since", "/d/logger.csv", true, "/d/other.csv", 3, "/d/other.csv"},
      {"nothing_chosen", "", false, "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ds;
    ds.fileName = c.dataFile;
    ds.fileForeign = c.foreign;
    EXPECT_EQ(proposedSaveName(ds, c.lastChosen, c.type), c.proposed);
  }
}

// The chosen path is what the user gave, the target what will be written once the extension is
// forced. A question comes when the target is the data file, or when it exists and differs from
// the chosen path. "typed.txt" exists, but its target "typed.csv" does not, so nothing is asked.
TEST(SaveChoice, ReplacingTheDataFileOrAnotherFileThanAskedAboutAsksOnceMore) {
  testing::ScratchFolder dir;
  const std::string source = dir.write("logger.csv", "A,B\n1,2\n");
  const std::string other = dir.write("other.csv", "x");
  dir.write("typed.txt", "y");
  Workspace ds;
  ds.fileName = source;
  struct Case {
    const char* name;
    std::string chosen;
    std::string target;
    bool asks;
    const char* starts;  // the question's first words
  } cases[] = {
      {"new_file", dir.file("new.txt"), dir.file("new.csv"), false, ""},
      // The file dialog itself asked about a name it was given as is.
      {"existing_file_as_typed", other, other, false, ""},
      {"data_file", source, source, true, "\"logger.csv\" is the file these data were read from."},
      {"data_file_by_another_path", dir.file("./logger.csv"), dir.file("./logger.csv"), true,
       "\"logger.csv\" is the file"},
      {"data_file_through_the_forced_extension", dir.file("logger.txt"), source, true,
       "\"logger.csv\" is the"},
      {"other_file_through_the_forced_extension", dir.file("typed.txt"), dir.file("typed.csv"), false, ""},
      {"other_existing_file_through_the_forced_extension", dir.file("other.txt"), other, true,
       "\"other.csv\" already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each answer gets its own message fake, so the call count below belongs to a single
    // confirmation.
    for (Answer answer : {Answer::Yes, Answer::No}) {
      testing::FakeMessages messages;
      messages.answers.push_back(answer);
      const bool go = confirmSaveTarget(ds, c.chosen, c.target, "Save:", messages);
      ASSERT_EQ(messages.calls.size(), c.asks ? 1u : 0u);
      // Where no question is due the save must go on even with No queued, which shows that the
      // answer was not consulted.
      EXPECT_EQ(go, !c.asks || answer == Answer::Yes);
      if (!c.asks) continue;
      // rfind from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(messages.calls[0].text.rfind(c.starts, 0), 0u) << messages.calls[0].text;
      EXPECT_EQ(messages.calls[0].title, "Save:");
      EXPECT_EQ(messages.calls[0].buttons, Buttons::YesNo);
    }
  }
}

TEST(SaveChoice, AFailedSaveForgetsTheNameAndASuccessfulOneIsSaved) {
  Workspace ds;
  ds.saveName = std::string("/nowhere/out.csv");
  ds.delim = std::string(",");
  // Starting from false shows both halves: a failed save leaves the flag alone, a successful one
  // sets it.
  ds.saveCheck = false;
  saveFinished(ds, false);
  EXPECT_FALSE(ds.saveCheck);
  EXPECT_TRUE(saveAsksForName(ds, false));
  // The name is set again because the failed save above dropped it.
  ds.saveName = std::string("/d/out.csv");
  saveFinished(ds, true);
  EXPECT_TRUE(ds.saveCheck);
  EXPECT_EQ(ds.saveName, "/d/out.csv");
}

// A save whose chosen planes hold nothing but missing values asks first; No stops it.
TEST(BlankPlanes, AskOnlyWhenNoProbeColumnHoldsAValue) {
  Series ds = testing::makeData(3, 4);  // readings 1, baseline and output blank
  ds.doNotConvert = {1, 0, 0};          // a time column: written from its readings anyway
  // This converted value sits in the time column, which is not a probe column, so the output plane
  // must still count as blank in the first two rows.
  ds.at(kConverted, 0, 0) = 5;
  struct Case {
    // The first three flags choose the readings, the baseline and the output, in that order. The
    // last row holds values because the readings are all 1.
    SaveContents contents;
    bool holds;
  } cases[] = {
      {{false, false, true, true, true}, false},  // the default: output only
      {{false, true, true, true, true}, false},
      {{true, false, true, true, true}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(chosenPlanesHoldValues(ds, c.contents), c.holds);
  // One value is enough, even in the last line of the last column.
  ds.at(kConverted, 2, 3) = 0.5;
  EXPECT_TRUE(chosenPlanesHoldValues(ds, SaveContents{}));
  // Blanked again so that the confirmations below meet an empty output plane.
  ds.at(kConverted, 2, 3) = ds.blank;

  testing::FakeMessages messages;
  // The answers are used in order, No for the first call and Yes for the second. The third call
  // further down has none queued, as it must not ask.
  messages.answers = {Answer::No, Answer::Yes};
  EXPECT_FALSE(confirmSaveOfBlankPlanes(ds, SaveContents{}, "Save:", messages));
  EXPECT_TRUE(confirmSaveOfBlankPlanes(ds, SaveContents{}, "Save:", messages));
  ASSERT_EQ(messages.calls.size(), 2u);
  EXPECT_EQ(messages.calls[0].text,
            "The converted data hold no values yet: nothing but missing values would be saved. Save anyway?");
  EXPECT_EQ(messages.calls[0].buttons, Buttons::YesNo);
  EXPECT_TRUE(confirmSaveOfBlankPlanes(ds, SaveContents{true, false, true, true, true}, "Save:", messages));
  EXPECT_EQ(messages.calls.size(), 2u);  // readings chosen: nothing asked
}

}  // namespace
}  // namespace xylo
