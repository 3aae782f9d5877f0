// A tree's sapwood area, the species' allometry, the radial profiles and the trees' water use
// from the probe table, each checked against numbers worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/probes.h"
#include "engine/sapwood.h"
#include "tree_fixture.h"

namespace xylo {
namespace {

constexpr double kPi = std::numbers::pi;

// A 20 mm probe of `tree` starting `depthMm` below the cambium, wholly in sapwood.
ProbeEntry probeAt(const std::string& probe, const std::string& tree, double depthMm) {
  ProbeEntry p;
  p.probe = probe;
  p.tree = tree;
  p.depthMm = depthMm;
  return p;
}

TEST(SapwoodArea, FromDbhBarkAndDepth) {
  struct Case {
    double dbh, bark, sapwood, area;
  };
  // The first tree of the shipped allometry: DBH 5, bark 0.1, sapwood 1.8 cm -> 16.96 cm2; a stem
  // of 22 cm with 1 cm of bark and 6 cm of sapwood: pi (10^2 - 4^2) = 84 pi; sapwood past the
  // centre: the whole disc inside the bark.
  for (const Case& c :
       {Case{5, 0.1, 1.8, 16.9646003293849}, Case{22, 1, 6, 84 * kPi}, Case{10, 0, 8, 25 * kPi}}) {
    EXPECT_NEAR(sapwoodAreaCm2(c.dbh, c.bark, c.sapwood), c.area, 1e-12) << c.dbh;
    EXPECT_NEAR(sapwoodAreaCm2(c.dbh, c.bark, sapwoodDepthOfArea(c.dbh, c.bark, c.area)), c.area, 1e-9);
  }
  EXPECT_NEAR(sapwoodDepthOfArea(22, 1, 84 * kPi), 6, 1e-12);
}

TEST(SapwoodAllometry, FitsAPowerOfDbhPerSpecies) {
  // Species A: area 2 DBH^1.5 exactly; species B from bark and sapwood depth.
  const AllometryTable t = readSapwoodAllometry(
      "Species,DBH_cm,Bark_cm,Sap_cm,Saparea_cm2\n"
      "A,4,,,16\nA,9,,,54\nA,16,,,128\n"
      "B,22,1,6,\nB,12,1,2,\n");
  ASSERT_TRUE(t.ok) << t.message;
  ASSERT_EQ(t.species.size(), 2u);
  EXPECT_EQ(t.species[0].species, "A");
  EXPECT_EQ(t.species[0].n, 3);
  EXPECT_NEAR(t.species[0].alpha, 2, 1e-12);
  EXPECT_NEAR(t.species[0].beta, 1.5, 1e-12);
  EXPECT_NEAR(t.species[0].rSquared, 1, 1e-12);
  // B: 84 pi at 22 cm and pi (25 - 9) = 16 pi at 12 cm.
  EXPECT_NEAR(t.species[1].beta, std::log(84.0 / 16) / std::log(22.0 / 12), 1e-12);
  EXPECT_NEAR(t.species[1].at(22), 84 * kPi, 1e-9);
  EXPECT_EQ(allometryOf(t.species, "a"), &t.species[0]);
  EXPECT_EQ(allometryOf(t.species, "C"), nullptr);
  EXPECT_FALSE(readSapwoodAllometry("Species,DBH_cm\nA,4\n").ok);
}

TEST(SapwoodAllometry, ShippedTreesGiveFourteenSpecies) {
  const std::vector<SapwoodAllometry>& fits = sapwoodAllometries();
  ASSERT_EQ(fits.size(), 14u);
  int trees = 0;
  for (const SapwoodAllometry& s : fits) {
    trees += s.n;
    EXPECT_GT(s.beta, 0.5) << s.species;
    EXPECT_LT(s.beta, 3.5) << s.species;
  }
  EXPECT_EQ(trees, 651);
  EXPECT_NE(allometryOf(fits, "Abies balsamea"), nullptr);
}

TEST(RadialProfile, AnnuliBetweenTheMidpointsOfTheProbes) {
  // Radius 10 cm inside the bark, 6 cm of sapwood, probes at 1 and 3 cm: boundaries 0, 2 and 6 cm.
  const std::vector<double> areas = annulusAreasCm2({3, 1}, 10, 6);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[1], (100 - 64) * kPi, 1e-12);
  EXPECT_NEAR(areas[0], (64 - 16) * kPi, 1e-12);
  // One probe stands for the whole sapwood.
  EXPECT_NEAR(annulusAreasCm2({1}, 10, 6)[0], 84 * kPi, 1e-12);
}

TEST(RadialProfile, GaussianThroughThreeDepthsAndItsIntegral) {
  const GaussianProfile truth{true, 2, 1, 1.5};
  const GaussianProfile g =
      fitGaussianProfile({{0.5, truth.at(0.5)}, {1.5, truth.at(1.5)}, {3, truth.at(3)}});
  ASSERT_TRUE(g.ok);
  EXPECT_NEAR(g.a, 2, 1e-12);
  EXPECT_NEAR(g.x0, 1, 1e-12);
  EXPECT_NEAR(g.s, 1.5, 1e-12);
  // A nearly flat profile integrates to its height times the sapwood area.
  EXPECT_NEAR(integrateProfile({true, 3, 0, 1e6}, 10, 6), 3 * 84 * kPi, 1e-6);
  // Falling with depth but no peak shape (ln flux linear) is no Gaussian.
  EXPECT_FALSE(fitGaussianProfile({{1, 4}, {2, 2}, {3, 1}}).ok);
  EXPECT_FALSE(fitGaussianProfile({{1, 4}, {2, 2}}).ok);
}

// Tree of DBH 22 cm, bark 1 cm, sapwood 6 cm with the probes "outer" (0-20 mm) and "inner"
// (20-40 mm): annuli of 36 pi and 48 pi cm2; daily totals 2 and 1 kg m-2 d-1 on the first day.
TEST(ProbeTreeWaterUse, AnnuliTimesTheProbesTotals) {
  testing::TwoProbes two;
  ProbeTable table;
  table.trees = {TreeEntry{"oak", 22, 1, 6, "", RadialProfile::Annuli}};
  table.probes = {probeAt("outer", "oak", 0), probeAt("3", "oak", 20)};
  table.standSapwoodPerGround = 0.002;
  const TreeWaterUse use = probeTreeWaterUse(table, two.metrics, two.ds, {});
  ASSERT_TRUE(use.ok) << use.message;
  ASSERT_EQ(use.litres.size(), 2u);
  const double litres = (2 * 36 * kPi + 1 * 48 * kPi) * 1e-4;
  EXPECT_NEAR(use.litres[0], litres, 1e-12);
  EXPECT_TRUE(std::isnan(use.litres[1]));
  EXPECT_NEAR(use.areaCm2[0], 84 * kPi, 1e-12);
  EXPECT_NEAR(use.perGround[0], litres / (84 * kPi * 1e-4) * 0.002, 1e-12);
}

TEST(ProbeTreeWaterUse, SapwoodFromTheSpeciesAllometryAndRefusals) {
  testing::TwoProbes two;
  ProbeTable table;
  table.trees = {TreeEntry{"fir", 20, 0.5, std::nan(""), "Abies balsamea", RadialProfile::Annuli}};
  table.probes = {probeAt("outer", "fir", 0)};
  const TreeWaterUse use = probeTreeWaterUse(table, two.metrics, two.ds, sapwoodAllometries());
  ASSERT_TRUE(use.ok) << use.message;
  const double area = allometryOf(sapwoodAllometries(), "Abies balsamea")->at(20);
  EXPECT_NEAR(use.areaCm2[0], area, 1e-9);
  EXPECT_NEAR(use.litres[0], 2 * area * 1e-4, 1e-9);  // one probe: the whole sapwood

  table.trees[0].species = "Nothing";
  EXPECT_EQ(probeTreeWaterUse(table, two.metrics, two.ds, sapwoodAllometries()).message,
            "Tree fir has no sapwood depth and its species 'Nothing' has no sapwood allometry.");
  table.trees[0].sapwoodCm = 3;
  table.probes[0].probe = "middle";
  EXPECT_EQ(probeTreeWaterUse(table, two.metrics, two.ds, {}).message,
            "The probe middle of tree fir is not a probe column of the data.");
}

TEST(ProbeTreeWaterUse, GaussianProfileOfThreeProbes) {
  // Three probes at 1, 3 and 5 cm with totals on a Gaussian of height 4 at 2 cm, spread 2 cm.
  Series ds = testing::makeData(4, 1);
  ds.labels = {"Time", "a", "b", "c", ""};
  const GaussianProfile truth{true, 4, 2, 2};
  DailyMetrics metrics;
  metrics.columns = {1, 2, 3};
  metrics.days = {MetricDay{0, 2014, 128}};
  metrics.cells.resize(3);
  for (int i = 0; i < 3; ++i) metrics.cells[std::size_t(i)].total = truth.at(1 + 2 * i);
  ProbeTable table;
  table.trees = {TreeEntry{"beech", 42, 1, 8, "", RadialProfile::Gaussian}};
  table.probes = {probeAt("a", "beech", 0), probeAt("b", "beech", 20), probeAt("c", "beech", 40)};
  const TreeWaterUse use = probeTreeWaterUse(table, metrics, ds, {});
  ASSERT_TRUE(use.ok) << use.message;
  EXPECT_NEAR(use.litres[0], integrateProfile(truth, 20, 8) * 1e-4, 1e-9);
  // The integral itself: Simpson against the closed form of a (R - x) exp(-(x - x0)^2 / 2s^2).
  const double s = 2, x0 = 2, radius = 20, depth = 8;
  auto erfPart = [&](double x) { return std::erf((x - x0) / (s * std::sqrt(2.0))); };
  auto expPart = [&](double x) { return std::exp(-(x - x0) * (x - x0) / (2 * s * s)); };
  const double closed = 2 * kPi * 4 *
                        ((radius - x0) * s * std::sqrt(kPi / 2) * (erfPart(depth) - erfPart(0)) +
                         s * s * (expPart(depth) - expPart(0)));
  EXPECT_NEAR(integrateProfile(truth, radius, depth), closed, 1e-9);
}

}  // namespace
}  // namespace xylo
