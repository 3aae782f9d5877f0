#include "engine/quality/dtmax_jump.h"

#include <algorithm>
#include <cmath>

namespace xylo {

int64_t markDtmaxJumps(DailyTable& table, double share) {
  int64_t marked = 0;
  std::vector<double> around;
  // Rows are by column, then by day: each column's rows are one run.
  for (std::size_t first = 0; first < table.rows.size();) {
    std::size_t end = first;
    while (end < table.rows.size() && table.rows[end].col == table.rows[first].col) ++end;
    auto number = [&](std::size_t i) { return table.days[std::size_t(table.rows[i].day)].number; };
    for (std::size_t i = first; i < end; ++i) {
      DailyDtmax& row = table.rows[i];
      row.jump = false;
      if (std::isnan(row.value)) continue;
      around.clear();
      for (std::size_t j = first; j < end; ++j) {
        if (j == i || std::isnan(table.rows[j].value)) continue;
        if (std::abs(number(j) - number(i)) <= kJumpReachDays) around.push_back(table.rows[j].value);
      }
      if (around.size() < std::size_t(kJumpLeastNeighbours)) continue;
      std::sort(around.begin(), around.end());
      const std::size_t n = around.size();
      const double median = n % 2 ? around[n / 2] : (around[n / 2 - 1] + around[n / 2]) / 2;
      if (std::fabs(row.value - median) > share * std::fabs(median)) {
        row.jump = true;
        ++marked;
      }
    }
    first = end;
  }
  return marked;
}

std::vector<int32_t> jumpDays(const DailyTable& table, int col) {
  std::vector<int32_t> days;
  for (const DailyDtmax& row : table.rows)
    if (row.col == col && row.jump) days.push_back(row.day);
  return days;
}

}  // namespace xylo
