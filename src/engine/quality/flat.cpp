// Flat line: a run of identical readings lasting at least the rule's length (two rows at least);
// a missing reading ends a run. A run at the largest reading of a day it touches is the plateau
// of a night without flow, as equal readings logged with few decimals show it: such a run is
// flagged only when it lasts longer than the plateau length.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/quality/rules.h"

namespace xylo {

namespace {

// The largest valid reading of each day of the times (-inf for a day without one).
std::vector<double> dayMaxima(const QcInput& in) {
  std::vector<double> largest(in.times->days.size(), -HUGE_VAL);
  for (int32_t r = 0; r < in.rows; ++r) {
    const int32_t day = in.times->dayOf[std::size_t(r)];
    if (day >= 0 && in.x[r] != in.blank)
      largest[std::size_t(day)] = std::max(largest[std::size_t(day)], in.x[r]);
  }
  return largest;
}

}  // namespace

void flagFlatLines(const QcInput& in, ColumnFlags& f) {
  const int64_t need = std::max<int64_t>(2, rowsOfDuration(in.rules.flatMinutes, in.intervalMinutes));
  const int64_t plateauRows = rowsOfDuration(in.rules.plateauMinutes, in.intervalMinutes);
  const std::vector<double> largest = in.times ? dayMaxima(in) : std::vector<double>{};
  auto atDayMaximum = [&](int32_t first, int32_t end) {
    if (!in.times) return false;
    for (int32_t r = first; r < end; ++r) {
      const int32_t day = in.times->dayOf[std::size_t(r)];
      if (day >= 0 && in.x[first] == largest[std::size_t(day)]) return true;
    }
    return false;
  };
  const double* x = in.x;
  int32_t start = 0;
  for (int32_t r = 1; r <= in.rows; ++r) {
    if (r < in.rows && x[r] != in.blank && x[r] == x[start]) continue;
    const int64_t length = r - start;
    if (x[start] != in.blank && length >= need && (length > plateauRows || !atDayMaximum(start, r)))
      for (int32_t i = start; i < r; ++i) markRow(f, i, QcRule::FlatLine);
    start = r;
  }
}

}  // namespace xylo
