// The Monte Carlo run's file: the line recording the seed and ranges, the daily band per probe and
// the shares of the variance.

#include <gtest/gtest.h>

#include <string>

#include "engine/uncertainty.h"
#include "engine/uncertainty_fixture.h"
#include "io/reports/uncertainty_report.h"

namespace xylo::testing {
namespace {

TEST(UncertaintyReport, CsvRecordsTheSeedAndRanges) {
  const Series ds = fortnight();
  UncertaintyOptions o = fixedOptions(ZeroFlowMethod::Predawn);
  o.runs = 2;
  o.seed = 7;
  o.a = {100, 140};
  const std::string csv = uncertaintyCsv(runUncertainty(ds, o), o, ds);
  EXPECT_EQ(
      csv.substr(0, csv.find('\n')),
      "# seed 7, runs 2, methods pd, pd window end 480 min, ed radiation limit 30, ed VPD limit 0.1, ed CV "
      "limit 0.5 %, days 7, a 100-140, b 1.23, lull VPD limit 0.05");
  EXPECT_NE(csv.find("\ndate,year,doy,outer median,outer q05,outer q95,inner median,inner q05,inner q95\n"),
            std::string::npos);
  EXPECT_NE(csv.find("\n\nprobe,factor,share of the period total's variance\nouter,method,\n"),
            std::string::npos);
}

}  // namespace
}  // namespace xylo::testing
