// The uncertainty run's calibration and sapwood factors: (ln a, b) drawn jointly from the curves'
// spread, the sapwood depth drawn and truncated, Latin hypercube sampling, Jansen's total-order
// indices and the per-step bands; zero widths still collapse onto the single run, and the seed
// alone fixes the numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/calibration_conversion.h"
#include "engine/engine_fixture.h"
#include "engine/uncertainty.h"
#include "engine/uncertainty_fixture.h"

namespace xylo::testing {
namespace {

CurveSpread spreadOf(double meanLogA, double sdLogA, double meanB, double sdB, double correlation) {
  CurveSpread s;
  s.n = 42;
  s.meanLogA = meanLogA;
  s.meanB = meanB;
  s.varLogA = sdLogA * sdLogA;
  s.varB = sdB * sdB;
  s.covariance = correlation * sdLogA * sdB;
  return s;
}

TEST(UncertaintyCalibration, ZeroSpreadsCollapseOntoTheSingleRun) {
  const Series ds = fortnight();
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.drawCalibration = true;
  o.calibrationSpread = spreadOf(std::log(42.84), 0, 1.231, 0, 0);
  o.calibrationScale = kCm3PerCm2PerHour;
  o.sapwoodMm = {15, 15};
  o.sapwoodSdMm = 0;
  o.stepBands = true;
  const UncertaintyResult r = runUncertainty(ds, o);
  // The same a and b as fixed ranges, and the readings corrected for a share of 0.75.
  UncertaintyOptions fixed = fixedOptions(ZeroFlowMethod::Predawn);
  const double a = std::exp(std::log(42.84)) * kCm3PerCm2PerHour;
  fixed.a = {a, a};
  fixed.b = {1.231, 1.231};
  fixed.sapwoodMm = {15, 15};
  const UncertaintyResult single = runUncertainty(ds, fixed);
  EXPECT_EQ(r.median, single.median);
  EXPECT_EQ(r.q05, r.median);
  EXPECT_EQ(r.q95, r.median);
  for (double s : r.shares) EXPECT_TRUE(std::isnan(s));
  // The per-step band is the single run's output, with no spread.
  Series converted = fortnight();
  RecordingContext rc;
  ASSERT_EQ(applyZeroFlow(converted, o.fixed, rc.ctx).status, ZeroFlowStatus::Applied);
  CombinedCalibration curve;
  curve.curves = {{a, 1.231}};
  convertThroughCalibration(converted, {3, 4}, curve, {0.75, 0.75}, 1, nullptr, 1);
  const std::size_t rows = std::size_t(ds.lines);
  ASSERT_EQ(r.stepMean.size(), 2 * rows);
  int compared = 0;
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t row = 0; row < rows; ++row) {
      const double out = converted.at(kConverted, int(3 + i), int32_t(row));
      if (out == converted.blank || std::isnan(r.stepMean[i * rows + row])) continue;
      ++compared;
      EXPECT_FLOAT_EQ(r.stepMean[i * rows + row], float(out)) << i << " " << row;
      EXPECT_EQ(r.stepSd[i * rows + row], 0);
      EXPECT_EQ(r.stepLow[i * rows + row], r.stepHigh[i * rows + row]);
    }
  EXPECT_GT(compared, 1000);
}

UncertaintyOptions everythingDrawn() {
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.pdWindowEnd = {360, 540};
  o.drawCalibration = true;
  o.calibrationSpread = spreadOf(4.0853, 0.6275, 1.2746, 0.2618, 0.674);
  o.sapwoodMm = {12, 30};
  o.sapwoodSdMm = 4;
  o.runs = 48;
  o.seed = 7;
  return o;
}

TEST(UncertaintyCalibration, SameSeedSameNumbersOnOneAndSixteenThreads) {
  const Series ds = fortnight();
  for (const bool latin : {false, true}) {
    UncertaintyOptions o = everythingDrawn();
    o.latinHypercube = latin;
    o.totalOrder = true;
    o.stepBands = true;
    o.threads = 1;
    const UncertaintyResult one = runUncertainty(ds, o);
    o.threads = 16;
    const UncertaintyResult sixteen = runUncertainty(ds, o);
    EXPECT_EQ(one.draws, sixteen.draws) << latin;
    EXPECT_EQ(one.periodTotals, sixteen.periodTotals);
    EXPECT_EQ(one.median, sixteen.median);
    for (const auto member : {&UncertaintyResult::totalPeriod, &UncertaintyResult::totalPeriodLow,
                              &UncertaintyResult::totalDaily, &UncertaintyResult::totalDailyHigh})
      for (std::size_t k = 0; k < (one.*member).size(); ++k) {
        const double x = (one.*member)[k], y = (sixteen.*member)[k];
        EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << k;
      }
    ASSERT_EQ(one.stepMean.size(), sixteen.stepMean.size());
    EXPECT_TRUE(std::equal(one.stepMean.begin(), one.stepMean.end(), sixteen.stepMean.begin(),
                           [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); }));
  }
}

