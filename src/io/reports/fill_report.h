#pragma once
// The fill report: one line per stretch of rows that one method filled in one column.

#include <cstdint>
#include <string>
#include <vector>

#include "core/row_time.h"
#include "core/series.h"
#include "engine/gap_filling.h"

namespace xylo {

// A fill stretch: consecutive rows of one column with one code.
struct FillStretch {
  int col = 0;
  uint8_t code = 0;
  int32_t first = 0;
  int32_t last = 0;
};
// In the order of the columns, each column's stretches top down.
std::vector<FillStretch> fillStretches(const FillMarks& marks);

// column,label,method,first_row,last_row,start,end,count (rows 1-based).
std::string fillReportCsv(const FillMarks& marks, const Series& data, const RowTimes& times);

}  // namespace xylo
