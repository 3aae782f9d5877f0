// Spike: the Hampel filter over a centred window of readings, its MAD never below the resolution
// of the readings around.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/quality/rules.h"

namespace xylo {

namespace {

constexpr double kResolutionReach = 1440;  // minutes on either side a row's resolution is taken in
constexpr double kStepUnit = 1e-9;         // steps closer than this are one (0.61 - 0.60 = 0.01)
constexpr int kLeastPairs = 3;
constexpr int kSmallestLooked = 4;  // readings whose smallest steps are all stray are not quantized

// The k-th smallest (0-based) of the distances of a sorted window's values from `m`: the values
// below m, read downwards, and those at or above it, read upwards, are two ascending sequences.
double kthDeviation(const std::vector<double>& sorted, double m, std::size_t k) {
  std::size_t up = std::size_t(std::lower_bound(sorted.begin(), sorted.end(), m) - sorted.begin());
  std::size_t down = up;  // next below is sorted[down - 1]
  double value = 0;
  for (std::size_t taken = 0; taken <= k; ++taken) {
    const bool haveDown = down > 0;
    const bool haveUp = up < sorted.size();
    if (haveUp && (!haveDown || sorted[up] - m <= m - sorted[down - 1])) {
      value = sorted[up] - m;
      ++up;
    } else {
      value = m - sorted[down - 1];
      --down;
    }
  }
  return value;
}

double medianOfSorted(const std::vector<double>& sorted) {
  const std::size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// The smallest non-zero step that at least kLeastPairs pairs of successive valid readings within
// `reach` rows of a row take: the step the logger wrote them in (0.01 for two decimals); 0 where
// there is none. Taken near each row, since a logger may change its decimals within a record, and
// a step that few pairs take is a stray reading's, not the logger's.
std::vector<double> resolutions(const QcInput& in, int64_t reach) {
  std::vector<std::pair<int32_t, int64_t>> steps;  // row, step from the reading before in kStepUnit
  int32_t previous = -1;
  for (int32_t r = 0; r < in.rows; ++r) {
    if (in.x[r] == in.blank) continue;
    if (previous >= 0 && in.x[r] != in.x[previous]) {
      const double step = std::fabs(in.x[r] - in.x[previous]) / kStepUnit;
      if (step >= 0.5 && step < 9e15) steps.emplace_back(r, std::llround(step));
    }
    previous = r;
  }
  std::vector<double> out(std::size_t(in.rows), 0);
  std::map<int64_t, int> count;  // the steps in reach
  std::size_t next = 0, gone = 0;
  for (int32_t r = 0; r < in.rows; ++r) {
    for (; next < steps.size() && steps[next].first <= r + reach; ++next) ++count[steps[next].second];
    for (; gone < next && steps[gone].first < r - reach; ++gone)
      if (--count[steps[gone].second] == 0) count.erase(steps[gone].second);
    int looked = 0;
    for (auto it = count.begin(); it != count.end() && looked < kSmallestLooked; ++it, ++looked)
      if (it->second >= kLeastPairs) {
        out[std::size_t(r)] = double(it->first) * kStepUnit;
        break;
      }
  }
  return out;
}
}  // namespace

// The window of rows r-half .. r+half (cut at the ends of the data) is kept sorted as it slides,
// so each row costs a shift of the window and a walk to its middle instead of a sort.
void flagSpikes(const QcInput& in, ColumnFlags& f) {
  const int32_t rows = in.rows;
  // A window longer than the record holds the whole record: cut before anything is reserved.
  const int64_t half = std::min<int64_t>(rowsOfDuration(in.rules.spikeWindowMinutes, in.intervalMinutes) / 2,
                                         std::max<int32_t>(rows, 0));
  const double k = in.rules.spikeK;
  const double* x = in.x;
  const double blank = in.blank;
  // A window of equal readings has no spread, yet a reading many logging steps away from them is
  // a spike; one step away is not.
  const std::vector<double> floor = resolutions(in, rowsOfDuration(kResolutionReach, in.intervalMinutes));
  std::vector<double> window;
  window.reserve(std::size_t(std::min<int64_t>(2 * half + 1, rows)));
  auto add = [&](int64_t r) {
    if (r < 0 || r >= rows || x[r] == blank) return;
    window.insert(std::upper_bound(window.begin(), window.end(), x[r]), x[r]);
  };
  auto remove = [&](int64_t r) {
    if (r < 0 || r >= rows || x[r] == blank) return;
    window.erase(std::lower_bound(window.begin(), window.end(), x[r]));
  };
  for (int64_t r = 0; r <= half && r < rows; ++r) add(r);
  for (int32_t r = 0; r < rows; ++r) {
    if (r > 0) {
      remove(int64_t(r) - half - 1);
      add(int64_t(r) + half);
    }
    if (x[r] == blank || window.size() < 5) continue;
    const double m = medianOfSorted(window);
    const double deviation = std::fabs(x[r] - m);
    if (deviation == 0) continue;
    const std::size_t n = window.size();
    const double mad = n % 2 ? kthDeviation(window, m, n / 2)
                             : (kthDeviation(window, m, n / 2 - 1) + kthDeviation(window, m, n / 2)) / 2;
    // Without spread nor a resolution to measure by, nothing is a spike.
    const double spread = std::max(mad, floor[std::size_t(r)]);
    if (spread > 0 && deviation > k * 1.4826 * spread) markRow(f, r, QcRule::Spike);
  }
}

}  // namespace xylo
