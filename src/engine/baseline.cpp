#include "engine/baseline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/recorded_conversion.h"
#include "engine/sap_flux.h"

namespace xylo {

double builtInOutput(double x, double b, double blank) {
  return sapFluxDensity(x, b, kBuiltInA, kBuiltInExponent, blank);
}

void convertBuiltIn(Series& data, int col, int32_t from, int32_t to) {
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, data.dataArray.lines() - 1);
  if (!data.dataArray.contains(col, 0)) return;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double* base = data.dataArray.read(kBaseline, col);
  double* out = data.dataArray.column(kConverted, col);
  const double blank = double(data.blank);
  for (int32_t r = from; r <= to; ++r)
    if (x[r] != blank) out[r] = builtInOutput(x[r], base[r], blank);
}

void holdBaseline(Series& data, int col, int32_t from, int32_t to, double b) {
  from = std::max<int32_t>(from, 0);
  to = std::min<int32_t>(to, data.dataArray.lines() - 1);
  if (!data.dataArray.contains(col, 0)) return;
  const double* x = data.dataArray.column(kUnconverted, col);
  double* base = data.dataArray.column(kBaseline, col);
  const double blank = double(data.blank);
  for (int32_t r = from; r <= to; ++r)
    if (x[r] != blank) base[r] = b;
  convertAsRecorded(data, col, from, to);
}

namespace {

// B of the rows with a reading from point l to point r: accumulated step by step from the
// reading at l (so it meets the reading at r only up to rounding), or, across long runs without
// a reading, each side's reading held up to the runs and the nearer one between them.
void pointSegment(const double* x, double blank, int32_t l, int32_t r, const std::vector<BlankRun>& runs,
                  double* base) {
  if (runs.empty()) {
    double b = x[l];
    const double step = (x[r] - x[l]) / double(r - l);
    for (int32_t row = l; row <= r; ++row) {
      if (x[row] != blank) base[row] = b;
      b += step;
    }
    return;
  }
  for (int32_t row = l; row <= r; ++row) {
    if (x[row] == blank) continue;
    const bool before = row < runs.front().first || (row <= runs.back().last && row - l <= r - row);
    base[row] = before ? x[l] : x[r];
  }
}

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

namespace {

// B of rows lPoint..rPoint from their two points; false (nothing laid) when they give none.
bool layPointSegment(Series& data, int col, int32_t lPoint, int32_t rPoint, int32_t longGap) {
  if (!data.dataArray.contains(col, lPoint) || !data.dataArray.contains(col, rPoint)) return false;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double blank = double(data.blank);
  if (x[lPoint] == blank || x[rPoint] == blank || lPoint > rPoint) return false;
  pointSegment(x, blank, lPoint, rPoint, longBlankRuns(data, col, lPoint, rPoint, longGap),
               data.dataArray.column(kBaseline, col));
  return true;
}

}  // namespace

void segmentBetween(Series& data, int col, int32_t lPoint, int32_t rPoint, int32_t longGap) {
  if (layPointSegment(data, col, lPoint, rPoint, longGap)) convertAsRecorded(data, col, lPoint, rPoint);
}

void baselineBetweenPoints(Series& data, int col, int32_t lPoint, int32_t rPoint) {
  if (!layPointSegment(data, col, lPoint, rPoint, 0)) return;
  convertBuiltIn(data, col, lPoint, rPoint);
}

void writeBaseline(const Series& data, int col, const BaselineSource& source, std::span<double> base) {
  const std::span<const int32_t> at = source.rows;
  if (at.empty() || !data.dataArray.contains(col, 0)) return;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double blank = double(data.blank);
  const int32_t rows = int32_t(base.size());
  auto hold = [&](int32_t from, int32_t to, double b) {
    for (int32_t r = std::max<int32_t>(from, 0); r <= to && r < rows; ++r)
      if (x[r] != blank) base[std::size_t(r)] = b;
  };
  if (source.values.empty()) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    hold(0, at.front() - 1, source.holdEnds ? x[at.front()] : kNaN);
    for (std::size_t i = 0; i + 1 < at.size(); ++i)
      pointSegment(x, blank, at[i], at[i + 1], longBlankRuns(data, col, at[i], at[i + 1], source.longGap),
                   base.data());
    if (at.size() == 1) hold(at[0], at[0], source.holdEnds ? x[at[0]] : kNaN);
    hold(at.back() + 1, rows - 1, source.holdEnds ? x[at.back()] : kNaN);
    return;
  }
  const std::span<const double> v = source.values;
  auto runsAfter = [&](std::size_t i) {
    return i + 1 < at.size() ? longBlankRuns(data, col, at[i], at[i + 1], source.longGap)
                             : std::vector<BlankRun>{};
  };
  std::size_t i = 0;
  std::vector<BlankRun> runs = runsAfter(0);
  for (int32_t r = 0; r < rows; ++r) {
    while (i + 1 < at.size() && at[i + 1] <= r) runs = runsAfter(++i);
    if (x[r] == blank) continue;
    double b = v[i];
    if (r > at[i] && i + 1 < at.size()) {
      if (!runs.empty()) {
        if (r > runs.back().last)
          b = v[i + 1];
        else if (r > runs.front().first && r - at[i] > at[i + 1] - r)
          b = v[i + 1];
      } else if (!source.dailySteps) {
        b = v[i] + (v[i + 1] - v[i]) * double(r - at[i]) / double(at[i + 1] - at[i]);
      }
    }
    base[std::size_t(r)] = b;
  }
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
