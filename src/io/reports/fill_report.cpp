/*
 * Condenses per-row fill codes into stretches and writes these as CSV; the report takes its rows
 * straight from the stretch list, so both share one order.
 */
#include "io/reports/fill_report.h"

#include <algorithm>

namespace xylo {

std::vector<FillStretch> fillStretches(const FillMarks& marks) {
  std::vector<FillStretch> stretches;
  for (std::size_t i = 0; i < marks.cols.size(); ++i) {
    const std::vector<uint8_t>& c = marks.codes[i];
    for (std::size_t r = 0; r < c.size(); ++r) {
      // A zero code belongs to no stretch, and a change of code ends one: the codes 0 2 2 1 give
      // rows 1 to 2 with code 2 and row 3 with code 1, counted from 0.
      if (!c[r]) continue;
      std::size_t end = r;
      while (end + 1 < c.size() && c[end + 1] == c[r]) ++end;
      stretches.push_back({marks.cols[i], c[r], int32_t(r), int32_t(end)});
      // The loop's own step then moves on to the row after the stretch.
      r = end;
    }
  }
  // Only the column is compared, so the sort must be stable to keep each column's stretches in row
  // order.
  std::stable_sort(stretches.begin(), stretches.end(),
                   [](const FillStretch& a, const FillStretch& b) { return a.col < b.col; });
  return stretches;
}

std::string fillReportCsv(const FillMarks& marks, const Series& data, const RowTimes& times) {
  std::string csv = "column,label,method,first_row,last_row,start,end,count\n";
  for (const FillStretch& s : fillStretches(marks)) {
    std::string label = std::size_t(s.col) < data.labels.size() ? data.labels[std::size_t(s.col)] : "";
    if (label.find_first_of(",\"") != std::string::npos) label = '"' + label + '"';
    // Rows are held 0-based with both ends included: first 4 and last 6 are written as 5 and 7
    // with a count of 3.
    csv += std::to_string(s.col + 1) + ',' + label + ',' + fillMethodName(s.code) + ',' +
           std::to_string(s.first + 1) + ',' + std::to_string(s.last + 1) + ',' +
           rowTimeText(times, s.first) + ',' + rowTimeText(times, s.last) + ',' +
           std::to_string(int64_t(s.last) - s.first + 1) + '\n';
  }
  return csv;
}

}  // namespace xylo
