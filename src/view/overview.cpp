/*
 * Condenses one column into a least and greatest value per pixel column, and turns that into
 * drawing primitives and scroll positions. buildOverviewEnvelope makes the pass over the rows; the
 * drawing and mapping functions then work from its result without going back to the data. Rows map
 * to pixels by plain proportion, forwards for the outline and backwards for the scroll target.
 */
#include "view/overview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace xylo {

namespace {
constexpr Rgb kOutline{0, 0, 200};
}

// The product is taken in 64 bits because rows * i can exceed 32. With 10 rows on 4 pixels the
// first rows are 0, 2, 5 and 7, and i = 4 gives 10, the end of the last range.
int32_t overviewFirstRow(int i, int width, int32_t rows) {
  if (width <= 0) return 0;
  return int32_t(int64_t(rows) * i / width);
}

OverviewEnvelope buildOverviewEnvelope(const Series& data, int column, int plane, int width) {
  OverviewEnvelope env;
  env.column = column;
  env.plane = plane;
  env.lines = data.lines;
  env.width = std::max(width, 0);
  // An envelope returned here has empty lo and hi, but min equals max, so usable() is false and
  // the drawing functions stop before indexing them.
  if (env.width == 0 || !data.dataArray.contains(column, 0) || plane < kUnconverted || plane > kConverted)
    return env;
  const double* v = data.dataArray.column(plane, column);
  const double blank = double(data.blank);
  const int32_t rows = data.lines;
  env.lo.assign(std::size_t(env.width), 1);
  env.hi.assign(std::size_t(env.width), 0);
  double least = HUGE_VAL, greatest = -HUGE_VAL;
  for (int i = 0; i < env.width; ++i) {
    const int32_t a = overviewFirstRow(i, env.width, rows);
    // With 3 rows on 6 pixels, pixels 0 and 1 both start at row 0; a + 1 gives each of them that
    // row instead of an empty range.
    const int32_t b = std::min(rows, std::max(a + 1, overviewFirstRow(i + 1, env.width, rows)));
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int32_t r = a; r < b; ++r) {
      const double x = v[r];
      if (x == blank || !std::isfinite(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // Fails when no value was found, as lo is still +infinity; the pixel column then keeps its 1
    // and 0 marker.
    if (lo <= hi) {
      env.lo[std::size_t(i)] = lo;
      env.hi[std::size_t(i)] = hi;
      least = std::min(least, lo);
      greatest = std::max(greatest, hi);
    }
  }
  // Holds only if some pixel column has a value, so n below is at least 1 and n - 1 cannot wrap.
  if (least <= greatest) {
    env.min = least;
    env.max = greatest;
    std::vector<double> los, his;
    for (std::size_t i = 0; i < env.lo.size(); ++i) {
      if (env.lo[i] > env.hi[i]) continue;
      los.push_back(env.lo[i]);
      his.push_back(env.hi[i]);
    }
    const std::size_t n = los.size();
    // For 200 filled pixel columns the indexes are 3 and 196, so up to three extremes at each end
    // may be cut. Up to 50 columns give the first and last index, and nothing is cut.
    const auto low = los.begin() + std::ptrdiff_t(std::floor(0.02 * double(n - 1)));
    const auto high = his.begin() + std::ptrdiff_t(std::ceil(0.98 * double(n - 1)));
    std::nth_element(los.begin(), low, los.end());
    std::nth_element(his.begin(), high, his.end());
    const double spare = (*high - *low) * 0.1;
    env.scaleMin = std::max(env.min, *low - spare);
    env.scaleMax = std::min(env.max, *high + spare);
    // A flat record with a single spike can make both percentiles equal. The full range then
    // applies, which keeps the divisor of the drawing scale above zero whenever usable() holds.
    if (!(env.scaleMin < env.scaleMax)) {
      env.scaleMin = env.min;
      env.scaleMax = env.max;
    }
  }
  return env;
}

// Compares shape, not values: after an edit that keeps the row count this still returns true, so
// such an edit needs its own rebuild.
bool overviewMatches(const OverviewEnvelope& env, const Series& data, int column, int plane, int width) {
  return env.column == column && env.plane == plane && env.lines == data.lines && env.width == width;
}

OutlineSpan overviewOutline(const OverviewEnvelope& env, int32_t first, int32_t last) {
  if (env.lines <= 0 || env.width <= 0) return {};
  const double perRow = double(env.width) / double(env.lines);
  // Stopping at width - 1 leaves room for an outline one pixel wide and keeps the bounds of the
  // next clamp in order. For 1000 rows on 200 pixels, rows 100 to 199 span 20 to 40.
  const double left = std::clamp(double(first) * perRow, 0.0, double(env.width - 1));
  const double right = std::clamp(double(last + 1) * perRow, left + 1, double(env.width));
  return {float(left), float(right)};
}

void overviewEnvelopePrimitives(const OverviewEnvelope& env, float height, DrawList& out) {
  out.push_back(Primitive::clear());
  if (!env.usable() || env.width <= 0) return;
  out.push_back(Primitive::penWidth(1));
  // Two pixels of room above and below, the values in between.
  const double scale = (double(height) - 4) / (env.scaleMax - env.scaleMin);
  auto y = [&](double v) {
    return float(2 + (env.scaleMax - std::clamp(v, env.scaleMin, env.scaleMax)) * scale);
  };
  for (int i = 0; i < env.width; ++i) {
    const double lo = env.lo[std::size_t(i)], hi = env.hi[std::size_t(i)];
    if (lo > hi) continue;
    const float x = float(i) + 0.5f;
    // A single value still shows as one pixel.
    out.push_back(Primitive::line(x, y(hi), x, std::max(y(lo), y(hi) + 1), colours::kBlack));
  }
}

void overviewOutlinePrimitives(const OverviewEnvelope& env, int32_t first, int32_t last, float height,
                               DrawList& out) {
  if (!env.usable() || env.width <= 0) return;
  const OutlineSpan s = overviewOutline(env, first, last);
  const float top = 0.5f, bottom = height - 0.5f;
  out.push_back(Primitive::penWidth(1));
  // Four lines, because a Box may be painted filled and would then hide the envelope.
  out.push_back(Primitive::line(s.left, top, s.right, top, kOutline));
  out.push_back(Primitive::line(s.right, top, s.right, bottom, kOutline));
  out.push_back(Primitive::line(s.right, bottom, s.left, bottom, kOutline));
  out.push_back(Primitive::line(s.left, bottom, s.left, top, kOutline));
}

void overviewPrimitives(const OverviewEnvelope& env, int32_t first, int32_t last, float height,
                        DrawList& out) {
  // The envelope goes first, since its Clear would wipe an outline drawn before it.
  overviewEnvelopePrimitives(env, height, out);
  overviewOutlinePrimitives(env, first, last, height, out);
}

int32_t overviewScrollTarget(const OverviewEnvelope& env, float x, double rowsPerScreen) {
  if (env.width <= 0 || env.lines <= 0) return 0;
  // At x = 100 of 200 pixels, with 1000 rows and 50 on screen, row 500 is centred and the result
  // is 475.
  const double row = double(std::clamp(x, 0.f, float(env.width))) * double(env.lines) / double(env.width);
  return std::max<int32_t>(0, int32_t(std::lround(row - rowsPerScreen / 2)));
}

}  // namespace xylo
