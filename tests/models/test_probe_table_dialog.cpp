// Tools > Probe Table...'s model: the probe columns filled from the table beside the data file,
// the edited rows refused field by field or written as a table that reads back the same.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/reports/probe_table.h"
#include "models/probe_table_dialog.h"
#include "support/scratch_folder.h"

namespace xylo {
namespace {

// A parameter column and two probe columns, "north" and an unlabelled one.
Workspace threeColumns(const std::string& fileName) {
  Workspace ds;
  ds.columns = 3;
  ds.lines = 2;
  ds.dataArray.allocate(3, 2);
  ds.labels = {"Time", "north", "", ""};
  ds.rolesLoaded = true;
  ds.doNotConvert = {1, 0, 0};
  ds.fileName = fileName;
  return ds;
}

constexpr const char* kBeside =
    "stand_sapwood_per_ground,0.0025\n"
    "tree,dbh_cm,bark_cm,sapwood_cm,species,profile\n"
    "spruce1,35,1.2,4.5,Picea abies,gaussian\n"
    "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration\n"
    "north,spruce1,5,20,15,,species:Picea abies\n"
    "elsewhere,spruce1,0,10,,,\n";

TEST(ProbeTableDialog, RowsFromTheTableBesideAndSavedBack) {
  testing::ScratchFolder dir;
  dir.write("data.probes.csv", kBeside);
  const Workspace ds = threeColumns(dir.file("data.csv"));
  const ProbeTableBeside beside = readProbeTableBeside(ds);
  ASSERT_TRUE(beside.found);
  ASSERT_TRUE(beside.table) << beside.message;
  std::vector<ProbeRow> rows = probeRows(ds, beside.table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].column, "north");
  EXPECT_EQ(rows[0].tree, "spruce1");
  EXPECT_EQ(rows[0].depthMm, "5");
  EXPECT_EQ(rows[0].sapwoodInReachMm, "15");
  EXPECT_EQ(rows[0].calibration, "species:Picea abies");
  EXPECT_EQ(rows[1].column, "3");
  EXPECT_EQ(rows[1].tree, "");
  // A new tree named by a row is added; the other probe and the stand ratio stay.
  rows[1].tree = "pine, 2";
  rows[1].sapwoodInReachMm = "12.5";
  const ProbeTableText text = probeTableOfRows(ds, rows, beside.table);
  ASSERT_TRUE(text.text) << text.message;
  EXPECT_EQ(saveProbeTableBeside(ds, *text.text), "");
  const ProbesRead back = readProbes(testing::readBytes(dir.file("data.probes.csv")));
  ASSERT_TRUE(back.ok) << back.message;
  EXPECT_EQ(back.table.standSapwoodPerGround, 0.0025);
  ASSERT_EQ(back.table.trees.size(), 2u);
  EXPECT_EQ(back.table.trees[0].profile, RadialProfile::Gaussian);
  EXPECT_EQ(back.table.trees[0].barkCm, 1.2);
  EXPECT_EQ(back.table.trees[1].name, "pine, 2");
  EXPECT_TRUE(std::isnan(back.table.trees[1].dbhCm));
  ASSERT_EQ(back.table.probes.size(), 3u);
  EXPECT_EQ(back.table.probes[1].probe, "3");
  EXPECT_EQ(back.table.probes[1].tree, "pine, 2");
  EXPECT_EQ(back.table.probes[1].sapwoodInReachMm, 12.5);
  EXPECT_EQ(back.table.probes[1].lengthMm, 20);
  EXPECT_EQ(back.table.probes[2].probe, "elsewhere");
  EXPECT_EQ(back.table.probes[2].lengthMm, 10);
  // The text written is the one made, and making it again from what was read changes nothing.
  EXPECT_EQ(testing::readBytes(dir.file("data.probes.csv")), *text.text);
  EXPECT_EQ(probeTableCsv(back.table), *text.text);
}

TEST(ProbeTableDialog, FieldsRefusedWithAMessage) {
  struct Case {
    int field;  // 0 depth, 1 length, 2 sapwood in reach, 3 calibration
    const char* typed;
    const char* message;
  };
  const Workspace ds = threeColumns("");
  for (const Case& c :
       {Case{0, "-1", "The depth of probe north must be mm from 0 on."},
        Case{1, "0", "The length of probe north must be mm above 0."},
        Case{2, "deep", "The sapwood in reach of probe north must be mm above 0."},
        Case{3, "genus",
             "The calibration of probe north must be all, species:NAME, genus:NAME, wood:NAME, "
             "study:NAME or file:PATH."}}) {
    std::vector<ProbeRow> rows = probeRows(ds, std::nullopt);
    std::string* fields[] = {&rows[0].depthMm, &rows[0].lengthMm, &rows[0].sapwoodInReachMm,
                             &rows[0].calibration};
    *fields[c.field] = c.typed;
    const ProbeTableText text = probeTableOfRows(ds, rows, std::nullopt);
    EXPECT_FALSE(text.text) << c.typed;
    EXPECT_EQ(text.message, c.message);
  }
  // Without a file there is nowhere beside it to save.
  EXPECT_NE(saveProbeTableBeside(ds, "x"), "");
}

}  // namespace
}  // namespace xylo
