// ed: the predawn points whose window of readings before them was dark, humid and steady.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/zero_flow/methods.h"

namespace xylo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The k rows ending at `point` are dark, humid and steady enough.
bool environmentKeeps(const Series& data, const RowTimes& times, const ZeroFlowParams& p, int col,
                      int32_t point) {
  if (times.intervalMinutes <= 0) return false;
  const double rows = std::floor(p.edWindowMinutes / times.intervalMinutes + 0.5);
  // A window longer than the rows before the point cannot be kept: refused before it is made a
  // number of rows, which a length of any size would overflow.
  if (!(rows >= 1) || rows > double(point) + 1) return false;
  const int64_t k = int64_t(rows);
  const int64_t first = int64_t(point) - k + 1;
  const double blank = double(data.blank);
  auto mean = [&](int c, int64_t& n, double* sd) {
    const double* v = data.dataArray.column(kUnconverted, c);
    double sum = 0;
    n = 0;
    for (int64_t r = first; r <= point; ++r) {
      if (v[r] == blank) continue;
      sum += v[r];
      ++n;
    }
    if (n == 0) return kNaN;
    const double m = sum / double(n);
    if (sd && n > 1) {
      double sq = 0;
      for (int64_t r = first; r <= point; ++r)
        if (v[r] != blank) sq += (v[r] - m) * (v[r] - m);
      *sd = std::sqrt(sq / double(n - 1));
    }
    return m;
  };
  int64_t n = 0;
  const double radiation = mean(p.edRadiationCol, n, nullptr);
  if (n == 0 || !(radiation <= p.srLimit)) return false;
  const double vpd = mean(p.edVpdCol, n, nullptr);
  if (n == 0 || !(vpd <= p.vpdLimit)) return false;
  double sd = 0;
  const double reading = mean(col, n, &sd);
  if (n < 2 || reading == 0) return false;
  return sd / std::fabs(reading) * 100 <= p.cvLimit;
}

}  // namespace

void environmentalColumn(ColumnZeroFlow& z, MethodInput& in) {
  for (DailyDtmax& day : z.days) day.pointRow = -1;
  for (int32_t r : in.predawn) {
    if (!environmentKeeps(in.data, in.times, in.params, in.col, r)) continue;
    z.points.push_back(r);
    DailyDtmax& day = z.days[std::size_t(in.candidates[std::size_t(r)])];
    day.pointRow = r;
    day.value = day.P;
    day.own = true;
  }
  // A day without a kept point lies on the line, in days, between the kept days around it: a
  // step halfway between them has no physical ground. Before the first and after the last kept
  // day it holds their value; no line crosses a segment's boundary.
  std::vector<std::size_t> kept;
  for (std::size_t d = 0; d < z.days.size(); ++d)
    if (z.days[d].own) kept.push_back(d);
  if (kept.empty()) return;
  const std::vector<RowDay>& days = in.times.days;
  const std::vector<int32_t>& segment = in.segments.of;
  for (std::size_t d = 0; d < z.days.size(); ++d) {
    if (z.days[d].own) continue;
    const int32_t n = days[d].number;
    const auto it = std::lower_bound(kept.begin(), kept.end(), n,
                                     [&](std::size_t k, int32_t number) { return days[k].number < number; });
    const std::size_t* before = it != kept.begin() ? &*(it - 1) : nullptr;
    const std::size_t* after = it != kept.end() ? &*it : nullptr;
    const bool beforeIn = before && segment[*before] == segment[d];
    const bool afterIn = after && segment[*after] == segment[d];
    // A segment without a kept day takes the line of the whole series.
    if (beforeIn || afterIn) {
      if (!beforeIn) before = nullptr;
      if (!afterIn) after = nullptr;
    }
    double v = kNaN;
    if (before && after) {
      const double a = z.days[*before].value, b = z.days[*after].value;
      const double span = double(days[*after].number - days[*before].number);
      v = span > 0 ? a + (b - a) * double(n - days[*before].number) / span : a;
    } else {
      v = z.days[before ? *before : *after].value;
    }
    z.days[d].value = v;
  }
}

}  // namespace xylo
