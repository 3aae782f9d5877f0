/*
 * Builds a window of N days around each day and writes the per-day results back as placed points.
 * Control goes in two steps: dailyWindows or calendarWindows fills a window table, the calling
 * method reduces each window to one number, and the matching place function turns those numbers
 * into day values and points. The daily path borrows a neighbour's window where a day's own does
 * not fit; the calendar path fills gaps within a segment instead. A window table is usable only
 * after its builder returned true.
 */
#include "engine/zero_flow/moving_window_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xylo {

namespace {

// The days' values at their placement rows, ascending (the first point of a day found from the
// daily cycle need not follow the day before's in every series).
void placeInRowOrder(ColumnZeroFlow& z, std::vector<const DailyDtmax*> days) {
  std::erase_if(days, [](const DailyDtmax* d) { return d->pointRow < 0 || std::isnan(d->value); });
  // The sort is stable, so of days that share a row the one listed first keeps its value there.
  std::stable_sort(days.begin(), days.end(),
                   [](const DailyDtmax* a, const DailyDtmax* b) { return a->pointRow < b->pointRow; });
  for (const DailyDtmax* day : days) {
    if (!z.points.empty() && z.points.back() == day->pointRow) continue;  // one value a row
    z.points.push_back(day->pointRow);
    z.placeValues.push_back(day->value);
  }
}

// Only the first and last valued days limit a window; gaps between them do not. With N = 5 and
// valued days 10 to 20, windows fit for 12 to 18 and day 10 uses day 12's. With `shrink`, day 10
// keeps 10 to 12, three days, and owns its window. The list must not be empty and must ascend by
// number, for the binary search.
std::vector<std::size_t> windowOwners(const DailyWindows& v, bool shrink, int days, std::vector<char>& fits) {
  const int a = v.before, b = v.after;
  const std::size_t n = v.number.size();
  std::vector<std::size_t> owner(n);
  fits.assign(n, 0);
  const int32_t first = v.number.front(), last = v.number.back();
  std::vector<std::size_t> fitting;
  const int32_t shortest = std::min(3, days);
  for (std::size_t i = 0; i < n; ++i) {
    const bool whole = v.number[i] - a >= first && v.number[i] + b <= last;
    const bool kept = std::min(v.number[i] + b, last) - std::max(v.number[i] - a, first) + 1 >= shortest;
    if (shrink ? kept : whole) {
      fits[i] = 1;
      fitting.push_back(i);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Nothing may fit even over a long enough span: with N = 5 and valued days 1 and 5 only, day 3
    // has no value. Each day then owns its cut window, but `fits` stays 0.
    if (fits[i] || fitting.empty()) {
      owner[i] = i;
      continue;
    }
    // The nearest fitting valued day; the earlier one on a tie.
    auto it = std::lower_bound(fitting.begin(), fitting.end(), i,
                               [&](std::size_t f, std::size_t x) { return v.number[f] < v.number[x]; });
    std::size_t best = it == fitting.end() ? fitting.back() : *it;
    if (it != fitting.begin()) {
      const std::size_t before = *(it - 1);
      if (it == fitting.end() || v.number[i] - v.number[before] <= v.number[best] - v.number[i])
        best = before;
    }
    owner[i] = best;
  }
  return owner;
}

}  // namespace

bool dailyWindows(const ColumnZeroFlow& z, const RowTimes& times, int days, bool shrink, DailyWindows& w) {
  for (std::size_t d = 0; d < z.days.size(); ++d) {
    if (std::isnan(z.days[d].P)) continue;
    w.at.push_back(d);
    w.number.push_back(times.days[d].number);
    w.P.push_back(z.days[d].P);
  }
  if (w.at.empty() || z.spanDays < days) return false;
  // For an even N the extra day goes after: N = 4 gives 1 before and 2 after.
  w.before = (days - 1) / 2;
  w.after = days - 1 - w.before;
  w.owner = windowOwners(w, shrink, days, w.fits);
  return true;
}

void placeDailyValues(ColumnZeroFlow& z, const DailyWindows& w, const std::vector<double>& values) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    DailyDtmax& day = z.days[w.at[i]];
    day.value = values[w.owner[i]];
    day.own = w.owner[i] == i && w.fits[i];
  }
  std::vector<const DailyDtmax*> placed;
  for (std::size_t i = 0; i < w.size(); ++i) placed.push_back(&z.days[w.at[i]]);
  placeInRowOrder(z, placed);
}

