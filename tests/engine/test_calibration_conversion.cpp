// Converting probe columns through calibration curves, with the heartwood correction of a probe
// that reaches past the sapwood.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/calibration_conversion.h"
#include "engine/heartwood.h"
#include "engine_fixture.h"

namespace xylo {
namespace {

using testing::column;
using testing::makeData;
using testing::setColumn;

CombinedCalibration oneCurve(double a, double b) {
  CombinedCalibration c;
  c.curves = {{a, b}};
  c.kHigh = 1;
  c.description = "test";
  return c;
}

double rounded3(double v) {
  return std::round(v * 1000) / 1000;
}

TEST(HeartwoodCorrection, SharesFromProbeLengthAndSapwoodDepth) {
  EXPECT_DOUBLE_EQ(sapwoodShareOf(20, 15), 0.75);
  EXPECT_DOUBLE_EQ(sapwoodShareOf(20, 4), 0.2);
  EXPECT_EQ(sapwoodShareOf(20, 25), 1);  // sapwood deeper than the probe: no correction
  EXPECT_EQ(sapwoodShareOf(20, std::nan("")), 1);
  EXPECT_EQ(sapwoodReading(0.3, 0.4, 1), 0.3);
  EXPECT_EQ(sapwoodReading(0.3, 0.4, 1.5), 0.3);
}

// A share of 0.2 with dT 10 and dTmax 11: dT_sw = (10 - 0.8 x 11) / 0.2 = 6, K = 5/6.
TEST(HeartwoodCorrection, ShareOfOneFifth) {
  EXPECT_NEAR(sapwoodReading(10, 11, 0.2), 6, 1e-14);
  Series ds = makeData(1, 1, 10);
  setColumn(ds, kBaseline, 0, {11});
  convertThroughCalibration(ds, {0}, oneCurve(1.19e-4, 1.231), {0.2}, 1, nullptr, 1);
  EXPECT_NEAR(ds.at(kConverted, 0, 0), 1.19e-4 * std::pow(5.0 / 6, 1.231), 1e-18);
}

// The readings of a t2sap example day against the day's maximum, 0.0119 K^1.231 x 3600 cm3 cm-2 h-1,
// without and with a sapwood depth of 1.5 cm in a 2 cm probe.
TEST(HeartwoodCorrection, ExampleDayWithAndWithoutTheCorrection) {
  struct Case {
    double share;
    std::vector<double> expected;
  };
  for (const Case& c : {Case{1, {0.000, 0.024, 0.057, 0.095, 0.095, 0.057}},
                        Case{sapwoodShareOf(20, 15), {0.000, 0.035, 0.082, 0.135, 0.135, 0.082}}}) {
    Series ds = makeData(1, 6);
    setColumn(ds, kUnconverted, 0, {0.434, 0.433, 0.432, 0.431, 0.431, 0.432});
    setColumn(ds, kBaseline, 0, std::vector<double>(6, 0.434));
    const CalibrationConversion r =
        convertThroughCalibration(ds, {0}, oneCurve(0.0119 * 3600, 1.231), {c.share}, 1, nullptr, 1);
    EXPECT_EQ(r.steps[0], 6);
    const std::vector<double> out = column(ds, kConverted, 0);
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(rounded3(out[i]), c.expected[i]) << c.share << " " << i;
  }
}

TEST(CalibrationConversion, BlanksKeepsAndCountsBeyondTheRange) {
  Series ds = makeData(2, 5);
  const double blank = ds.blank;
  setColumn(ds, kUnconverted, 0, {1.0, blank, 0.5, 0.1, -1});
  setColumn(ds, kBaseline, 0, std::vector<double>(5, 1.0));
  setColumn(ds, kConverted, 0, {7, 7, 7, 7, 7});
  setColumn(ds, kUnconverted, 1, {2.0, 1.0, 0.9, 0.8, 0.7});
  setColumn(ds, kBaseline, 1, std::vector<double>(5, 1.0));
  CalibrationBand band;
  const CalibrationConversion r = convertThroughCalibration(ds, {0, 1}, oneCurve(10, 1), {1, 0.5}, 2, &band);
  // Column 0: zero flow, a blank reading keeps its output, K = 1 and 9 (beyond 1), X < 0 is no K.
  EXPECT_EQ(column(ds, kConverted, 0), (std::vector<double>{0, 7, 20, 180, blank}));
  EXPECT_EQ(r.steps[0], 3);
  EXPECT_EQ(r.beyond[0], 1);
  // Column 1 with half the probe in sapwood: X = 0.7 reads 0.4 in the sapwood, K = 1.5.
  EXPECT_NEAR(ds.at(kConverted, 1, 4), 2 * 10 * 1.5, 1e-12);
  EXPECT_EQ(ds.at(kConverted, 1, 0), 0);
  EXPECT_EQ(r.steps[1], 5);
  EXPECT_EQ(r.beyond[1], 1);
  EXPECT_DOUBLE_EQ(r.kMax, 9);
  ASSERT_EQ(band.low.size(), 2u);
  EXPECT_TRUE(std::isnan(band.low[0][1]));
  EXPECT_FLOAT_EQ(band.high[0][2], 20);  // one curve: the band is the curve
}

TEST(CalibrationConversion, RecordsCurvesBandAndUnit) {
  ColumnRecord record;
  CombinedCalibration c = oneCurve(42.84, 1.231);
  c.curves.push_back({50, 1.3});
  c.bandCurves = c.curves;
  c.description = "genus:Quercus";
  recordCalibration(record, c, 0.75, "cm3/cm2/h", "cm3 cm-2 h-1", kCm3PerCm2PerHour);
  EXPECT_EQ(record.conversion, "calibration genus:Quercus");
  EXPECT_EQ(record.calibrationA, (std::vector<double>{42.84, 50}));
  EXPECT_EQ(record.calibrationB, (std::vector<double>{1.231, 1.3}));
  EXPECT_EQ(record.calibrationBand, "2 curves, 2.5-97.5 %");
  EXPECT_EQ(record.sapwoodShare, 0.75);
  EXPECT_EQ(record.unitLabel, "cm3 cm-2 h-1");
}

}  // namespace
}  // namespace xylo
