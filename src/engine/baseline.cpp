#include "engine/baseline.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace xylo {

double builtInOutput(double x, double b, double blank) {
  if (x <= 0 || b <= 0) return blank;
  const double lowered = x > b ? b : x;
  const double k = b / lowered - 1;
  // Zero flow (a reading at or above its baseline) needs no power: 0^1.23 is 0.
  return k == 0 ? 0.0 : storedResult(119 * std::pow(k, 1.23), blank);
}

void holdBaseline(Series& data, int col, int32_t from, int32_t to, double b) {
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, data.dataArray.lines() - 1);
  if (!data.dataArray.contains(col, 0)) return;
  const double* x = data.dataArray.column(kUnconverted, col);
  double* base = data.dataArray.column(kBaseline, col);
  double* out = data.dataArray.column(kConverted, col);
  const double blank = double(data.blank);
  for (int32_t r = from; r <= to; ++r) {
    if (x[r] == blank) continue;
    base[r] = b;
    out[r] = builtInOutput(x[r], b, blank);
  }
}

namespace {

// Baseline 0 and output blank: rows outside every segment of a sensor.
void clearRows(Series& data, int col, int32_t from, int32_t to) {
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, data.dataArray.lines() - 1);
  if (from > to) return;
  std::fill(data.dataArray.column(kBaseline, col) + from, data.dataArray.column(kBaseline, col) + to + 1,
            0.0);
  std::fill(data.dataArray.column(kConverted, col) + from, data.dataArray.column(kConverted, col) + to + 1,
            double(data.blank));
}

// Rows from..to beyond the first or last point `end` of sensor k: held at its reading when the
// sensor holds its ends, cleared otherwise.
void clearOrHold(Series& data, int k, int col, int32_t from, int32_t to, int32_t end) {
  const double b = data.dataArray.at(kUnconverted, col, end);
  if (data.points.holds(k) && b != double(data.blank)) {
    holdBaseline(data, col, from, to, b);
  } else {
    clearRows(data, col, from, to);
  }
}

// The nearest point of sensor k before / after `row`, -1 when there is none.
int32_t previousPoint(const BasePoints& points, int k, int32_t row) {
  return points.atOrBefore(k, row - 1);
}

int32_t nextPoint(const BasePoints& points, int k, int32_t row) {
  return points.atOrAfter(k, std::max<int32_t>(row, -1) + 1);
}

// Recomputes what depends on the points around a row that is not a point (any more).
void refreshAround(Series& data, int k, int col, int32_t row) {
  const int32_t prev = previousPoint(data.points, k, row);
  const int32_t next = nextPoint(data.points, k, row);
  if (prev > -1 && next > -1) {
    segmentBetween(data, col, prev, next, data.points.longGap(k));
  } else if (prev > -1) {
    clearOrHold(data, k, col, prev + 1, data.lines - 1, prev);
  } else if (next > -1) {
    clearOrHold(data, k, col, 0, next - 1, next);
  } else {
    clearRows(data, col, 0, data.lines - 1);
  }
}

}  // namespace

void turboCalc(Series& data, int col, int32_t lPoint, int32_t rPoint) {
  if (!data.dataArray.contains(col, lPoint) || !data.dataArray.contains(col, rPoint)) return;
  const double* x = data.dataArray.column(kUnconverted, col);
  double* base = data.dataArray.column(kBaseline, col);
  double* out = data.dataArray.column(kConverted, col);
  const double blank = double(data.blank);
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

std::vector<BlankRun> longBlankRuns(const Series& data, int col, int32_t from, int32_t to, int32_t minRows) {
  std::vector<BlankRun> runs;
  if (minRows < 1 || !data.dataArray.contains(col, 0)) return runs;
  from = std::max<int32_t>(from, -1);
  to = std::min<int32_t>(to, data.dataArray.lines());
  const double* x = data.dataArray.column(kUnconverted, col);
  const double blank = double(data.blank);
  int32_t start = -1;
  for (int32_t r = from + 1; r <= to; ++r) {
    const bool missing = r < to && x[r] == blank;
    if (missing) {
      if (start < 0) start = r;
      continue;
    }
    if (start >= 0 && r - start >= minRows) runs.push_back({start, r - 1});
    start = -1;
  }
  return runs;
}

void segmentBetween(Series& data, int col, int32_t lPoint, int32_t rPoint, int32_t longGap) {
  const std::vector<BlankRun> runs = longBlankRuns(data, col, lPoint, rPoint, longGap);
  if (runs.empty()) {
    turboCalc(data, col, lPoint, rPoint);
    return;
  }
  if (!data.dataArray.contains(col, lPoint) || !data.dataArray.contains(col, rPoint)) return;
  const double xl = data.dataArray.at(kUnconverted, col, lPoint);
  const double xr = data.dataArray.at(kUnconverted, col, rPoint);
  if (xl == double(data.blank) || xr == double(data.blank) || lPoint > rPoint) return;
  holdBaseline(data, col, lPoint, runs.front().first - 1, xl);
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    // Readings cut off from both points by long runs: the nearer point's.
    for (int32_t r = runs[i].last + 1; r < runs[i + 1].first; ++r)
      holdBaseline(data, col, r, r, r - lPoint <= rPoint - r ? xl : xr);
  }
  holdBaseline(data, col, runs.back().last + 1, rPoint, xr);
}

void setPoint(Series& data, int sensor, int col, int32_t toPoint, int32_t fromPoint, bool dlt) {
  const int k = sensor;
  // The automatic-mode state may stem from another table (it survives an open): never index
  // beyond what it covers.
  if (!data.points.fits(data.columns, data.lines) || data.dataArray.lines() != data.lines) return;
  if (k < 0 || k >= int(data.points.sensorCol.size()) || data.points.sensorCol[std::size_t(k)] != col + 1)
    return;
  if (!data.dataArray.contains(col, toPoint)) return;

  if (dlt) {
    data.points.set(k, toPoint, false);
    refreshAround(data, k, col, toPoint);
    return;
  }

  const bool moving = fromPoint > -1 && fromPoint < data.lines && fromPoint != toPoint;
  if (moving) data.points.set(k, fromPoint, false);
  data.points.set(k, toPoint, true);
  const int32_t prev = previousPoint(data.points, k, toPoint);
  if (prev == -1) {
    clearOrHold(data, k, col, 0, toPoint - 1, toPoint);
  } else {
    segmentBetween(data, col, prev, toPoint, data.points.longGap(k));
  }
  const int32_t next = nextPoint(data.points, k, toPoint);
  if (next == -1) {
    clearOrHold(data, k, col, toPoint + 1, data.lines - 1, toPoint);
  } else {
    segmentBetween(data, col, toPoint, next, data.points.longGap(k));
  }
  // The only point of a column that holds its ends is its whole baseline, its own row included.
  if (prev == -1 && next == -1 && data.points.holds(k)) clearOrHold(data, k, col, toPoint, toPoint, toPoint);
  // A point dragged past a neighbour leaves rows that were computed with its old position
  // outside both segments just recomputed; recompute them from the points around the old row.
  if (moving && ((prev > -1 && fromPoint < prev) || (next > -1 && fromPoint > next))) {
    refreshAround(data, k, col, fromPoint);
  }
}

}  // namespace xylo
