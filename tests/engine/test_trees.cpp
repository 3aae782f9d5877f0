// Whole-tree water use: the litres of a tree of two probes with a radial share, per tree and per
// ground area, and the tree table's file beside the data file.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/tree_fixture.h"
#include "engine/trees.h"

namespace xylo::testing {
namespace {

// A tree whose two probes stand for shares of its sapwood area, a tree of one probe given by its
// column number, then a probe that names no column.
TEST(TreeWaterUse, LitresPerTreeAndPerGround) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  TreeTable table;
  table.standSapwoodPerGround = 0.002;
  table.trees = {Tree{"oak", 1000, {TreeProbe{"outer", kNaN, 0.6}, TreeProbe{"inner", kNaN, 0.4}}},
                 Tree{"pine", kNaN, {TreeProbe{"3", 250, kNaN}}}};
  const TwoProbes p;
  const TreeWaterUse use = treeWaterUse(table, p.metrics, p.ds);
  ASSERT_TRUE(use.ok) << use.message;
  ASSERT_EQ(use.names, (std::vector<std::string>{"oak", "pine"}));
  // 2 kg m-2 over 0.06 m2 and 1 kg m-2 over 0.04 m2.
  EXPECT_NEAR(use.litres[0], 0.16, 1e-12);
  EXPECT_TRUE(std::isnan(use.litres[1]));  // a probe without a total leaves the tree's day empty
  EXPECT_NEAR(use.litres[2], 0.025, 1e-12);
  EXPECT_EQ(use.areaCm2, (std::vector<double>{1000, 250}));
  // 0.16 L over 0.1 m2 of sapwood, 0.002 m2 of sapwood per m2 of ground.
  EXPECT_NEAR(use.perGround[0], 0.0032, 1e-12);
  table.trees[1].probes[0].probe = "middle";
  const TreeWaterUse refused = treeWaterUse(table, p.metrics, p.ds);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "The probe middle of tree pine is not a probe column of the data.");
}

TEST(TreeTable, SidecarBesideTheDataFile) {
  EXPECT_EQ(treesSidecarPath("/data/spruce.csv"), "/data/spruce.trees.csv");
  EXPECT_EQ(treesSidecarPath("/data.v2/spruce"), "/data.v2/spruce.trees.csv");
  EXPECT_EQ(treesSidecarPath(".hidden"), ".hidden.trees.csv");
}

}  // namespace
}  // namespace xylo::testing
