// The tree table as users write it (and its refusals), read, written back and used for the
// daily water use of a tree of two probes with a radial share; the water use file's header.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/tree_fixture.h"
#include "engine/trees.h"
#include "io/reports/tree_report.h"

namespace xylo::testing {
namespace {

TEST(TreeTable, TwoProbesWithARadialShare) {
  // The oak row without a probe carries the tree's whole area, which the two share rows split into
  // 600 and 400 cm2. The pine gives its probe's area directly.
  const TreesRead read = readTrees(
      "# an oak\n"
      "stand_sapwood_per_ground,0.002\n"
      "tree,probe,area_cm2,share\n"
      "oak,,1000,\n"
      "oak,outer,,0.6\n"
      "oak,inner,,0.4\n"
      "pine,3,250,\n");  // by column number
  ASSERT_TRUE(read.ok) << read.message;
  const TwoProbes p;
  const TreeWaterUse use = treeWaterUse(read.table, p.metrics, p.ds);
  ASSERT_TRUE(use.ok) << use.message;
  ASSERT_EQ(use.names, (std::vector<std::string>{"oak", "pine"}));
  // 2 kg m-2 over 0.06 m2 and 1 kg m-2 over 0.04 m2.
  EXPECT_NEAR(use.litres[0], 0.16, 1e-12);
  EXPECT_TRUE(std::isnan(use.litres[1]));  // a probe without a total leaves the tree's day empty
  // The pine's 250 cm2 are 0.025 m2, which at 1 kg m-2 gives 0.025 L.
  EXPECT_NEAR(use.litres[2], 0.025, 1e-12);
  EXPECT_EQ(use.areaCm2[0], 1000);
  // 0.16 L over 0.1 m2 of sapwood, 0.002 m2 of sapwood per m2 of ground.
  EXPECT_NEAR(use.perGround[0], 0.0032, 1e-12);
  const std::string csv = treeDailyCsv(use, p.metrics);
  // The inner find stops at the end of the first line and the outer one at the end of the second,
  // so both header lines, names and units, are compared with their line ends.
  EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
            "date,year,doy,oak water use,oak per ground,pine water use,pine per ground\n"
            ",,,L d-1,mm d-1,L d-1,mm d-1\n");
  // The table written reads back the same.
  const TreesRead again = readTrees(treesCsv(read.table));
  // Comparing the written text, not the structs, shows that writing and reading settle after one
  // pass. Comment lines of the input such as "# an oak" play no part in it.
  ASSERT_TRUE(again.ok) << again.message;
  EXPECT_EQ(treesCsv(again.table), treesCsv(read.table));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is compared whole, its line number included.
struct RefusalCase {
  const char* name;
  const char* text;
  const char* message;
};

class TreeTableRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TreeTableRefusal, NamesTheFault) {
  const TreesRead read = readTrees(GetParam().text);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TreeTableRefusal,
    ::testing::Values(
        RefusalCase{"NoHeader", "oak,outer,10,\n",
                    "Line 1 of the tree table: expected the line tree,probe,area_cm2,share or "
                    "stand_sapwood_per_ground,NUMBER"},
        RefusalCase{"Empty", "", "Line 0 of the tree table: there is no line tree,probe,area_cm2,share"},
        RefusalCase{"AreaNotANumber", "tree,probe,area_cm2,share\noak,outer,ten,\n",
                    "Line 2 of the tree table: the area must be a number of cm2 above 0, not 'ten'"},
        RefusalCase{"AreaAndShare", "tree,probe,area_cm2,share\noak,,100,\noak,outer,10,0.5\n",
                    "Line 3 of the tree table: a probe takes either an area or a share"},
        RefusalCase{"SharesShort", "tree,probe,area_cm2,share\noak,,100,\noak,a,,0.5\noak,b,,0.4\n",
                    "The shares of tree oak add up to 0.9, not 1."},
        RefusalCase{"ShareWithoutTreeArea", "tree,probe,area_cm2,share\noak,a,,1\n",
                    "Tree oak gives shares of its sapwood area but not the area itself."},
        RefusalCase{"ProbeTwiceInATree",
                    "tree,probe,area_cm2,share\noak,outer,10,\npine,outer,5,\noak,outer,20,\n",
                    "Line 4 of the tree table: probe outer is listed twice for tree oak"},
        RefusalCase{"SecondStandLine",
                    "stand_sapwood_per_ground,0.002\n# the ratio again\nstand_sapwood_per_ground,0.003\n"
                    "tree,probe,area_cm2,share\n",
                    "Line 3 of the tree table: a second stand_sapwood_per_ground line (the first is line 1)"},
        RefusalCase{
            "StandNotANumber", "stand_sapwood_per_ground,x\ntree,probe,area_cm2,share\n",
            "Line 1 of the tree table: the stand sapwood area per ground area must be a number above 0, not "
            "'x'"}),
    [](const auto& info) { return std::string(info.param.name); });

// readTrees sees the text alone and so accepts a name it cannot check. The probe is looked up when
// treeWaterUse gets the data, and the refusal comes from there.
TEST(TreeTable, ProbeThatIsNoColumnIsRefused) {
  const TreesRead read = readTrees("tree,probe,area_cm2,share\noak,middle,10,\n");
  ASSERT_TRUE(read.ok);
  const TwoProbes p;
  const TreeWaterUse use = treeWaterUse(read.table, p.metrics, p.ds);
  EXPECT_FALSE(use.ok);
  EXPECT_EQ(use.message, "The probe middle of tree oak is not a probe column of the data.");
}

// As text, "outer" and "2" are different probes, so the check for a probe listed twice lets them
// through. They turn out to be one column once treeWaterUse has resolved both against the data.
TEST(TreeTable, OneColumnByLabelAndByNumberIsRefused) {
  const TreesRead read = readTrees("tree,probe,area_cm2,share\noak,outer,10,\noak,2,20,\n");
  ASSERT_TRUE(read.ok) << read.message;
  const TwoProbes p;
  const TreeWaterUse use = treeWaterUse(read.table, p.metrics, p.ds);
  EXPECT_FALSE(use.ok);
  EXPECT_EQ(use.message, "The probes outer and 2 of tree oak are the same column.");
}

// A spreadsheet runs a cell that starts with = + - or @; such a name is written as text.
TEST(TreeTable, NamesThatASpreadsheetWouldRunAreWrittenAsText) {
  // The guard is an apostrophe before the name. The first name also holds quotes, so its whole
  // cell is quoted and the inner quotes are doubled. In "o=ak" the sign is not the first
  // character, so the name stays as it is.
  const struct {
    const char* name;
    const char* column;
  } cases[] = {
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\") water use\""},
      {"+1", "'+1 water use"},
      {"-1+2", "'-1+2 water use"},
      {"@SUM(A1)", "'@SUM(A1) water use"},
      {"oak", "oak water use"},
      {"o=ak", "o=ak water use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by hand, so that the names need not match a column of real data. perGround stays
    // empty, and the header then has no "per ground" column after the water use.
    TreeWaterUse use;
    use.ok = true;
    use.names = {c.name};
    use.areaCm2 = {1};
    const DailyMetrics none;
    const std::string csv = treeDailyCsv(use, none);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), std::string("date,year,doy,") + c.column);
  }
}

}  // namespace
}  // namespace xylo::testing
