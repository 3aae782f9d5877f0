#include "engine/zero_flow/moving_window_core.h"

#include <algorithm>
#include <cmath>

namespace xylo {

namespace {

std::vector<std::size_t> windowOwners(const DailyWindows& v, std::vector<char>& fits) {
  const int a = v.before, b = v.after;
  const std::size_t n = v.number.size();
  std::vector<std::size_t> owner(n);
  fits.assign(n, 0);
  const int32_t first = v.number.front(), last = v.number.back();
  std::vector<std::size_t> fitting;
  for (std::size_t i = 0; i < n; ++i) {
    if (v.number[i] - a >= first && v.number[i] + b <= last) {
      fits[i] = 1;
      fitting.push_back(i);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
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

bool dailyWindows(const ColumnZeroFlow& z, const RowTimes& times, int days, DailyWindows& w) {
  for (std::size_t d = 0; d < z.days.size(); ++d) {
    if (std::isnan(z.days[d].P)) continue;
    w.at.push_back(d);
    w.number.push_back(times.days[d].number);
    w.P.push_back(z.days[d].P);
  }
  if (w.at.empty() || z.spanDays < days) return false;
  w.before = (days - 1) / 2;
  w.after = days - 1 - w.before;
  w.owner = windowOwners(w, w.fits);
  return true;
}

void placeDailyValues(ColumnZeroFlow& z, const DailyWindows& w, const std::vector<double>& values) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    DailyDtmax& day = z.days[w.at[i]];
    day.value = values[w.owner[i]];
    day.own = w.owner[i] == i && w.fits[i];
  }
  for (std::size_t i = 0; i < w.size(); ++i) {
    const DailyDtmax& day = z.days[w.at[i]];
    if (day.pointRow < 0 || std::isnan(day.value)) continue;
    z.points.push_back(day.pointRow);
    z.placeValues.push_back(day.value);
  }
}

}  // namespace xylo
