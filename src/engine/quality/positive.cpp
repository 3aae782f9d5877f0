// Not positive: a heated probe's temperature difference is above 0.

#include "engine/quality/rules.h"

namespace xylo {

void flagNotPositive(const QcInput& in, ColumnFlags& f) {
  for (int32_t r = 0; r < in.rows; ++r)
    if (in.x[r] != in.blank && in.x[r] <= 0) markRow(f, r, QcRule::NotPositive);
}

}  // namespace xylo
