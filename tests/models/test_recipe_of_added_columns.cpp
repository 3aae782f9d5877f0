// Columns a window adds to an imported file (a second file joined on time, a VPD column) go into
// its recipe, the joined files named by their bytes, so that the batch replay of the recipe gives
// the window's table; Undo takes them out of the recipe again. A join or VPD on a file opened
// with File > Open cannot be replayed and the recipe says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

#include "io/sha256.h"
#include "io/writer.h"
#include "models/import_window.h"
#include "pipeline/recipe.h"
#include "pipeline/run.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"
#include "workspace/work_record.h"

namespace xylo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Probes with the air temperature and humidity of the same logger.
const char* const kProbes =
    "\"TOA5\",\"CR1000\",\"1\",\"x\",\"y\",\"z\",\"Sap\"\n"
    "\"TIMESTAMP\",\"RECORD\",\"dT_1\",\"AirT\",\"RH\"\n"
    "\"TS\",\"RN\",\"mV\",\"C\",\"%\"\n"
    "\"\",\"\",\"Avg\",\"Avg\",\"Avg\"\n"
    "\"2015-05-23 07:30:00\",0,0.512,12.5,81\n"
    "\"2015-05-23 08:00:00\",1,0.510,13.0,77\n"
    "\"2015-05-23 08:30:00\",2,0.507,14.5,70\n"
    "\"2015-05-23 09:00:00\",3,0.505,15.0,66\n";

// Met data every 15 minutes, a minute late at 08:01 and without 09:00.
const char* const kMet =
    "time,Tair,Humidity\n"
    "2015-05-23 07:15,14.0,80\n"
    "2015-05-23 07:30,15.0,70\n"
    "2015-05-23 08:01,16.0,60\n"
    "2015-05-23 08:30,17.0,55\n";

struct AddedColumns : ::testing::Test {
  ScratchFolder folder;
  MapSettings settings;
  FakeMessages messages;
  FakeProgress progress;
  Workspace ds;
  std::string raw, met;

  void SetUp() override {
    raw = folder.write("probes.dat", kProbes);
    met = folder.write("met.csv", kMet);
    ASSERT_FALSE(adoptImport(ds, importOf(kProbes, true), raw, settings).has_value());
  }

  static ImportedTable importOf(const std::string& bytes, bool fillGaps) {
    ImportOptions options;
    options.fillGaps = fillGaps;
    ImportResult result = importLoggerFile(bytes, options);
    EXPECT_TRUE(std::holds_alternative<ImportedTable>(result));
    return std::move(std::get<ImportedTable>(result));
  }

  void join() {
    ASSERT_TRUE(std::holds_alternative<JoinReport>(
        addColumnsFromImport(ds, importOf(kMet, false), 0, false, met, kMet)));
  }

  std::string recipeText() { return pipeline::writeRecipe(recipeOfWork(ds, "2027-01-02T09:00:00Z")); }

  std::string tableOf(Series& series, const std::string& name) {
    const std::string path = folder.file(name);
    EXPECT_TRUE(
        writeDataFile(series, path, ',', SaveContents{}, "date", NumberLocale::c(), messages, progress));
    return readBytes(path);
  }

  // The batch converter's replay of the saved recipe, as its table.
  std::string replayed(const std::string& text) {
    const pipeline::RecipeRead read = pipeline::readRecipe(text);
    EXPECT_TRUE(read.ok) << read.error;
    pipeline::RunParameters p = read.recipe.run;
    std::vector<std::string> log;
    pipeline::RunEnvironment env{messages, progress, [&](const std::string& l) { log.push_back(l); },
                                 [](const std::string&) {}};
    Series series;
    EXPECT_EQ(pipeline::run(p, env, series), pipeline::kDone) << (log.empty() ? "" : log.front());
    return tableOf(series, "replay.csv");
  }
};

// The [read] group, where the recipe keeps the joins and the VPD column.
std::string readGroup(const std::string& text) {
  const auto from = text.find("[read]");
  return text.substr(from, text.find("\n\n", from) - from);
}

struct AddedCase {
  const char* name;
  std::function<void(AddedColumns&)> add;
  int columns;  // after the step
  const char* inRecipe;
};

TEST_F(AddedColumns, ReplayGivesTheWindowsTableAndUndoTakesTheStepOut) {
  const std::string hash = sha256Hex(kMet);
  const AddedCase cases[] = {
      {"join", [](AddedColumns& t) { t.join(); }, 9, "join_sha256 = [\""},
      {"vpd", [](AddedColumns& t) { ASSERT_EQ(addVpdToWindow(t.ds, 5, 6), 7); }, 8,
       "vpd_from = [\"6\", \"7\"]"},
      {"join then vpd",
       [](AddedColumns& t) {
         t.join();
         ASSERT_EQ(addVpdToWindow(t.ds, 7, 8), 9);
       },
       10, "vpd_from = [\"8\", \"9\"]"},
  };
  for (const AddedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(adoptImport(ds, importOf(kProbes, true), raw, settings).has_value());
    const std::string before = readGroup(recipeText());
    c.add(*this);
    ASSERT_EQ(ds.columns, c.columns);
    const std::string text = recipeText();
    EXPECT_THAT(text, HasSubstr(c.inRecipe));
    if (!ds.work.import->joins.empty()) {
      EXPECT_THAT(ds.work.import->joins, ElementsAre(met));
      EXPECT_THAT(ds.work.import->joinHashes, ElementsAre(hash));
    }
    EXPECT_TRUE(ds.work.replayNotes.empty());
    EXPECT_EQ(replayed(text), tableOf(ds, "window.csv"));
    while (ds.columns > 7) ASSERT_TRUE(undoAddedColumns(ds));
    EXPECT_EQ(readGroup(recipeText()), before);
  }
}

TEST_F(AddedColumns, OnAnOpenedFileTheRecipeSaysItDoesNotReplay) {
  const struct {
    const char* name;
    std::function<void(AddedColumns&)> add;
    const char* note;
  } cases[] = {
      {"join", [](AddedColumns& t) { t.join(); }, "joined columns from another file onto a file opened"},
      {"vpd", [](AddedColumns& t) { addVpdToWindow(t.ds, 5, 6); }, "added a VPD column to a file opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(adoptImport(ds, importOf(kProbes, true), raw, settings).has_value());
    ds.work.import.reset();  // as File > Open leaves the record
    c.add(*this);
    ASSERT_EQ(ds.work.replayNotes.size(), 1u);
    EXPECT_THAT(ds.work.replayNotes[0], HasSubstr(c.note));
    EXPECT_THAT(recipeText(), HasSubstr("\n# This recipe does not replay: the window "));
  }
}

TEST_F(AddedColumns, AVpdColumnBeforeAJoinOrASecondOneIsNoted) {
  ASSERT_EQ(addVpdToWindow(ds, 5, 6), 7);
  ASSERT_EQ(addVpdToWindow(ds, 5, 6), 8);
  join();
  EXPECT_THAT(ds.work.replayNotes,
              ElementsAre(HasSubstr("added more than one VPD column"), HasSubstr("before a join")));
}

}  // namespace
}  // namespace xylo::testing
