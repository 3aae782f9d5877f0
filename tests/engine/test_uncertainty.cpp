// The Monte Carlo run over the zero-flow choice: ranges of width 0 give the single run's totals,
// the seed alone fixes the numbers whatever the threads, the shares of the variance name the
// factor that moves the total, Cancel, and the calibration read from an equation.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/daily.h"
#include "engine/engine_fixture.h"
#include "engine/uncertainty.h"
#include "engine/uncertainty_fixture.h"
#include "engine/zero_flow.h"

namespace xylo::testing {
namespace {

class WidthZero : public ::testing::TestWithParam<ZeroFlowMethod> {};

TEST_P(WidthZero, BandCollapsesOntoTheSingleRun) {
  // Also with a day without readings, which the methods' baselines do not bridge: the day before
  // it holds its night's point.
  for (const bool gap : {false, true}) {
    SCOPED_TRACE(gap ? "with a gap" : "without a gap");
    Series ds = fortnight();
    if (gap)
      for (int r = 7 * 48; r < 8 * 48; ++r) ds.at(kUnconverted, 3, r) = ds.at(kUnconverted, 4, r) = ds.blank;
    const UncertaintyOptions o = fixedOptions(GetParam());
    const UncertaintyResult r = runUncertainty(ds, o);
    ASSERT_FALSE(r.cancelled);

    RecordingContext rc;
    ASSERT_EQ(applyZeroFlow(ds, o.fixed, rc.ctx).status, ZeroFlowStatus::Applied);
    const DailyMetrics single = dailyMetrics(ds, o.daily);
    ASSERT_EQ(r.days.size(), single.days.size());
    int compared = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      for (std::size_t d = 0; d < single.days.size(); ++d) {
        const double total = single.at(i, d).total;
        const std::size_t k = i * r.days.size() + d;
        if (std::isnan(total)) {
          EXPECT_TRUE(std::isnan(r.median[k]));
          continue;
        }
        ++compared;
        EXPECT_EQ(r.median[k], total) << i << " " << d;
        EXPECT_EQ(r.q05[k], total);
        EXPECT_EQ(r.q95[k], total);
      }
      for (int f = 0; f < kDrawnFactors; ++f)
        EXPECT_TRUE(std::isnan(r.shares[i * kDrawnFactors + std::size_t(f)]));
    }
    EXPECT_GT(compared, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, WidthZero,
                         ::testing::Values(ZeroFlowMethod::Lull, ZeroFlowMethod::Predawn,
                                           ZeroFlowMethod::MovingWindow, ZeroFlowMethod::DoubleRegression),
                         [](const auto& info) { return std::string(methodName(info.param)); });

UncertaintyOptions wideOptions() {
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.methods = {ZeroFlowMethod::Lull, ZeroFlowMethod::Predawn, ZeroFlowMethod::MovingWindow,
               ZeroFlowMethod::DoubleRegression};
  o.pdWindowEnd = {360, 540};
  o.lullVpdLimit = {0.03, 0.15};
  o.days = {5, 11};
  o.a = {119 * 0.8, 119 * 1.2};
  o.b = {1.23 * 0.9, 1.23 * 1.1};
  o.runs = 64;
  o.seed = 20140508;
  return o;
}

TEST(Uncertainty, SameSeedSameNumbersOnOneAndSixteenThreads) {
  const Series ds = fortnight();
  UncertaintyOptions o = wideOptions();
  o.threads = 1;
  const UncertaintyResult one = runUncertainty(ds, o);
  o.threads = 16;
  const UncertaintyResult sixteen = runUncertainty(ds, o);
  EXPECT_EQ(one.draws, sixteen.draws);
  EXPECT_EQ(one.periodTotals, sixteen.periodTotals);
  EXPECT_EQ(one.median, sixteen.median);
  EXPECT_EQ(one.q05, sixteen.q05);
  EXPECT_EQ(one.q95, sixteen.q95);
  // The band is a band, and another seed draws other numbers.
  EXPECT_LT(one.q05[3], one.q95[3]);
  o.seed += 1;
  EXPECT_NE(runUncertainty(ds, o).draws, one.draws);
}

TEST(Uncertainty, SharesNameTheFactorThatMovesTheTotal) {
  const Series ds = fortnight();
  // Only a drawn: every total is a times a constant, all of the variance is a's.
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.a = {100, 140};
  o.runs = 32;
  UncertaintyResult r = runUncertainty(ds, o);
  EXPECT_NEAR(r.shares[int(DrawnFactor::A)], 1.0, 1e-9);
  EXPECT_TRUE(std::isnan(r.shares[int(DrawnFactor::B)]));     // not drawn
  EXPECT_TRUE(std::isnan(r.shares[int(DrawnFactor::Days)]));  // no method that uses it
  // Everything drawn: the shares lie in [0, 1] and the drawn values in their ranges.
  o = wideOptions();
  r = runUncertainty(ds, o);
  for (int f : {int(DrawnFactor::Method), int(DrawnFactor::PdWindowEnd), int(DrawnFactor::Days),
                int(DrawnFactor::A), int(DrawnFactor::B), int(DrawnFactor::LullVpdLimit)}) {
    EXPECT_GE(r.shares[std::size_t(f)], 0) << factorName(DrawnFactor(f));
    EXPECT_LE(r.shares[std::size_t(f)], 1) << factorName(DrawnFactor(f));
  }
  for (int run = 0; run < o.runs; ++run) {
    const double* d = r.draws.data() + std::size_t(run) * kDrawnFactors;
    EXPECT_GE(d[int(DrawnFactor::Days)], 5);
    EXPECT_LE(d[int(DrawnFactor::Days)], 11);
    EXPECT_GE(d[int(DrawnFactor::PdWindowEnd)], 360);
    EXPECT_LT(d[int(DrawnFactor::PdWindowEnd)], 540);
  }
}

TEST(Uncertainty, CancelStopsTheRun) {
  const Series ds = fortnight();
  const UncertaintyResult r = runUncertainty(ds, wideOptions(), [](int) { return false; });
  EXPECT_TRUE(r.cancelled);
}

TEST(Uncertainty, CalibrationOfAnEquation) {
  struct Case {
    const char* text;
    bool ok;
    double a, b;
  };
  for (const Case& c :
       {Case{"119*((B/X)-1)^1.23", true, 119, 1.23}, Case{"42.84*((B/X)-1)^1.231", true, 42.84, 1.231},
        Case{"119*((B-X)/X)^1.23", false, 0, 0}, Case{"*((B/X)-1)^1.23", false, 0, 0},
        Case{"119*((B/X)-1)^1.23+1", false, 0, 0}}) {
    double a = 0, b = 0;
    EXPECT_EQ(calibrationOfEquation(c.text, a, b), c.ok) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

}  // namespace
}  // namespace xylo::testing
