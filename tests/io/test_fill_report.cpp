// The fill report: a line per stretch of one column filled by one method, rows 1-based.

#include <gtest/gtest.h>

#include <string>

#include "core/row_time.h"
#include "engine/engine_fixture.h"
#include "engine/gap_filling.h"
#include "io/reports/fill_report.h"

namespace xylo {
namespace {

TEST(FillReport, StretchesWithTheirMethod) {
  Series ds = testing::makeData(1, 5);
  ds.labels = {"dT", ""};
  FillMarks marks;
  for (int r : {1, 2}) marks.mark(0, r, kCodeShortGap, 5);
  marks.mark(0, 3, kCodeSimilar14, 5);
  EXPECT_EQ(fillReportCsv(marks, ds, RowTimes{}),
            "column,label,method,first_row,last_row,start,end,count\n"
            "1,dT,linear,2,3,row 2,row 3,2\n"
            "1,dT,similar14,4,4,row 4,row 4,1\n");
}

}  // namespace
}  // namespace xylo
