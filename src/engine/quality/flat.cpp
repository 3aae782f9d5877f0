// Flat line: a run of identical readings lasting at least the rule's length (two rows at least);
// a missing reading ends a run.

#include <algorithm>

#include "engine/quality/rules.h"

namespace xylo {

void flagFlatLines(const QcInput& in, ColumnFlags& f) {
  const int64_t need = std::max<int64_t>(2, rowsOfDuration(in.rules.flatMinutes, in.intervalMinutes));
  const double* x = in.x;
  int32_t start = 0;
  for (int32_t r = 1; r <= in.rows; ++r) {
    if (r < in.rows && x[r] != in.blank && x[r] == x[start]) continue;
    if (x[start] != in.blank && r - start >= need)
      for (int32_t i = start; i < r; ++i) markRow(f, i, QcRule::FlatLine);
    start = r;
  }
}

}  // namespace xylo
