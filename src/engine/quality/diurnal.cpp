// No diurnal pattern: a day whose readings do not follow the column's median course by clock
// time. A working probe's readings rise at night and fall by day, whatever their level; an
// erratic one wanders at random.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/quality/rules.h"

namespace xylo {

namespace {

// Fewer readings than this on a day say too little about its course to judge it.
constexpr int kLeastReadings = 6;

double median(std::vector<double>& v) {
  const std::size_t n = v.size();
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(n / 2), v.end());
  const double upper = v[n / 2];
  if (n % 2) return upper;
  return (*std::max_element(v.begin(), v.begin() + std::ptrdiff_t(n / 2)) + upper) / 2;
}

// The clock time a row's reading is taken at, to the minute.
long clockKey(const RowTimes& times, int32_t row) {
  return std::lround(times.clock[std::size_t(row)]);
}

// Pearson's r of two sequences; NaN where either has no spread.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = double(a.size());
  double meanA = 0, meanB = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    meanA += a[i];
    meanB += b[i];
  }
  meanA /= n;
  meanB /= n;
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : std::nan("");
}

}  // namespace

// A day without spread (a flat line) or with too few readings is left to the other rules.
void flagNoDiurnal(const QcInput& in, ColumnFlags& f) {
  if (!in.times) return;
  const RowTimes& times = *in.times;
  auto valid = [&](int32_t r) { return in.x[r] != in.blank && times.dayOf[std::size_t(r)] >= 0; };
  std::map<long, std::vector<double>> byClock;
  for (int32_t r = 0; r < in.rows; ++r)
    if (valid(r)) byClock[clockKey(times, r)].push_back(in.x[r]);
  std::map<long, double> course;
  for (auto& [clock, readings] : byClock) course[clock] = median(readings);

  std::vector<double> own, expected;
  for (const RowDay& day : times.days) {
    own.clear();
    expected.clear();
    for (int32_t r = day.first; r <= day.last && r < in.rows; ++r) {
      if (!valid(r)) continue;
      own.push_back(in.x[r]);
      expected.push_back(course[clockKey(times, r)]);
    }
    if (own.size() < std::size_t(kLeastReadings)) continue;
    const double r = correlation(own, expected);
    if (!(r < in.rules.diurnalCorrelation)) continue;
    for (int32_t row = day.first; row <= day.last && row < in.rows; ++row)
      if (valid(row)) markRow(f, row, QcRule::NoDiurnal);
  }
}

}  // namespace xylo
