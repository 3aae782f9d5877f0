// A discarded probe column: every step passes it by, the work's recipe keeps it, and a met
// column cannot be discarded.

#include <gtest/gtest.h>

#include <vector>

#include "engine/daily.h"
#include "pipeline/recipe.h"
#include "pipeline/steps.h"
#include "workspace/discard.h"
#include "workspace/work_record.h"
#include "workspace/workspace_fixture.h"

namespace xylo {
namespace {

TEST(DiscardColumn, EveryStepPassesItByAndTheRecipeKeepsIt) {
  testing::RecordingContext rc;
  Workspace ds = testing::makeWorkspace(4, 10);
  ds.doNotConvert = {0, 0, 0, 1};  // column 4 is a met column
  ds.saveCheck = true;
  EXPECT_TRUE(discardColumn(ds, 1, true, rc.ctx));
  EXPECT_TRUE(ds.isDiscarded(1));
  EXPECT_TRUE(ds.isParameterColumn(1));  // not converted
  EXPECT_FALSE(ds.saveCheck);            // unsaved
  // The columns the steps take (zero flow, conversion, quality, fills) and the daily results'.
  EXPECT_EQ(pipeline::probeColumns(ds), (std::vector<int>{0, 2}));
  EXPECT_EQ(metricColumns(ds, TimeColumns{-1, -1, -1, -1}), (std::vector<int>{0, 2}));

  // A met column is no probe to discard; one beyond the table is none at all.
  EXPECT_FALSE(discardColumn(ds, 3, true, rc.ctx));
  EXPECT_FALSE(ds.isDiscarded(3));
  EXPECT_FALSE(discardColumn(ds, 4, true, rc.ctx));

  // The work's recipe names it in its column roles, and a restored work has it again.
  const pipeline::Recipe recipe = recipeOfWork(ds, "2027-01-02T06:00:00Z");
  EXPECT_EQ(recipe.run.discardedColumns, (std::vector<int>{2}));
  EXPECT_EQ(recipe.run.parameterColumns, (std::vector<int>{2, 4}));
  const pipeline::RecipeRead read = pipeline::readRecipe(pipeline::writeRecipe(recipe));
  ASSERT_TRUE(read.ok) << read.error;
  Workspace again = testing::makeWorkspace(4, 10);
  ASSERT_EQ(restoreFromRecipe(again, read.recipe), "");
  EXPECT_TRUE(again.isDiscarded(1));
  EXPECT_FALSE(again.isDiscarded(3));
  EXPECT_TRUE(again.isParameterColumn(3));

  // Taken back: a probe again, converted and counted.
  EXPECT_TRUE(discardColumn(ds, 1, false, rc.ctx));
  EXPECT_FALSE(ds.isDiscarded(1));
  EXPECT_FALSE(ds.isParameterColumn(1));
  EXPECT_EQ(pipeline::probeColumns(ds), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(recipeOfWork(ds, "").run.discardedColumns.empty());
}

}  // namespace
}  // namespace xylo