TEST(UncertaintyCalibration, JointDrawsFollowTheCurvesSpread) {
  const Series ds = fortnight();
  UncertaintyOptions o = everythingDrawn();
  o.sapwoodSdMm = 0;
  o.runs = 600;
  const UncertaintyResult r = runUncertainty(ds, o);
  std::vector<PowerCurve> drawn;
  for (int run = 0; run < o.runs; ++run) {
    const double* d = r.draws.data() + std::size_t(run) * kDrawnFactors;
    drawn.push_back({d[int(DrawnFactor::A)], d[int(DrawnFactor::B)]});
  }
  const CurveSpread s = curveSpread(drawn);
  EXPECT_NEAR(s.meanLogA, 4.0853, 0.08);
  EXPECT_NEAR(s.sdLogA(), 0.6275, 0.06);
  EXPECT_NEAR(s.meanB, 1.2746, 0.04);
  EXPECT_NEAR(s.sdB(), 0.2618, 0.03);
  EXPECT_NEAR(s.correlation(), 0.674, 0.08);
  EXPECT_FALSE(std::isnan(r.shares[int(DrawnFactor::A)]));
  EXPECT_TRUE(std::isnan(r.shares[int(DrawnFactor::SapwoodDepth)]));  // not drawn
}

TEST(UncertaintyCalibration, LatinHypercubePutsOneDrawInEachStratum) {
  const Series ds = fortnight();
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.a = {100, 140};
  o.pdWindowEnd = {360, 540};
  o.latinHypercube = true;
  o.runs = 40;
  const UncertaintyResult r = runUncertainty(ds, o);
  for (const auto& [factor, low, high] :
       {std::tuple{DrawnFactor::A, 100.0, 140.0}, std::tuple{DrawnFactor::PdWindowEnd, 360.0, 540.0}}) {
    std::vector<int> strata;
    for (int run = 0; run < o.runs; ++run) {
      const double v = r.draws[std::size_t(run) * kDrawnFactors + std::size_t(factor)];
      strata.push_back(int(std::floor((v - low) / (high - low) * o.runs)));
    }
    std::sort(strata.begin(), strata.end());
    for (int k = 0; k < o.runs; ++k) EXPECT_EQ(strata[std::size_t(k)], k) << factorName(factor);
  }
}

TEST(UncertaintyCalibration, TotalOrderIndicesOfOneFactorAndOfTwo) {
  const Series ds = fortnight();
  // a alone moves the totals: all of their variance is a's, in total as in first order.
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.a = {100, 140};
  o.runs = 200;
  o.totalOrder = true;
  UncertaintyResult r = runUncertainty(ds, o);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t k = i * kDrawnFactors + std::size_t(DrawnFactor::A);
    EXPECT_NEAR(r.totalPeriod[k], 1, 0.15) << i;
    EXPECT_LE(r.totalPeriodLow[k], r.totalPeriod[k]);
    EXPECT_GE(r.totalPeriodHigh[k], r.totalPeriod[k]);
    EXPECT_NEAR(r.totalDaily[k], 1, 0.15);
    EXPECT_TRUE(std::isnan(r.totalPeriod[i * kDrawnFactors + std::size_t(DrawnFactor::B)]));
  }
  // The sapwood depth drawn beside the calibration: both get an index of their own; the depth
  // matters to the probe half in heartwood (10 of 20 mm), not to the one wholly in sapwood.
  o = everythingDrawn();
  o.pdWindowEnd = {480, 480};
  o.sapwoodMm = {10, 40};
  o.runs = 200;
  o.totalOrder = true;
  r = runUncertainty(ds, o);
  const std::size_t depth = std::size_t(DrawnFactor::SapwoodDepth);
  EXPECT_GT(r.totalPeriod[depth], 0.01);
  EXPECT_GT(r.totalPeriod[std::size_t(DrawnFactor::B)], 0.01);
  EXPECT_LT(r.totalPeriod[kDrawnFactors + depth], 1e-3);
}

// The outer probe has one curve of its own (no spread): its totals stay put while the inner
// probe's follow the drawn curves.
TEST(UncertaintyCalibration, ProbesDrawFromTheirOwnCurves) {
  const Series ds = fortnight();
  UncertaintyOptions o = everythingDrawn();
  o.sapwoodSdMm = 0;
  o.pdWindowEnd = {480, 480};
  o.columnSpreads = {spreadOf(std::log(40.0), 0, 1.2, 0, 0), CurveSpread{}};
  o.columnSpreads[0].n = 1;
  const UncertaintyResult r = runUncertainty(ds, o);
  const std::size_t days = r.days.size();
  int compared = 0;
  for (std::size_t d = 0; d < days; ++d) {
    if (std::isnan(r.median[d])) continue;
    ++compared;
    EXPECT_EQ(r.q05[d], r.q95[d]) << d;
    EXPECT_LT(r.q05[days + d], r.q95[days + d]) << d;
  }
  EXPECT_GT(compared, 5);
}

TEST(UncertaintyCalibration, NormalQuantile) {
  for (const auto& [p, z] : {std::pair{0.5, 0.0}, std::pair{0.975, 1.959963984540054},
                             std::pair{0.025, -1.959963984540054}, std::pair{1e-6, -4.753424308822899}})
    EXPECT_NEAR(normalQuantile(p), z, 1e-12) << p;
}

}  // namespace
}  // namespace xylo::testing
