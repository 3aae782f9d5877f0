// The daily results dialog's tree box: the tree table or the probe table, and the file it starts
// with.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/tree_fixture.h"
#include "models/tree_tables.h"
#include "support/scratch_folder.h"

namespace xylo {
namespace {

TEST(TreeTables, TreeTableOrProbeTable) {
  testing::TwoProbes two;
  Workspace ds;
  static_cast<Series&>(ds) = std::move(two.ds);
  bool empty = false;
  // The tree table: areas as given.
  TreeWaterUse use = treesOfText("tree,probe,area_cm2,share\nT,outer,100,\n", two.metrics, ds, empty);
  ASSERT_TRUE(use.ok) << use.message;
  EXPECT_FALSE(empty);
  EXPECT_NEAR(use.litres[0], 2 * 100e-4, 1e-12);
  // The probe table: one probe stands for the tree's whole sapwood, pi (10^2 - 4^2) cm2.
  const std::string probes =
      "tree,dbh_cm,bark_cm,sapwood_cm,species,profile\nT,22,1,6,,\n"
      "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\nouter,T,0,20,,,\n";
  EXPECT_TRUE(holdsProbeTable(probes));
  use = treesOfText(probes, two.metrics, ds, empty);
  ASSERT_TRUE(use.ok) << use.message;
  EXPECT_NEAR(use.litres[0], 2 * 84 * std::numbers::pi * 1e-4, 1e-12);
  // Just the headings: no tree; a bad line: the table's message.
  treesOfText("tree,probe,area_cm2,share\n", two.metrics, ds, empty);
  EXPECT_TRUE(empty);
  use = treesOfText("probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\np,,x\n",
                    two.metrics, ds, empty);
  EXPECT_FALSE(use.ok);
  EXPECT_EQ(use.message, "Line 2 of the probe table: the depth must be mm from 0 on, not 'x'");
}

TEST(TreeTables, TextBesideTheDataFile) {
  testing::ScratchFolder dir;
  const std::string data = dir.file("spruce.csv");
  EXPECT_EQ(treeTextBeside(data), "");
  dir.write("spruce.probes.csv", "probes");
  EXPECT_EQ(treeTextBeside(data), "probes");
  dir.write("spruce.trees.csv", "trees");
  EXPECT_EQ(treeTextBeside(data), "trees");  // the tree table first, as before
}

}  // namespace
}  // namespace xylo
