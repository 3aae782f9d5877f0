// The daily dTmax table a zero-flow run gives, as its CSV writes it.

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/zero_flow.h"
#include "engine/zero_flow_tables.h"
#include "io/reports/dtmax_report.h"

namespace xylo::testing {
namespace {

TEST(DailyDtmaxCsv, OneRowPerProbeAndDay) {
  Series ds = threeNights();
  ds.at(kUnconverted, 2, 14) = kBlank;  // day 2: 04:00 gone, its maximum is at 00:00
  RecordingContext rc;
  const ZeroFlowResult r = applyZeroFlow(ds, paramsFor(ZeroFlowMethod::Predawn), rc.ctx);
  EXPECT_EQ(dailyDtmaxCsv(r.daily, ds),
            "column,label,date,year,doy,P,point_time,value,own,jump\n"
            "3,probe,,,1,1.060000,04:00,1.060000,1,0\n"
            "3,probe,,,2,1.000000,00:00,1.000000,1,0\n"
            "3,probe,,,3,1.260000,04:00,1.260000,1,0\n");
}

}  // namespace
}  // namespace xylo::testing
