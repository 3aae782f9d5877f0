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

}  // namespace
}  // namespace xylo::testing
