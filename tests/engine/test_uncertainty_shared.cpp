// The uncertainty run's shared work: K^b through ln K and an exp is bit for bit std::pow, alone and
// summed per day; the runs that share a baseline (and K) give the totals each would give alone, on
// readings with blanks, a long gap and a probe partly in heartwood, with and without every step
// kept, on one thread or four.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/powers.h"
#include "engine/uncertainty.h"
#include "engine/uncertainty_fixture.h"

namespace xylo::testing {
namespace {

// k from e^-20 to e^5 and b from 0.5 to 2 on a fixed stream, beside the edges: k next to 1 and to
// powers of two, k whose power is next to a power of two, exponents 1 and 2, a result that
// overflows.
void powerTable(std::vector<double>& k, std::vector<double>& b) {
  k = {1e-9, 0.25, 0.5, 1 + 0x1p-40, 1 - 0x1p-30, 1.0000001, 2, 4, 7.5, 123.456, 1e6, 1e300};
  b = {1, 1.23, 2, 0.5, 1.1, 0.9, 1.353, 1.107};
  uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return double(state >> 11) * 0x1.0p-53;
  };
  for (int i = 0; i < 200000; ++i) k.push_back(std::exp(-20 + 25 * next()));
  // Powers just below and above a power of two, where the doubles' spacing halves below.
  for (double exponent : {1.23, 1.1, 0.9, 1.353})
    for (int m : {-3, 1, 5}) {
      double at = std::exp2(m / exponent);
      for (int step = 0; step < 4; ++step) at = std::nextafter(at, 0.0);
      for (int step = 0; step < 9; ++step, at = std::nextafter(at, 10.0)) k.push_back(at);
    }
  for (int i = 0; i < 40; ++i) b.push_back(0.5 + 1.5 * next());
}

TEST(UncertaintyPowers, ExpOfTheLogIsStdPowBitForBit) {
  std::vector<double> k, b;
  powerTable(k, b);
  std::vector<double> hi(k.size()), lo(k.size()), out(kPowerLanes * k.size());
  splitLogs(k.data(), k.size(), hi.data(), lo.data());
  long differ = 0;
  const std::size_t lanes = kPowerLanes;
  for (std::size_t first = 0; first + lanes <= b.size(); first += lanes) {
    powersOfLogs(k.data(), hi.data(), lo.data(), k.size(), b.data() + first, out.data());
    for (std::size_t i = 0; i < k.size(); ++i)
      for (std::size_t j = 0; j < lanes; ++j) {
        const double want = std::pow(k[i], b[first + j]);
        const double got = out[lanes * i + j];
        if (!(got == want) && !(std::isnan(want) && std::isnan(got))) {
          if (++differ <= 5) ADD_FAILURE() << k[i] << "^" << b[first + j] << ": " << got;
        }
      }
  }
  EXPECT_EQ(differ, 0);
}

TEST(UncertaintyPowers, DailySumsAddInRowOrderAsOneRunAlone) {
  std::vector<double> k, b;
  powerTable(k, b);
  std::vector<double> hi(k.size()), lo(k.size());
  splitLogs(k.data(), k.size(), hi.data(), lo.data());
  const std::size_t days = 7;
  std::vector<int32_t> day(k.size());
  for (std::size_t i = 0; i < k.size(); ++i) day[i] = int32_t(i * days / k.size());
  // A factor of 0 makes 0 x inf a NaN on the overflowing row; with finiteOnly the overflow itself
  // is no value.
  const double a[kPowerLanes] = {119, 0, 95.2, 142.8, 100, 110, 120, 130};
  const std::size_t lanes = kPowerLanes;
  for (const bool finiteOnly : {false, true}) {
    std::vector<double> sums(lanes * days, 0), want(lanes * days, 0);
    std::vector<int32_t> counts(lanes * days, 0), wantCounts(lanes * days, 0);
    dailyPowerSums(k.data(), hi.data(), lo.data(), day.data(), k.size(), b.data(), a, finiteOnly, sums.data(),
                   counts.data());
    for (std::size_t i = 0; i < k.size(); ++i)
      for (std::size_t j = 0; j < lanes; ++j) {
        const double v = a[j] * std::pow(k[i], b[j]);
        if (finiteOnly ? !std::isfinite(v) : std::isnan(v)) continue;
        want[lanes * std::size_t(day[i]) + j] += v;
        ++wantCounts[lanes * std::size_t(day[i]) + j];
      }
    EXPECT_EQ(sums, want) << "finiteOnly " << finiteOnly;
    EXPECT_EQ(counts, wantCounts) << "finiteOnly " << finiteOnly;
  }
}

// The fortnight with blank readings here and there, a blank run of a day and a half on the outer
// probe, and the inner probe 12 mm deep in sapwood.
Series gappyFortnight() {
  Series ds = fortnight();
  const double blank = double(ds.blank);
  for (int r = 200; r < 272; ++r) ds.at(kUnconverted, 3, r) = blank;
  for (int r = 5; r < ds.lines; r += 37) ds.at(kUnconverted, 4, r) = blank;
  return ds;
}

UncertaintyOptions drawnOptions(ZeroFlowMethod method, uint64_t seed, int runs) {
  UncertaintyOptions o = fixedOptions(method);
  o.pdWindowEnd = {300, 480};
  o.days = {5, 7};
  o.a = {119 * 0.8, 119 * 1.2};
  o.b = {1.23 * 0.9, 1.23 * 1.1};
  o.sapwoodMm = {std::numeric_limits<double>::quiet_NaN(), 12};
  o.runs = runs;
  o.seed = seed;
  o.threads = 1;
  return o;
}

// Equal to the bit, NaN (a day without a band) where the other is NaN too.
::testing::AssertionResult sameNumbers(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size())
    return ::testing::AssertionFailure() << x.size() << " values against " << y.size();
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!(x[i] == y[i]) && !(std::isnan(x[i]) && std::isnan(y[i])))
      return ::testing::AssertionFailure() << "at " << i << ": " << x[i] << " against " << y[i];
  return ::testing::AssertionSuccess();
}

