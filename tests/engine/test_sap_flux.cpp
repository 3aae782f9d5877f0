// a K^b: the built-in conversion and the default equation are the one function with the built-in
// calibration.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/series.h"
#include "engine/baseline.h"
#include "engine/equation.h"
#include "engine/sap_flux.h"
#include "engine/uncertainty.h"

namespace xylo {
namespace {

constexpr double kBlank = 99999;

TEST(SapFluxDensity, RulesOfTheAutomaticMode) {
  struct Case {
    double x, b, expected;
  };
  const Case cases[] = {
      {0.8, 1, 119 * std::pow(0.25, 1.23)},
      {1, 1, 0},            // zero flow
      {1.5, 1, 0},          // a reading above its baseline is lowered to it
      {0, 1, kBlank},       // no reading
      {-0.1, 1, kBlank},    // nor a negative one
      {1, 0, kBlank},       // no baseline
      {1e-300, 1, kBlank},  // K^1.23 overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.b);
    EXPECT_EQ(sapFluxDensity(c.x, c.b, kBuiltInA, kBuiltInExponent, kBlank), c.expected);
    EXPECT_EQ(builtInOutput(c.x, c.b, kBlank), c.expected);
  }
  EXPECT_EQ(sapFluxDensity(0.5, 1, 42.84, 1.231, kBlank), 42.84);
  EXPECT_TRUE(std::isnan(sapFluxDensity(0, 1, 119, 1.23, std::numeric_limits<double>::quiet_NaN())));
}

TEST(SapFluxDensity, TheDefaultEquationIsTheBuiltInCalibration) {
  double a = 0, b = 0;
  ASSERT_TRUE(calibrationOfEquation(kDefaultEquation, a, b));
  EXPECT_EQ(a, kBuiltInA);
  EXPECT_EQ(b, kBuiltInExponent);
  const CompiledEquation equation(kDefaultEquation);
  for (const double x : {0.2, 0.5, 0.8, 0.95, 0.999}) {
    EvalState state;
    EXPECT_DOUBLE_EQ(equation.eval(x, 1.0, state), builtInOutput(x, 1.0, kBlank)) << x;
  }
}

}  // namespace
}  // namespace xylo
