// Out of range: a reading below the column's lower or above its upper limit.

#include <cmath>

#include "engine/quality/rules.h"

namespace xylo {

void flagOutOfRange(const QcInput& in, ColumnFlags& f) {
  if (!in.limits.lower && !in.limits.upper) return;  // no limits: nothing is out of range
  const double lo = in.limits.lower ? *in.limits.lower : -HUGE_VAL;
  const double hi = in.limits.upper ? *in.limits.upper : HUGE_VAL;
  for (int32_t r = 0; r < in.rows; ++r)
    if (in.x[r] != in.blank && (in.x[r] < lo || in.x[r] > hi)) markRow(f, r, QcRule::OutOfRange);
}

}  // namespace xylo
