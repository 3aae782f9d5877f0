#include "engine/zero_flow/auto_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xylo {

namespace {

constexpr int32_t kMeanHalf = 20;  // the running mean spans 41 steps
// A missing reading in the running maxima: below any reading, as the published rule counts it.
constexpr double kMissingAsLow = -999;

}  // namespace

std::vector<int32_t> autoPredawnDays(const double* x, double blank, const RowTimes& times,
                                     const double* radiation, double radiationLimit, AutoWindow* found) {
  const int64_t n = int64_t(times.clock.size());
  std::vector<int32_t> cand(std::size_t(n), -1);
  if (found) *found = {};
  if (n < 2 * kMeanHalf + 3 || !(times.intervalMinutes > 0)) return cand;
  auto present = [&](int64_t r) { return x[r] != blank && std::isfinite(x[r]); };
  auto minutes = [&](int64_t r) {
    const int32_t d = times.dayOf[std::size_t(r)];
    return d < 0 ? std::numeric_limits<double>::quiet_NaN()
                 : double(times.days[std::size_t(d)].number) * 1440 + times.clock[std::size_t(r)];
  };

  // The sign of the running mean's step from i to i + 1 is that of x[i + 21] - x[i - 20], both
  // means being whole; a step whose 42 readings are not all there has none.
  std::vector<double> turns;
  int64_t missing = 0;  // missing readings in [i - 20, i + 21]
  for (int64_t r = 0; r < 2 * kMeanHalf + 2; ++r) missing += !present(r);
  int previous = 2;  // 2: no sign
  for (int64_t i = kMeanHalf; i + kMeanHalf + 1 < n; ++i) {
    if (i > kMeanHalf) missing += int(!present(i + kMeanHalf + 1)) - int(!present(i - kMeanHalf - 1));
    int sign = 2;
    if (missing == 0) {
      const double step = x[i + kMeanHalf + 1] - x[i - kMeanHalf];
      sign = step > 0 ? 1 : step < 0 ? -1 : 0;
    }
    if (sign != 2 && previous != 2 && sign != previous) {
      const double t = minutes(i);
      if (!std::isnan(t)) turns.push_back(t);
    }
    previous = sign;
  }
  if (turns.size() < 2) return cand;
  std::vector<double> hours(turns.size() - 1);
  for (std::size_t i = 0; i + 1 < turns.size(); ++i) hours[i] = (turns[i + 1] - turns[i]) / 60;
  const std::size_t mid = hours.size() / 2;
  std::nth_element(hours.begin(), hours.begin() + std::ptrdiff_t(mid), hours.end());
  double median = hours[mid];
  if (hours.size() % 2 == 0)
    median = (median + *std::max_element(hours.begin(), hours.begin() + std::ptrdiff_t(mid))) / 2;
  // Halves round to the even hour, as the published rule's rounding does.
  const double stretch = std::nearbyint(median);
  if (!(stretch > 0)) return cand;
  int64_t k = std::llround(60 * stretch / times.intervalMinutes);
  if (k % 2 == 0) ++k;
  k = std::max<int64_t>(k, 1);
  if (found) *found = {stretch, int32_t(std::min<int64_t>(k, std::numeric_limits<int32_t>::max()))};
  if (k > n) return cand;
  const int64_t half = (k - 1) / 2;

  // The running maximum of the k rows ending at each row, from k - 1 on: the maxima of each
  // block of k rows from its start (`right`) and from its end (`fromEnd`) give any window's as the
  // larger of two.
  std::vector<double> right(static_cast<std::size_t>(n)), fromEnd(static_cast<std::size_t>(n));
  for (int64_t r = 0; r < n; ++r) right[std::size_t(r)] = present(r) ? x[r] : kMissingAsLow;
  for (int64_t r = n; r-- > 0;) {
    const bool blockEnd = r == n - 1 || (r + 1) % k == 0;
    fromEnd[std::size_t(r)] =
        blockEnd ? right[std::size_t(r)] : std::max(right[std::size_t(r)], fromEnd[std::size_t(r) + 1]);
  }
  for (int64_t r = 1; r < n; ++r)
    if (r % k != 0) right[std::size_t(r)] = std::max(right[std::size_t(r)], right[std::size_t(r) - 1]);
  for (int64_t r = n - 1; r >= k - 1; --r)
    right[std::size_t(r)] = std::max(right[std::size_t(r)], fromEnd[std::size_t(r - k + 1)]);
  const double shift = stretch * 60;
  for (int64_t r = half; r < n; ++r) {
    if (!present(r)) continue;
    // The centred window of the last rows is the last whole one.
    const double centred = right[std::size_t(std::min(r + half, n - 1))];
    if (x[r] != centred) continue;
    if (r >= k - 1 && x[r] != right[std::size_t(r)]) continue;
    if (radiation && (radiation[r] == blank || !(radiation[r] < radiationLimit))) continue;
    const double t = minutes(r);
    if (std::isnan(t)) continue;
    // A point that lands on midnight closes the day before, as TREX counts it (its day of
    // 2014-07-11 on the Loetschental spruce, whose point at 14:00 lands there).
    const double at = t + shift;
    int32_t target = int32_t(std::floor(at / 1440));
    if (double(target) * 1440 == at) --target;
    std::size_t d = std::size_t(times.dayOf[std::size_t(r)]);
    while (d < times.days.size() && times.days[d].number < target) ++d;
    if (d < times.days.size() && times.days[d].number == target) cand[std::size_t(r)] = int32_t(d);
  }
  return cand;
}

}  // namespace xylo
