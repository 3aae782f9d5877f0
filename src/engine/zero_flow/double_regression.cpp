// dr: each day's value is the mean of its window's predawn maxima after the days below their own
// window's mean dropped out.

#include <cmath>
#include <limits>

#include "engine/zero_flow/methods.h"
#include "engine/zero_flow/moving_window_core.h"

namespace xylo {

void doubleRegressionColumn(ColumnZeroFlow& z, MethodInput& in) {
  DailyWindows w;
  if (!dailyWindows(z, in.times, in.params.days, w)) return;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = w.size();
  std::vector<double> result(n, kNaN);
  std::vector<double> m1(n, kNaN);
  for (std::size_t i = 0; i < n; ++i) {
    if (w.owner[i] != i) continue;
    double sum = 0;
    int count = 0;
    w.forWindow(i, [&](std::size_t j) { sum += w.P[j], ++count; });
    m1[i] = sum / count;
  }
  // A day below its own window's mean drops out.
  std::vector<char> dropped(n, 0);
  for (std::size_t i = 0; i < n; ++i) dropped[i] = w.P[i] < m1[w.owner[i]];
  for (std::size_t i = 0; i < n; ++i) {
    if (w.owner[i] != i) continue;
    double sum = 0;
    int count = 0;
    w.forWindow(i, [&](std::size_t j) {
      if (!dropped[j]) sum += w.P[j], ++count;
    });
    if (count > 0) result[i] = sum / count;
  }
  // A window with nothing left takes the m2 of the nearest day that has one (earlier on a tie).
  std::vector<double> filled = result;
  for (std::size_t i = 0; i < n; ++i) {
    if (w.owner[i] != i || !std::isnan(result[i])) continue;
    std::size_t best = n;
    for (std::size_t j = i; j-- > 0;)
      if (w.owner[j] == j && !std::isnan(result[j])) {
        best = j;
        break;
      }
    for (std::size_t j = i + 1; j < n; ++j)
      if (w.owner[j] == j && !std::isnan(result[j])) {
        if (best == n || w.number[j] - w.number[i] < w.number[i] - w.number[best]) best = j;
        break;
      }
    if (best < n) filled[i] = result[best];
  }
  for (std::size_t i = 0; i < n; ++i)
    if (std::isnan(result[i])) w.fits[i] = 0;  // took a neighbour's m2
  placeDailyValues(z, w, filled);
}

}  // namespace xylo
