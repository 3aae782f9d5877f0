// The replay runs the quality rules, the zero flow, the edits made by hand and the fills in that
// order. Steps the window runs in another order that can change the numbers are noted in the
// work's record, told when its recipe is saved and written at the top of the recipe; orders
// that give the same numbers are not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pipeline/recipe.h"
#include "workspace/steps.h"
#include "workspace/work_record.h"
#include "workspace/workspace_fixture.h"

namespace xylo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Step = std::function<void(Workspace&, EngineContext&)>;

const Step kBlank = [](Workspace& ds, EngineContext&) {
  ds.work.quality = pipeline::QualityStep{};
  recordQualityBlank(ds);
};
const Step kZeroFlowAll = [](Workspace& ds, EngineContext&) {
  ZeroFlowParams p;
  p.method = ZeroFlowMethod::Predawn;
  p.column = -1;
  recordZeroFlow(ds, p);
};
// A run on column 1 alone.
const Step kZeroFlowSecond = [](Workspace& ds, EngineContext&) {
  ZeroFlowParams p;
  p.method = ZeroFlowMethod::Predawn;
  p.column = 1;
  recordZeroFlow(ds, p);
};
const Step kDeleteReading = [](Workspace& ds, EngineContext&) {
  ds.curCol = 0;
  logEdit(ds, pipeline::EditKind::DeleteReadings, kUnconverted, 2, 2);
};
const Step kMovePoint = [](Workspace& ds, EngineContext&) {
  ds.curCol = 0;
  logEdit(ds, pipeline::EditKind::MovePoint, kUnconverted, 3, 3, 2);
};
const Step kFill = [](Workspace& ds, EngineContext& ctx) {
  FillMarks marks;
  fillShortGapsStep(ds, {0, 1}, 2, marks, ctx);
};

struct OrderCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<const char*> notes;  // a part of each note, in order
};

TEST(ReplayOrder, StepsOutOfTheReplaysOrderAreNotedInTheRecipe) {
  const char* fillsAfterZeroFlow =
      "replays the fills after the zero-flow method; the window filled before it";
  const char* editsAfterZeroFlow = "replays the edits made by hand after the zero-flow method";
  const OrderCase cases[] = {
      {"in the replay's order", {kBlank, kZeroFlowAll, kDeleteReading, kMovePoint, kFill}, {}},
      {"fill, then zero flow", {kFill, kZeroFlowAll}, {fillsAfterZeroFlow}},
      {"a second zero-flow run after the fills", {kZeroFlowAll, kFill, kZeroFlowAll}, {fillsAfterZeroFlow}},
      {"edit, then zero flow", {kDeleteReading, kZeroFlowAll}, {editsAfterZeroFlow}},
      {"point moved, then zero flow over it", {kMovePoint, kZeroFlowAll}, {editsAfterZeroFlow}},
      {"edit of another probe, then zero flow on one", {kDeleteReading, kZeroFlowSecond}, {}},
      {"edit of readings, then blank", {kDeleteReading, kBlank}, {"flagged before the edits made by hand"}},
      {"point moved, then blank", {kMovePoint, kBlank}, {}},
      {"zero flow, then blank", {kZeroFlowAll, kBlank}, {"flagged before the zero-flow method"}},
      {"fill, then blank", {kFill, kBlank}, {"flagged before the fills"}},
      {"fill, then edit", {kFill, kDeleteReading}, {"replays the edits made by hand before the fills"}},
      {"fill, then edit, then zero flow",
       {kFill, kDeleteReading, kZeroFlowAll},
       {"edits made by hand before the fills", fillsAfterZeroFlow, editsAfterZeroFlow}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingContext rc;
    Workspace ds = testing::makeWorkspace(2, 6);
    ds.saveName = "work.csv";
    for (const Step& step : c.steps) step(ds, rc.ctx);
    ASSERT_EQ(ds.work.replayNotes.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i)
      EXPECT_THAT(ds.work.replayNotes[i], HasSubstr(c.notes[i]));

    // The recipe carries each note as a comment line at its top and still reads.
    const std::string text = pipeline::writeRecipe(recipeOfWork(ds, "2027-01-02T09:00:00Z"));
    const std::string top = text.substr(0, text.find("\n["));
    const std::string told = replayNotesText(ds);
    if (c.notes.empty()) {
      EXPECT_THAT(told, IsEmpty());
      EXPECT_EQ(top.find("# This recipe"), std::string::npos);
    } else {
      EXPECT_THAT(told, HasSubstr("work.recipe.toml:"));
    }
    for (const std::string& n : ds.work.replayNotes) {
      EXPECT_THAT(top, HasSubstr("\n# " + n + "\n"));
      EXPECT_THAT(told, HasSubstr("\n" + n));
    }
    // Read back, the notes come with the work and are written again.
    const pipeline::RecipeRead read = pipeline::readRecipe(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.recipe.run.replayNotes, ds.work.replayNotes);
    EXPECT_EQ(pipeline::writeRecipe(read.recipe), text);
  }
}

TEST(ReplayOrder, ANoteIsGivenOnce) {
  testing::RecordingContext rc;
  Workspace ds = testing::makeWorkspace(2, 6);
  kFill(ds, rc.ctx);
  kZeroFlowAll(ds, rc.ctx);
  kZeroFlowAll(ds, rc.ctx);
  EXPECT_THAT(ds.work.replayNotes, ElementsAre(HasSubstr("replays the fills after the zero-flow method")));
}

}  // namespace
}  // namespace xylo