bool CalendarWindows::complete(std::size_t i) const {
  // Without this, a day that has no window would count as complete.
  if (lo[i] > hi[i]) return false;
  for (int32_t j = lo[i]; j <= hi[i]; ++j)
    if (std::isnan(P[std::size_t(j)])) return false;
  return true;
}

bool calendarWindows(const ColumnZeroFlow& z, const MethodInput& in, CalendarWindows& w) {
  const RowTimes& times = in.times;
  const DaySegments& seg = in.segments;
  if (times.days.empty() || seg.first.empty()) return false;
  bool any = false;
  for (const DailyDtmax& d : z.days) any = any || !std::isnan(d.P);
  if (!any || z.spanDays < in.params.days) return false;
  w.firstNumber = seg.first.front();
  const int32_t span = seg.last.back() - w.firstNumber + 1;
  w.P.assign(std::size_t(span), std::numeric_limits<double>::quiet_NaN());
  w.segment.assign(std::size_t(span), 0);
  for (std::size_t s = 0; s < seg.first.size(); ++s)
    for (int32_t n = seg.first[s]; n <= seg.last[s]; ++n)
      w.segment[std::size_t(n - w.firstNumber)] = int32_t(s);
  for (const DailyDtmax& d : z.days) {
    if (std::isnan(d.P)) continue;
    // Entries with the same day number share one slot, which keeps the largest P.
    double& P = w.P[std::size_t(times.days[std::size_t(d.day)].number - w.firstNumber)];
    if (std::isnan(P) || d.P > P) P = d.P;
  }
  const int days = in.params.days;
  const int32_t before = (days - 1) / 2, after = days - 1 - before;
  const int32_t shortest = std::min(3, days);
  w.lo.assign(w.P.size(), 0);
  // An empty range, lo 0 and hi -1, stands until a window is accepted below.
  w.hi.assign(w.P.size(), -1);
  for (std::size_t i = 0; i < w.P.size(); ++i) {
    const int32_t s = w.segment[i];
    const int32_t first = seg.first[std::size_t(s)] - w.firstNumber,
                  last = seg.last[std::size_t(s)] - w.firstNumber;
    int32_t lo = int32_t(i) - before, hi = int32_t(i) + after;
    if (in.params.shrinkEnds) {
      lo = std::max(lo, first);
      hi = std::min(hi, last);
      // With N = 5, a segment's first day keeps 3 days and passes; in a two-day segment no day
      // does.
      if (hi - lo + 1 < shortest) continue;
    } else if (lo < first || hi > last) {
      continue;
    }
    w.lo[i] = lo;
    w.hi[i] = hi;
  }
  return true;
}

// Values NaN, 4, NaN, 6 in one segment become 4, 4, 4, 6. A segment with no value stays NaN, and
// its days get no point.
std::vector<double> fillWithinSegments(const CalendarWindows& w, const std::vector<double>& values) {
  std::vector<double> filled = values;
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isnan(values[i])) continue;
    // The test comes before the decrement, so the unsigned index stops at 0.
    for (std::size_t j = i; j-- > 0 && w.segment[j] == w.segment[i];)
      if (!std::isnan(values[j])) {
        filled[i] = values[j];
        break;
      }
    if (!std::isnan(filled[i])) continue;
    for (std::size_t j = i + 1; j < n && w.segment[j] == w.segment[i]; ++j)
      if (!std::isnan(values[j])) {
        filled[i] = values[j];
        break;
      }
  }
  return filled;
}

void placeCalendarValues(ColumnZeroFlow& z, const MethodInput& in, const CalendarWindows& w,
                         const std::vector<double>& own) {
  const std::vector<double> filled = fillWithinSegments(w, own);
  for (DailyDtmax& day : z.days) {
    const std::size_t i = std::size_t(in.times.days[std::size_t(day.day)].number - w.firstNumber);
    day.value = filled[i];
    // Taken from `own`, not `filled`, so a borrowed value is not marked as the day's own.
    day.own = !std::isnan(own[i]);
  }
  std::vector<const DailyDtmax*> placed;
  for (const DailyDtmax& day : z.days) placed.push_back(&day);
  placeInRowOrder(z, placed);
}

}  // namespace xylo
