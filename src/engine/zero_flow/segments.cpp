// The stretches of days that the daily windows and ed's lines stay within.

#include <algorithm>
#include <cmath>

#include "engine/zero_flow/methods.h"

namespace xylo {

DaySegments wholeSeries(const RowTimes& times) {
  DaySegments s;
  s.of.assign(times.days.size(), 0);
  if (times.days.empty()) return s;
  int32_t lo = times.days.front().number, hi = lo;
  for (const RowDay& d : times.days) lo = std::min(lo, d.number), hi = std::max(hi, d.number);
  s.first = {lo};
  s.last = {hi};
  return s;
}

DaySegments trexSegments(const Series& data, const RowTimes& times, int col) {
  DaySegments s = wholeSeries(times);
  if (times.days.empty() || !data.dataArray.contains(col, 0)) return s;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double blank = double(data.blank);
  // A new segment starts two days after each day with data that the next day with data does not
  // follow directly.
  std::vector<int32_t> starts;
  bool any = false;
  int32_t lastData = 0;
  for (const RowDay& d : times.days) {
    bool has = false;
    for (int32_t r = d.first; r <= d.last && !has; ++r) has = x[r] != blank && std::isfinite(x[r]);
    if (!has) continue;
    if (any && d.number > lastData + 1) starts.push_back(lastData + 2);
    lastData = any ? std::max(lastData, d.number) : d.number;
    any = true;
  }
  const int32_t lo = s.first.front(), hi = s.last.front();
  s.first = {lo};
  s.last.clear();
  for (int32_t start : starts) {
    s.last.push_back(start - 1);
    s.first.push_back(start);
  }
  s.last.push_back(hi);
  for (std::size_t d = 0; d < times.days.size(); ++d)
    s.of[d] = int32_t(std::upper_bound(starts.begin(), starts.end(), times.days[d].number) - starts.begin());
  return s;
}

}  // namespace xylo
