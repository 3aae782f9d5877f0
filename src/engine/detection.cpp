/*
 * Finds lasting runs of low VPD and PAR, marks baseline points among each sensor's readings there,
 * and converts the sensor columns between neighbouring points. runDetection checks the input
 * before it changes anything, then preProcess fills data.lullFlags, from which getBase marks the
 * points. The flags have to be made first: getBase replaces a set of the wrong size with zeros,
 * which gives no points. Columns are 1-based in sensorCol and the messages, 0-based in the calls.
 */
#include "engine/detection.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/sap_flux.h"

namespace xylo {

namespace {

// Rows a candidate point is compared with: a point is the highest lull reading among them.
constexpr int32_t kLookAhead = 24;

}  // namespace

// Climbs from a lull row to the next higher lull reading until the window after it holds none;
// each move goes forward, so the climb ends. Rows without a point are not written, so `points` has
// to come in cleared.
void lullPoints(const Series& data, const char* lull, int col, char* points) {
  const double* x = data.dataArray.column(kUnconverted, col);
  const int32_t lines = data.lines;
  const double blank = double(data.blank);
  int32_t r = 0;
  while (r < lines) {
    if (!lull[r]) {
      ++r;
      continue;
    }
    bool dataEnded = false;
    for (;;) {
      // Compared with the candidate rounded to single precision: equal readings of 0.7 move on
      // to the later row (0.7f is below 0.7), those of 0.1 or 0.5 stay.
      const double x0 = double(float(x[r]));
      int32_t higher = -1;
      for (int32_t r2 = r + 1; r2 <= r + kLookAhead; ++r2) {
        if (r2 > lines - 1) {
          // The window reaches past the data: the last row becomes the candidate, whatever its
          // flag or reading.
          r = lines - 1;
          dataEnded = true;
          break;
        }
        if (lull[r2] && x[r2] > x0) {
          higher = r2;
          break;
        }
      }
      if (higher < 0) break;
      r = higher;
    }
    if (x[r] != blank) {
      points[r] = 1;
      // After a point at row 100, rows 101 to 124 are known to hold no higher lull reading, so the
      // search resumes at 125.
      r = dataEnded ? lines : r + kLookAhead + 1;
    } else {
      r = r + 1;
    }
  }
}

namespace {

// Converts one sensor column segment by segment between its points.
void convertBetweenPoints(Series& data, int col, const char* points) {
  // Points at rows 10, 40 and 90 give the segments 10 to 40 and 40 to 90; with fewer than two
  // points nothing is converted.
  const char* end = points + data.lines;
  const char* prev = std::find(points, end, 1);
  while (prev != end) {
    const char* point = std::find(prev + 1, end, 1);
    if (point == end) break;
    baselineBetweenPoints(data, col, int32_t(prev - points), int32_t(point - points));
    prev = point;
  }
}

}  // namespace

void preProcess(Series& data, const DetectionParams& params) {
  lullFlagsOf(data, params, data.lullFlags);
}

void lullFlagsOf(const Series& data, const DetectionParams& params, std::vector<char>& lullFlags) {
  lullFlags.assign(std::size_t(std::max<int32_t>(data.lines, 0)), 0);
  // The flags are already sized and zero here, so a failed check means no lull at all.
  if (!data.dataArray.contains(params.vpdCol, 0) || !data.dataArray.contains(params.parCol, 0)) return;
  const double* vpd = data.dataArray.column(kUnconverted, params.vpdCol);
  const double* par = data.dataArray.column(kUnconverted, params.parCol);
  // The readings are compared with the single-precision limits widened to double.
  const double vpdLimit = double(params.vpdLimit);
  const double parLimit = double(params.parLimit);
  const double blank = double(data.blank);
  const int32_t lines = data.lines;
  // With 100 rows and a lullTime of 5 this is 94. It is compared only on stepping past a row that
  // starts no lull, so a lull running across row 94 carries the scan on towards the last row.
  const int64_t scanEnd = int64_t(lines) - int64_t(params.lullTime) - 1;
  char* flags = lullFlags.data();
  int32_t r = 0;
  while (r <= lines - 1) {
    // Either value low starts a lull; blanks are not looked at here.
    if (!(vpd[r] <= vpdLimit || par[r] <= parLimit)) {
      ++r;
      if (r == scanEnd) break;
      continue;
    }
    int64_t count = 1;
    while (r < lines - 1) {
      ++r;
      // Stricter than the start: both values have to be low and neither blank.
      const bool continues = vpd[r] <= vpdLimit && vpd[r] != blank && par[r] <= parLimit && par[r] != blank;
      if (!continues) break;
      // The starting row counts as 1: with a lullTime of 3 and a lull from row 10, row 13 is the
      // first one flagged.
      if (++count > params.lullTime) flags[r] = 1;
    }
    // The row that ended the lull is not tested again as the start of a new one.
    ++r;
  }
}

void getBase(Series& data, EngineContext& ctx) {
  ctx.progress.status("Determining baseline points...");
  std::vector<int32_t> sensorCol;
  for (int j = 1; j <= data.columns; ++j) {
    if (!data.isParameterColumn(j - 1)) sensorCol.push_back(j);
  }
  data.sensors = int32_t(sensorCol.size());
  BasePoints& bp = data.points;
  bp.reset(std::move(sensorCol), data.lines);
  const int32_t lines = bp.rows;
  if (data.lullFlags.size() != std::size_t(lines)) data.lullFlags.assign(std::size_t(lines), 0);
  if (!data.hasData() || data.dataArray.lines() != lines) return;

  std::vector<char*> flags(bp.sensorCol.size());
  for (std::size_t k = 0; k < flags.size(); ++k) flags[k] = bp.of(int(k));
  parallelFor(bp.sensorCol.size(),
              [&](std::size_t k) { lullPoints(data, data.lullFlags.data(), bp.sensorCol[k] - 1, flags[k]); });
  // The tasks marked points through raw pointers, so the recount has to wait until they are done.
  bp.recount();

  ctx.progress.status("Converting all data...");
  parallelFor(bp.sensorCol.size(),
              [&](std::size_t k) { convertBetweenPoints(data, bp.sensorCol[k] - 1, flags[k]); });
  for (int32_t col : bp.sensorCol) recordBuiltIn(data.recordOf(col - 1), "lull");
}

bool runDetection(Series& ds, EngineContext& ctx) {
  if (!ds.hasData() || ds.columns < 1)
    return refuse(ctx.messages, "There is no data for the zero-flow detection.");
  const std::string columnRange = " is not a column of the data (1 to " + std::to_string(ds.columns) + ").";
  if (ds.vpdCol < 0 || ds.vpdCol >= ds.columns) {
    return refuse(ctx.messages, "The VPD column " + std::to_string(ds.vpdCol + 1) + columnRange);
  }
  if (ds.parCol < 0 || ds.parCol >= ds.columns) {
    return refuse(ctx.messages, "The PAR column " + std::to_string(ds.parCol + 1) + columnRange);
  }
  // 64-bit, so a large lullTime cannot overflow. The 2 keeps scanEnd in lullFlagsOf at 1 or more,
  // a row the scan can meet.
  const int64_t needed = int64_t(ds.lullTime) + 2;
  if (int64_t(ds.lines) < needed) {
    return refuse(ctx.messages, "The data have too few rows for the zero-flow detection: " +
                                    std::to_string(ds.lines) + " rows, at least " + std::to_string(needed) +
                                    " needed (the minimum time intervals plus 2).");
  }
  ds.sensors = 0;
  for (int c = 0; c < ds.columns; ++c) {
    if (!ds.isParameterColumn(c)) ++ds.sensors;
  }
  ctx.hooks.setBusy(true);
  preProcess(ds, ds);
  getBase(ds, ctx);
  ctx.hooks.setBusy(false);
  return true;
}

}  // namespace xylo
