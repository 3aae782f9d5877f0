// The daily metrics file: the date columns, a group of columns per probe and the line of units.

#include <gtest/gtest.h>

#include <string>

#include "engine/daily.h"
#include "engine/daily_fixture.h"
#include "io/reports/daily_report.h"

namespace xylo::testing {
namespace {

TEST(DailyReport, CsvHasDateColumnsGroupsPerProbeAndAUnitLine) {
  const Series ds = series(25, 60, [](int i) { return i == 24 ? kBlank : 1.0; });
  DailyOptions o = optionsFor();
  o.unitLabel = "cm3 cm-2 h-1";
  const std::string csv = dailyMetricsCsv(dailyMetrics(ds, o), ds);
  EXPECT_EQ(csv,
            "date,year,doy,probe total,probe coverage,probe filled,probe mean,probe max,probe max time,"
            "probe predawn,probe midday,probe dTmax,probe method\n"
            ",,,kg m-2 d-1,fraction,fraction,cm3 cm-2 h-1,cm3 cm-2 h-1,HH:MM,cm3 cm-2 h-1,cm3 cm-2 h-1,,\n"
            "2014-05-08,2014,128,86.4,1,,1,1,00:00,1,1,0.8,baseline\n"
            "2014-05-09,2014,129,,0,,,,,,,,baseline\n");
}

// A zero-flow run's table adds each probe's dTmax jump mark after its method.
TEST(DailyReport, ZeroFlowRunAddsTheDtmaxJumpMark) {
  const Series ds = series(48, 60, [](int) { return 1.0; });
  DailyOptions o = optionsFor();
  DailyTable run;
  run.days = ds.times.days;
  run.rows = {DailyDtmax{.col = 3, .day = 0, .value = 0.8},
              DailyDtmax{.col = 3, .day = 1, .value = 1.2, .jump = true}};
  o.dtmax = &run;
  o.method = "pd";
  const std::string csv = dailyMetricsCsv(dailyMetrics(ds, o), ds);
  EXPECT_NE(csv.find("probe dTmax,probe method,probe dTmax jump\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("g m-2 s-1,,,\n"), std::string::npos) << csv;  // no unit for the mark
  EXPECT_NE(csv.find("2014-05-08,2014,128,86.4,1,,1,1,00:00,1,1,0.8,pd,0\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("2014-05-09,2014,129,86.4,1,,1,1,00:00,1,1,1.2,pd,1\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace xylo::testing
