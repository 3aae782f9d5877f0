#include "engine/quality/dtmax_jump.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/parallel.h"

namespace xylo {

namespace {

// One column's rows [first, end). Each value is compared with those of the days within reach;
// the rows are taken by day number so that those days are one run of them, found by two
// pointers moving forward, instead of every row of the column looked at for every row.
int64_t markColumn(DailyTable& table, std::size_t first, std::size_t end, double share) {
  std::vector<std::size_t> order;
  order.reserve(end - first);
  for (std::size_t i = first; i < end; ++i) {
    table.rows[i].jump = false;
    if (!std::isnan(table.rows[i].value)) order.push_back(i);
  }
  auto number = [&](std::size_t i) { return int64_t(table.days[std::size_t(table.rows[i].day)].number); };
  // The days' numbers need not ascend (a day of year without a year column starts again).
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return number(a) < number(b); });
  std::vector<int64_t> numbers(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) numbers[k] = number(order[k]);
  int64_t marked = 0;
  std::vector<double> around;
  std::size_t lo = 0, hi = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int64_t n = numbers[k];
    while (numbers[lo] < n - kJumpReachDays) ++lo;
    while (hi < order.size() && numbers[hi] <= n + kJumpReachDays) ++hi;
    around.clear();
    for (std::size_t j = lo; j < hi; ++j)
      if (j != k) around.push_back(table.rows[order[j]].value);
    if (around.size() < std::size_t(kJumpLeastNeighbours)) continue;
    std::sort(around.begin(), around.end());
    const std::size_t m = around.size();
    const double median = m % 2 ? around[m / 2] : (around[m / 2 - 1] + around[m / 2]) / 2;
    DailyDtmax& row = table.rows[order[k]];
    if (std::fabs(row.value - median) > share * std::fabs(median)) {
      row.jump = true;
      ++marked;
    }
  }
  return marked;
}

}  // namespace

int64_t markDtmaxJumps(DailyTable& table, double share) {
  // Rows are by column, then by day: each column's rows are one run.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t first = 0; first < table.rows.size();) {
    std::size_t end = first;
    while (end < table.rows.size() && table.rows[end].col == table.rows[first].col) ++end;
    runs.emplace_back(first, end);
    first = end;
  }
  std::vector<int64_t> marked(runs.size(), 0);
  parallelFor(runs.size(),
              [&](std::size_t r) { marked[r] = markColumn(table, runs[r].first, runs[r].second, share); });
  int64_t total = 0;
  for (const int64_t m : marked) total += m;
  return total;
}

std::vector<int32_t> jumpDays(const DailyTable& table, int col) {
  std::vector<int32_t> days;
  for (const DailyDtmax& row : table.rows)
    if (row.col == col && row.jump) days.push_back(row.day);
  return days;
}

}  // namespace xylo
