/*
 * Applies hand edits to a column's cells and brings baseline points and row times into line with
 * them. Row ranges include both ends and are not checked against the data here. The cell functions
 * write values only, so the refresh functions have to be called after them.
 */
#include "engine/edit_rules.h"

#include <algorithm>

#include "engine/baseline.h"

namespace xylo {

void blankCells(Series& series, int plane, int col, int32_t first, int32_t last) {
  double* v = series.dataArray.column(plane, col);
  std::fill(v + first, v + last + 1, double(series.blank));
}

void bridgeCells(Series& series, int plane, int col, int32_t first, int32_t last) {
  if (last <= first) return;
  double* v = series.dataArray.column(plane, col);
  // Values 2 at row 10 and 8 at row 13 give a step of 2, hence 4, 6 and 8; the last row is
  // rewritten from the running sum too.
  const double step = (v[last] - v[first]) / double(last - first);
  double value = v[first];
  for (int32_t r = first + 1; r <= last; ++r) {
    value += step;
    v[r] = value;
  }
}

void refreshPointsAfterEdit(Series& series, int sensor, int col, int32_t first, int32_t last) {
  bool any = false;
  for (int32_t r = first; r <= last; ++r) {
    if (series.points.at(sensor, r)) {
      setPoint(series, sensor, col, r, -1, true);
      any = true;
    }
  }
  if (!any) setPoint(series, sensor, col, first, -1, true);
}

void refreshPointAfterTypedReading(Series& series, int sensor, int col, int32_t row) {
  setPoint(series, sensor, col, row, -1, !series.points.at(sensor, row));
}

void refreshTimesAfterEdit(Series& series, int col) {
  if (series.timeColumns.holds(col)) setTimeColumns(series, series.timeColumns, series.timesFromImport);
}

}  // namespace xylo
