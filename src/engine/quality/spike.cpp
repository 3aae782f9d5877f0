// Spike: the Hampel filter over a centred window of readings.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/quality/rules.h"

namespace xylo {

namespace {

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
    // A window of identical readings but this one has no spread to measure a spike by: readings
    // logged with few decimals do that, and the flat-line rule covers a stuck channel.
    if (mad > 0 && deviation > k * 1.4826 * mad) markRow(f, r, QcRule::Spike);
  }
}

}  // namespace xylo
