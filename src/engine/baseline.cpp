#include "engine/baseline.h"

#include <algorithm>
#include <cmath>

namespace xylo {

namespace {

// The built-in conversion of the automatic mode: the default equation, no user equation, no
// "Baseline is high" (a reading above its baseline simply gives 0).
double builtInOutput(double x, double b, double blank) {
  if (x <= 0 || b <= 0) return blank;
  const double lowered = x > b ? b : x;
  return 119 * std::pow(b / lowered - 1, 1.23);
}

// Baseline 0 and output blank: rows outside every segment of a sensor.
void clearRows(DataSet& ds, int col, int32_t from, int32_t to) {
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, ds.dataArray.lines() - 1);
  if (from > to) return;
  std::fill(ds.dataArray.column(kBaseline, col) + from, ds.dataArray.column(kBaseline, col) + to + 1, 0.0);
  std::fill(ds.dataArray.column(kConverted, col) + from, ds.dataArray.column(kConverted, col) + to + 1,
            double(ds.blank));
}

// The nearest point of sensor k before / after `row`, -1 when there is none.
int32_t previousPoint(const DataSet& ds, int k, int32_t row) {
  return ds.points.atOrBefore(k, row - 1);
}

int32_t nextPoint(const DataSet& ds, int k, int32_t row) {
  return ds.points.atOrAfter(k, std::max<int32_t>(row, -1) + 1);
}

// Recomputes what depends on the points around a row that is not a point (any more).
void refreshAround(DataSet& ds, int k, int col, int32_t row) {
  const int32_t prev = previousPoint(ds, k, row);
  const int32_t next = nextPoint(ds, k, row);
  if (prev > -1 && next > -1) {
    turboCalc(ds, col, prev, next);
  } else if (prev > -1) {
    clearRows(ds, col, prev + 1, ds.lines - 1);
  } else if (next > -1) {
    clearRows(ds, col, 0, next - 1);
  } else {
    clearRows(ds, col, 0, ds.lines - 1);
  }
}

}  // namespace

void turboCalc(DataSet& ds, int col, int32_t lPoint, int32_t rPoint) {
  if (!ds.dataArray.contains(col, lPoint) || !ds.dataArray.contains(col, rPoint)) return;
  const double* x = ds.dataArray.column(kUnconverted, col);
  double* base = ds.dataArray.column(kBaseline, col);
  double* out = ds.dataArray.column(kConverted, col);
  const double blank = double(ds.blank);
  const double xl = x[lPoint];
  const double xr = x[rPoint];
  if (xl == blank || xr == blank || lPoint > rPoint) return;
  // B is accumulated step by step, so it meets xr at rPoint only up to rounding.
  double b = xl;
  const double step = (xr - xl) / double(rPoint - lPoint);
  for (int32_t r = lPoint; r <= rPoint; ++r) {
    if (x[r] != blank) {
      out[r] = builtInOutput(x[r], b, blank);
      base[r] = b;
    }
    b += step;
  }
}

void setPoint(DataSet& ds, int32_t toPoint, int32_t fromPoint, bool dlt) {
  const int k = ds.curSensor;
  const int col = ds.curCol;
  // The automatic-mode state may stem from another table (it survives an open): never index
  // beyond what it covers.
  if (!ds.turboStateFits() || ds.dataArray.lines() != ds.lines) return;
  if (k < 0 || k >= int(ds.points.sensorCol.size()) || ds.points.sensorCol[std::size_t(k)] != col + 1) return;
  if (!ds.dataArray.contains(col, toPoint)) return;

  if (dlt) {
    ds.points.set(k, toPoint, false);
    refreshAround(ds, k, col, toPoint);
    return;
  }

  const bool moving = fromPoint > -1 && fromPoint < ds.lines && fromPoint != toPoint;
  if (moving) ds.points.set(k, fromPoint, false);
  ds.points.set(k, toPoint, true);
  const int32_t prev = previousPoint(ds, k, toPoint);
  if (prev == -1) {
    clearRows(ds, col, 0, toPoint - 1);
  } else {
    turboCalc(ds, col, prev, toPoint);
  }
  const int32_t next = nextPoint(ds, k, toPoint);
  if (next == -1) {
    clearRows(ds, col, toPoint + 1, ds.lines - 1);
  } else {
    turboCalc(ds, col, toPoint, next);
  }
  // A point dragged past a neighbour leaves rows that were computed with its old position
  // outside both segments just recomputed; recompute them from the points around the old row.
  if (moving && ((prev > -1 && fromPoint < prev) || (next > -1 && fromPoint > next))) {
    refreshAround(ds, k, col, fromPoint);
  }
}

}  // namespace xylo
