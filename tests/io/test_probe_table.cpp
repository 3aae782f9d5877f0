// The probe table as users write it beside their data file.

#include <gtest/gtest.h>

#include <cmath>

#include "io/reports/probe_table.h"

namespace xylo {
namespace {

// Feeds whole probe tables to readProbes as text and checks three outcomes: a good table, refused
// tables, and the sidecar path made from a data file's name. A good table sets ok and fills table
// with the stand ratio, trees and probes; a refused one leaves ok false and explains itself in
// message. The tree and probe heading lines decide how the rows under them are read. A probe
// points to its tree by name, so that link is checked as well as the cells.
TEST(ProbeTableFile, ReadsTreesProbesAndTheStandRatio) {
  const ProbesRead r = readProbes(
      "# spruce and oak\n"
      "stand_sapwood_per_ground,0.0025\n"
      "tree,dbh_cm,bark_cm,sapwood_cm,species,profile\n"
      "spruce1,35,1.2,4.5,Picea abies,annuli\n"
      "oak2,40,,,Quercus rubra,Gaussian\n"
      "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\n"
      "dV_mV,spruce1,0,20,15,,species:Picea abies\n"
      "7,oak2,10,,,,\n"
      "\"a, b\",,5,30\n");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_DOUBLE_EQ(r.table.standSapwoodPerGround, 0.0025);
  ASSERT_EQ(r.table.trees.size(), 2u);
  EXPECT_EQ(r.table.trees[0].name, "spruce1");
  EXPECT_DOUBLE_EQ(r.table.trees[0].dbhCm, 35);
  EXPECT_DOUBLE_EQ(r.table.trees[0].barkCm, 1.2);
  EXPECT_DOUBLE_EQ(r.table.trees[0].sapwoodCm, 4.5);
  // The cell says Gaussian while the refusal text offers gaussian, so a capital in the profile
  // word must not matter.
  EXPECT_EQ(r.table.trees[1].profile, RadialProfile::Gaussian);
  // An empty bark cell counts as 0 cm, but an empty sapwood cell becomes NaN, so that an unknown
  // depth is not mistaken for a measured one.
  EXPECT_EQ(r.table.trees[1].barkCm, 0);
  EXPECT_TRUE(std::isnan(r.table.trees[1].sapwoodCm));
  ASSERT_EQ(r.table.probes.size(), 3u);
  EXPECT_EQ(r.table.probes[0].calibration, "species:Picea abies");
  EXPECT_DOUBLE_EQ(r.table.probes[0].sapwoodInReachMm, 15);
  // 15 mm in sapwood of a 20 mm probe gives 15 / 20 = 0.75.
  EXPECT_DOUBLE_EQ(sapwoodShareOf(r.table.probes[0]), 0.75);
  EXPECT_EQ(r.table.probes[1].lengthMm, 20);  // the default length
  EXPECT_TRUE(std::isnan(r.table.probes[1].sapwoodInReachMm));
  // With the reach unknown (NaN), the share must come out as 1 and not as NaN.
  EXPECT_EQ(sapwoodShareOf(r.table.probes[1]), 1);
  EXPECT_EQ(r.table.probes[2].probe, "a, b");
  // An empty tree name is allowed; a name that matches no tree row is refused, as the oak case
  // below shows.
  EXPECT_EQ(r.table.probes[2].tree, "");
}

TEST(ProbeTableFile, RefusesWithTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {
           Case{"x,1\n",
                "Line 1 of the probe table: expected the line tree,dbh_cm,bark_cm,sapwood_cm,species,profile "
                "or probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration"},
           Case{"tree,dbh_cm,bark_cm,sapwood_cm,species,profile\nt,0\n",
                "Line 2 of the probe table: the DBH must be cm above 0, not '0'"},
           Case{"tree,dbh_cm,bark_cm,sapwood_cm,species,profile\nt,10,,,,conic\n",
                "Line 2 of the probe table: the profile must be annuli or gaussian, not 'conic'"},
           Case{"probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\np,,1,20,0\n",
                "Line 2 of the probe table: the sapwood in reach must be mm above 0, not '0'"},
           Case{
               "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\np,,,,,,tree:x\n",
               "Line 2 of the probe table: the calibration must be all, species:NAME, genus:NAME, wood:NAME, "
               "study:NAME or file:PATH, not 'tree:x'"},
           Case{"probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\np,oak\n",
                "The probe p belongs to the tree oak, which the table does not give."},
           Case{"tree,dbh_cm,bark_cm,sapwood_cm,species,profile\nt,10\n",
                "Line 0 of the probe table: there is no probe under the line "
                "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration"},
       }) {
    const ProbesRead r = readProbes(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(ProbeTableFile, SidecarBesideTheDataFile) {
  EXPECT_EQ(probesSidecarPath("folder/spruce.csv"), "folder/spruce.probes.csv");
  // A name without an extension gets the suffix appended, where spruce.csv has its .csv replaced.
  EXPECT_EQ(probesSidecarPath("spruce"), "spruce.probes.csv");
}

}  // namespace
}  // namespace xylo