struct SharedCase {
  ZeroFlowMethod method;
  uint64_t seed;
};

class SharedBaselines : public ::testing::TestWithParam<SharedCase> {};

// Run 0 of many shares its baseline and K with the other runs; on its own (one run) it takes the
// direct path. Both give the same totals to the bit.
TEST_P(SharedBaselines, RunsSharingABaselineGiveTheirOwnTotals) {
  const Series ds = gappyFortnight();
  const SharedCase c = GetParam();
  const UncertaintyResult alone = runUncertainty(ds, drawnOptions(c.method, c.seed, 1));
  UncertaintyOptions many = drawnOptions(c.method, c.seed, 48);
  const UncertaintyResult shared = runUncertainty(ds, many);
  ASSERT_EQ(alone.periodTotals.size(), 2u);
  ASSERT_EQ(shared.periodTotals.size(), 96u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(std::isfinite(alone.periodTotals[i])) << "probe " << i;
    EXPECT_EQ(shared.periodTotals[i], alone.periodTotals[i]) << "probe " << i;
  }
  // Keeping every step's output takes the other path through the rows; four threads another
  // order of the groups.
  many.stepBands = true;
  const UncertaintyResult withSteps = runUncertainty(ds, many);
  EXPECT_TRUE(sameNumbers(withSteps.periodTotals, shared.periodTotals));
  EXPECT_TRUE(sameNumbers(withSteps.median, shared.median));
  many.stepBands = false;
  many.threads = 4;
  const UncertaintyResult four = runUncertainty(ds, many);
  for (auto part : {&UncertaintyResult::periodTotals, &UncertaintyResult::median, &UncertaintyResult::q05,
                    &UncertaintyResult::q95})
    EXPECT_TRUE(sameNumbers(four.*part, shared.*part));
}

INSTANTIATE_TEST_SUITE_P(Uncertainty, SharedBaselines,
                         ::testing::Values(SharedCase{ZeroFlowMethod::Predawn, 1},
                                           SharedCase{ZeroFlowMethod::Predawn, 7},
                                           SharedCase{ZeroFlowMethod::Predawn, 20140508},
                                           SharedCase{ZeroFlowMethod::MovingWindow, 3},
                                           SharedCase{ZeroFlowMethod::DoubleRegression, 5}));

}  // namespace
}  // namespace xylo::testing
