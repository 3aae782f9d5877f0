// Calibration curves: the shipped experiments' fits, choosing and combining them, and the user's
// own calibration file.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/calibration.h"

namespace xylo {
namespace {

// Follows calibration curves of the form a * K^b from fitted experiments to the values a
// conversion uses. A text becomes a choice, the choice selects experiments as pointers, and
// combining them gives a mean curve with a band, which a lookup then approximates for speed of
// access over a range of K. The shipped database serves the checks on real data, while small
// tables built from known curves give results that can be worked out by hand. A user's own file
// goes through the same fit.
TEST(CalibrationDatabase, FitsReproduceThePublishedSummary) {
  const std::vector<CalibrationExperiment>& db = calibrationDatabase();
  ASSERT_EQ(db.size(), 42u);
  std::vector<PowerCurve> curves;
  int points = 0;
  for (const CalibrationExperiment& e : db) {
    EXPECT_TRUE(e.fit.ok) << e.study << " " << e.species;
    // A fit counts every pair of its experiment, so the sum of n below is also the number of
    // points in the database.
    EXPECT_EQ(e.fit.n, int(e.k.size()));
    EXPECT_GT(e.fit.residualSd, 0) << e.study;
    curves.push_back(e.fit.curve);
    points += e.fit.n;
  }
  EXPECT_EQ(points, 4024);
  const CurveSpread s = curveSpread(curves);
  EXPECT_NEAR(s.meanLogA, 4.0853, 1e-4);
  EXPECT_NEAR(s.sdLogA(), 0.6275, 1e-4);
  EXPECT_NEAR(s.meanB, 1.2746, 1e-4);
  EXPECT_NEAR(s.sdB(), 0.2618, 1e-4);
  EXPECT_NEAR(s.correlation(), 0.674, 1e-3);  // printed to three decimals
}

TEST(CalibrationDatabase, ExperimentsCarryTheirNames) {
  const std::vector<CalibrationExperiment>& db = calibrationDatabase();
  EXPECT_EQ(db.front().study, "Braun and Schmid 1999");
  EXPECT_EQ(db.front().species, "Vitis vinifera");
  EXPECT_EQ(db.front().genus, "Vitis");
  EXPECT_EQ(db.front().wood, "Ring-porous");
}

// The points lie exactly on 30 * K^1.5, so a converged fit must return both parameters with almost
// no residual. K = 0 is among them and must not upset the fit.
TEST(PowerFit, RecoversAnExactCurveFromAnyReasonableStart) {
  std::vector<double> k, y;
  for (double x : {0.0, 0.05, 0.1, 0.2, 0.4, 0.8, 1.2}) {
    k.push_back(x);
    y.push_back(30 * std::pow(x, 1.5));
  }
  // The starts put a on both sides of 30 and b below 1.5, down to a third of it, so the result
  // cannot depend on a lucky guess.
  for (const auto& [a0, b0] : {std::pair{42.84, 1.231}, std::pair{100.0, 1.231}, std::pair{5.0, 0.5}}) {
    const PowerFit fit = fitPowerCurve(k, y, a0, b0);
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(fit.curve.a, 30, 1e-8);
    EXPECT_NEAR(fit.curve.b, 1.5, 1e-10);
    EXPECT_NEAR(fit.residualSd, 0, 1e-8);
  }
}

TEST(CalibrationChoice, ReadsEveryKindAndRefusesOthers) {
  struct Case {
    const char* text;
    bool ok;
    CalibrationChoice::Kind kind;
    const char* name;
  };
  using K = CalibrationChoice::Kind;
  // The keyword is matched in any case and the name is kept as typed, spaces and slash included. A
  // prefix without a name, an unknown prefix and a bare name are refused; the kind in those rows
  // is only a filler and is not compared.
  for (const Case& c :
       {Case{"all", true, K::All, ""}, Case{"ALL", true, K::All, ""},
        Case{"species:Fagus sylvatica", true, K::Species, "Fagus sylvatica"},
        Case{"genus:Quercus", true, K::Genus, "Quercus"},
        Case{"wood:ring-porous", true, K::Wood, "ring-porous"},
        Case{"study:Granier 1985", true, K::Study, "Granier 1985"},
        Case{"file:cal/my curve.csv", true, K::File, "cal/my curve.csv"}, Case{"species:", false, K::All, ""},
        Case{"tree:x", false, K::All, ""}, Case{"Fagus", false, K::All, ""}}) {
    const auto choice = calibrationChoiceFromText(c.text);
    ASSERT_EQ(choice.has_value(), c.ok) << c.text;
    if (!choice) continue;
    EXPECT_EQ(choice->kind, c.kind) << c.text;
    EXPECT_EQ(choice->name, c.name) << c.text;
  }
}

TEST(CalibrationChoice, SelectsBySpeciesGenusWoodAndStudyInAnyCase) {
  const std::vector<CalibrationExperiment>& db = calibrationDatabase();
  using K = CalibrationChoice::Kind;
  EXPECT_EQ(selectExperiments(db, {K::All, ""}).size(), 42u);
  std::size_t byWood = 0;
  for (const char* wood : {"coniferous", "Diffuse-porous", "RING-POROUS", "Monocot"}) {
    const auto chosen = selectExperiments(db, {K::Wood, wood});
    EXPECT_FALSE(chosen.empty()) << wood;
    byWood += chosen.size();
  }
  EXPECT_EQ(byWood, 42u);  // every experiment has one of the four porosities
  for (const CalibrationExperiment* e : selectExperiments(db, {K::Genus, "quercus"}))
    EXPECT_EQ(e->genus, "Quercus");
  const auto vitis = selectExperiments(db, {K::Species, "vitis vinifera"});
  // An empty selection would let the loop below pass without comparing anything.
  ASSERT_FALSE(vitis.empty());
  for (const CalibrationExperiment* e : vitis) EXPECT_EQ(e->species, "Vitis vinifera");
  EXPECT_FALSE(selectExperiments(db, {K::Study, "braun and schmid 1999"}).empty());
  EXPECT_TRUE(selectExperiments(db, {K::Species, "Nonexistent tree"}).empty());
}

// Three hand-made curves: the mean and the band at K are those of the three predictions.
TEST(CombinedCalibration, MeanAndBandOfSeveralCurves) {
  std::vector<CalibrationExperiment> table(3);
  const double as[] = {10, 20, 60}, bs[] = {1, 1, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    table[i].study = std::string(1, char('a' + i));
    // Only the last K differs between the experiments (1, 2 and 3), so the combined range must run
    // from the shared 0.1 to the largest, 3. With b = 1 each fit is a straight line through its
    // points.
    for (double k : {0.1, 0.5, 1.0 + double(i)}) {
      table[i].k.push_back(k);
      table[i].sfd.push_back(as[i] * k);
    }
    table[i].fit = fitPowerCurve(table[i].k, table[i].sfd, as[i], bs[i]);
  }
  // The default choice selects the whole table.
  const CombinedCalibration c = combineCalibrations(selectExperiments(table, {}), "all");
  ASSERT_EQ(c.curves.size(), 3u);
  EXPECT_NEAR(c.mean(0.5), (5.0 + 10.0 + 30.0) / 3, 1e-9);
  double low = 0, high = 0;
  c.band(0.5, low, high);
  // Quantiles of {5, 10, 30}: 2.5 % at 5 + 0.05 * 5, 97.5 % at 10 + 0.95 * 20.
  EXPECT_NEAR(low, 5.25, 1e-9);
  // With three sorted values the 97.5 % quantile sits at position 0.975 * 2 = 1.95, hence 95 % of
  // the way from 10 to 30.
  EXPECT_NEAR(high, 29.0, 1e-9);
  EXPECT_DOUBLE_EQ(c.kLow, 0.1);
  EXPECT_DOUBLE_EQ(c.kHigh, 3.0);
  EXPECT_EQ(c.mean(0), 0);
}

TEST(CombinedCalibration, OneExperimentGetsAReproducibleBootstrapBand) {
  const std::vector<CalibrationExperiment>& db = calibrationDatabase();
  const auto one = selectExperiments(db, {CalibrationChoice::Kind::Study, db.front().study});
  // The choice is by study, so this also requires that the first study has a single experiment;
  // with more, the band would come from the spread between curves.
  ASSERT_EQ(one.size(), 1u);
  const CombinedCalibration c = combineCalibrations(one, "one");
  const CombinedCalibration again = combineCalibrations(one, "one");
  EXPECT_EQ(c.bandCurves.size(), std::size_t(kBootstrapResamples));
  const double k = 0.3;
  double low = 0, high = 0, low2 = 0, high2 = 0;
  c.band(k, low, high);
  again.band(k, low2, high2);
  // Exact equality holds only if both calls resample in the same sequence.
  EXPECT_EQ(low, low2);
  EXPECT_EQ(high, high2);
  // The mean is the experiment's own fit, not an average over the resampled curves.
  EXPECT_DOUBLE_EQ(c.mean(k), one.front()->fit.curve.at(k));
  EXPECT_LT(low, c.mean(k));
  EXPECT_GT(high, c.mean(k));
}

TEST(CalibrationLookup, AgreesWithTheExactCurvesOverTheRange) {
  const CombinedCalibration c = combineCalibrations(selectExperiments(calibrationDatabase(), {}), "all");
  const CalibrationLookup lookup(c, 2.0);
  // The values reach from near zero to the table's end at 2.0 and beyond it, where 3.5 must still
  // agree with the exact curves. The tolerance is relative to the mean, for the band's limits too.
  for (double k : {1e-7, 1e-4, 0.003, 0.05, 0.3, 1.0, 1.999, 2.0, 3.5}) {
    double mean = 0, low = 0, high = 0, exactLow = 0, exactHigh = 0;
    lookup.at(k, mean, low, high);
    c.band(k, exactLow, exactHigh);
    const double exact = c.mean(k);
    EXPECT_NEAR(mean, exact, 1e-6 * exact) << k;
    EXPECT_NEAR(low, exactLow, 1e-6 * exact) << k;
    EXPECT_NEAR(high, exactHigh, 1e-6 * exact) << k;
    EXPECT_EQ(lookup.meanAt(k), mean) << k;
  }
  // Starting from 1 shows that the zeros were written by the lookup.
  double mean = 1, low = 1, high = 1;
  lookup.at(0, mean, low, high);
  EXPECT_EQ(mean, 0);
  EXPECT_EQ(high, 0);
}

TEST(UserCalibration, ReadsKAndFluxInItsUnitAndFitsThem) {
  // 0.36 cm3 cm-2 h-1 per g m-2 s-1: the file's flux 100 K^1.2 in g m-2 s-1.
  std::string text = "K;SFD\n";
  // std::to_string keeps six decimals, so the fit meets slightly rounded fluxes and the tolerances
  // below are wider than for the exact curve.
  for (double k : {0.05, 0.1, 0.2, 0.4, 0.7})
    text += std::to_string(k) + ";" + std::to_string(100 * std::pow(k, 1.2)) + "\n";
  const CalibrationTable t = readUserCalibration(text, 0.36, "mine");
  ASSERT_TRUE(t.ok) << t.message;
  ASSERT_EQ(t.experiments.size(), 1u);
  EXPECT_EQ(t.experiments[0].study, "mine");
  // The unit factor scales a alone: 100 * 0.36 = 36, while b stays 1.2.
  EXPECT_NEAR(t.experiments[0].fit.curve.a, 36, 1e-3);
  EXPECT_NEAR(t.experiments[0].fit.curve.b, 1.2, 1e-4);
  // Refused are an empty text, a table of just two points and one with a flux that is not a
  // number.
  for (const char* bad : {"", "K,SFD\n0.1,2\n0.2,4\n", "0.1,2\n0.2,x\n0.3,5\n"})
    EXPECT_FALSE(readUserCalibration(bad, 1, "bad").ok) << bad;
}

TEST(CalibrationFits, CsvHasOneLinePerExperiment) {
  const auto all = selectExperiments(calibrationDatabase(), {});
  const std::string csv = calibrationFitsCsv(all);
  EXPECT_EQ(csv.rfind("study,species,genus,wood,n,a,b,residual_sd\n", 0), 0u);
  // 42 experiments and the header, each ended by a newline.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 43);
}

}  // namespace
}  // namespace xylo
