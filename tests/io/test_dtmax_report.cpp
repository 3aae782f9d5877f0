// The daily dTmax table as CSV: dates with and without a year, days without a value or point,
// labels that need quoting.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/series.h"
#include "io/reports/dtmax_report.h"

namespace xylo {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

DailyTable twoDays(bool hasYear) {
  DailyTable t;
  t.hasYear = hasYear;
  t.days = {RowDay{0, hasYear ? 2014 : 0, 128, 0, 47}, RowDay{1, hasYear ? 2014 : 0, 129, 48, 95}};
  t.rows = {DailyDtmax{2, 0, 1.25, 10, 300.5, 1.25, true},
            DailyDtmax{2, 1, kNone, -1, 0, 1.25, false},  // a neighbour's value, no point of its own
            DailyDtmax{4, 0, 0.8, 3, 90, kNone, false}};
  return t;
}

TEST(DailyDtmaxReport, OneRowPerProbeAndDay) {
  Series ds;
  ds.labels = {"Year", "DOY", "north", "Time", "dT, south", ""};
  EXPECT_EQ(dailyDtmaxCsv(twoDays(true), ds),
            "column,label,date,year,doy,P,point_time,value,own,jump\n"
            "3,north,2014-05-08,2014,128,1.250000,05:00,1.250000,1,0\n"
            "3,north,2014-05-09,2014,129,,,1.250000,0,0\n"
            "5,\"dT, south\",2014-05-08,2014,128,0.800000,01:30,,0,0\n");
  EXPECT_EQ(dailyDtmaxCsv(twoDays(false), ds),
            "column,label,date,year,doy,P,point_time,value,own,jump\n"
            "3,north,,,128,1.250000,05:00,1.250000,1,0\n"
            "3,north,,,129,,,1.250000,0,0\n"
            "5,\"dT, south\",,,128,0.800000,01:30,,0,0\n");
  // A day whose value jumps off the days around it.
  DailyTable marked = twoDays(false);
  marked.rows[1].jump = true;
  EXPECT_NE(dailyDtmaxCsv(marked, ds).find("\n3,north,,,129,,,1.250000,0,1\n"), std::string::npos);
}

}  // namespace
}  // namespace xylo
