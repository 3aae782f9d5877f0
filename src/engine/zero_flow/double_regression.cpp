// dr: each day's value is the mean of its window's predawn maxima after the days below their own
// window's mean dropped out (or, dropping by window, those below the window's own mean).

#include <cmath>
#include <limits>

#include "engine/zero_flow/methods.h"
#include "engine/zero_flow/moving_window_core.h"

namespace xylo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The mean of the window's values that `keep` keeps; NaN for none.
template <typename Windows, typename Keep>
double windowMean(const Windows& w, std::size_t i, Keep keep) {
  double sum = 0;
  int count = 0;
  w.forWindow(i, [&](std::size_t j) {
    if (keep(j)) sum += w.P[j], ++count;
  });
  return count > 0 ? sum / count : kNaN;
}

// Over TREX's segments: every calendar day whose window fits its segment has one of its own.
void segmentColumn(ColumnZeroFlow& z, MethodInput& in) {
  CalendarWindows w;
  if (!calendarWindows(z, in, w)) return;
  const std::size_t n = w.size();
  std::vector<double> m1(n, kNaN), own(n, kNaN);
  for (std::size_t i = 0; i < n; ++i)
    if (w.lo[i] <= w.hi[i]) m1[i] = windowMean(w, i, [](std::size_t) { return true; });
  const std::vector<double> dayMean = fillWithinSegments(w, m1);
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isnan(m1[i])) continue;
    own[i] = in.params.dropByWindow ? windowMean(w, i, [&](std::size_t j) { return !(w.P[j] < m1[i]); })
                                    : windowMean(w, i, [&](std::size_t j) { return !(w.P[j] < dayMean[j]); });
  }
  placeCalendarValues(z, in, w, own);
}

}  // namespace

void doubleRegressionColumn(ColumnZeroFlow& z, MethodInput& in) {
  if (in.params.trexSegments) return segmentColumn(z, in);
  DailyWindows w;
  if (!dailyWindows(z, in.times, in.params.days, in.params.shrinkEnds, w)) return;
  const std::size_t n = w.size();
  std::vector<double> result(n, kNaN);
  std::vector<double> m1(n, kNaN);
  for (std::size_t i = 0; i < n; ++i)
    if (w.owner[i] == i) m1[i] = windowMean(w, i, [](std::size_t) { return true; });
  // A day below its own window's mean drops out; dropping by window, each window keeps the days
  // not below its own mean.
  std::vector<char> dropped(n, 0);
  for (std::size_t i = 0; i < n; ++i) dropped[i] = w.P[i] < m1[w.owner[i]];
  for (std::size_t i = 0; i < n; ++i) {
    if (w.owner[i] != i) continue;
    result[i] = in.params.dropByWindow ? windowMean(w, i, [&](std::size_t j) { return !(w.P[j] < m1[i]); })
                                       : windowMean(w, i, [&](std::size_t j) { return !dropped[j]; });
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
