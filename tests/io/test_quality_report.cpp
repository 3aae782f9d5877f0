// The quality report CSV and the batch's summary line per column.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine_fixture.h"
#include "engine/quality.h"
#include "io/reports/quality_report.h"

namespace xylo {
namespace {

// Two rules on one row: each has its own stretch; a label with a comma is quoted.
TEST(QualityReport, StretchesAsCsvAndASummaryLine) {
  QcRules rules;
  Series ds = testing::twoRulesOnOneRow(rules);
  const QcResult result = flagColumns(ds, {0, 1}, rules, 30, 2);
  ASSERT_EQ(result.columns.size(), 2u);

  EXPECT_EQ(qcReportCsv(result, ds, RowTimes{}),
            "column,label,rule,first_row,last_row,start,end,count\n"
            "1,Time,flat,1,6,row 1,row 6,6\n"
            "2,\"dT, north\",positive,1,4,row 1,row 4,4\n"
            "2,\"dT, north\",flat,1,4,row 1,row 4,4\n");
  EXPECT_EQ(qcSummaryLine(result.columns[1], ds),
            "dT, north: 4 flagged (range 0, positive 4, spike 0, power 0, flat 4, diurnal 0)");
  ds.labels = {"Time", "", ""};
  EXPECT_EQ(qcSummaryLine(result.columns[1], ds),
            "column 2: 4 flagged (range 0, positive 4, spike 0, power 0, flat 4, diurnal 0)");
}

// With row times the stretches start and end at the rows' date and clock.
TEST(QualityReport, StretchTimesFromTheRowTimes) {
  Series ds = testing::makeData(4, 4, 1.0);
  ds.labels = {"Year", "DOY", "Time", "dT", ""};
  const double time[] = {2330, 0, 30, 100};
  for (int r = 0; r < 4; ++r) {
    ds.at(kUnconverted, 0, r) = 2014;
    ds.at(kUnconverted, 1, r) = r == 0 ? 128 : 129;
    ds.at(kUnconverted, 2, r) = time[r];
    ds.at(kUnconverted, 3, r) = r == 1 || r == 2 ? -1 : 1;
  }
  setTimeColumns(ds, TimeColumns{1, 2, 0});
  QcRules rules;
  rules.on.fill(false);
  rules.on[std::size_t(QcRule::NotPositive)] = true;
  const QcResult result = flagColumns(ds, {3}, rules, ds.times.intervalMinutes);
  EXPECT_EQ(qcReportCsv(result, ds, ds.times),
            "column,label,rule,first_row,last_row,start,end,count\n"
            "4,dT,positive,2,3,2014-05-09 00:00,2014-05-09 00:30,2\n");
}

}  // namespace
}  // namespace xylo
