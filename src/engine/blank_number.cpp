#include "engine/blank_number.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/parallel.h"

namespace xylo {

void fixblanks(Series& data, double newBlank) {
  const int32_t replacement = roundToInt32(newBlank);
  if (replacement == data.blank) return;
  const double oldValue = double(data.blank);
  const double newValue = double(replacement);
  const int32_t lines = data.dataArray.lines();
  // Missing readings are re-marked too: left at the old number they would count as readings.
  parallelFor(std::size_t(std::max(data.dataArray.columns(), 0)), [&](std::size_t c) {
    for (int plane = kUnconverted; plane <= kConverted; ++plane) {
      double value = 0.0;
      if (data.dataArray.uniform(plane, int(c), &value)) {
        // A column of one value stays without cells.
        if (value == oldValue) data.dataArray.fillColumn(plane, int(c), newValue);
        continue;
      }
      double* column = data.dataArray.column(plane, int(c));
      std::replace(column, column + lines, oldValue, newValue);
    }
  });
  data.blank = replacement;
}

}  // namespace xylo
