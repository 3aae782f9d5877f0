#include "engine/uncertainty.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/detection.h"
#include "engine/sap_flux.h"

namespace xylo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

uint64_t mix(uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double drawIn(const DrawRange& r, double u) {
  return r.fixed() ? r.low : r.low + (r.high - r.low) * u;
}

int drawDays(const DrawRange& r, double u) {
  const int low = int(std::lround(r.low));
  const int high = std::max(low, int(std::lround(r.high)));
  return std::min(high, low + int(std::floor(u * double(high - low + 1))));
}

double quantileOfSorted(const std::vector<double>& v, double p) {
  const double h = double(v.size() - 1) * p;
  const std::size_t lo = std::size_t(std::floor(h));
  if (lo + 1 >= v.size()) return v.back();
  return v[lo] + (h - double(lo)) * (v[lo + 1] - v[lo]);
}

bool usesMethod(const UncertaintyOptions& o, ZeroFlowMethod m) {
  return std::find(o.methods.begin(), o.methods.end(), m) != o.methods.end();
}

// Whether a factor is drawn at all in this run.
bool factorDrawn(const UncertaintyOptions& o, DrawnFactor f) {
  switch (f) {
    case DrawnFactor::Method:
      return o.methods.size() > 1;
    case DrawnFactor::PdWindowEnd:
      return usesMethod(o, ZeroFlowMethod::Predawn) && !o.pdWindowEnd.fixed();
    case DrawnFactor::EdSrLimit:
      return usesMethod(o, ZeroFlowMethod::Environmental) && !o.edSrLimit.fixed();
    case DrawnFactor::EdVpdLimit:
      return usesMethod(o, ZeroFlowMethod::Environmental) && !o.edVpdLimit.fixed();
    case DrawnFactor::EdCvLimit:
      return usesMethod(o, ZeroFlowMethod::Environmental) && !o.edCvLimit.fixed();
    case DrawnFactor::Days:
      return (usesMethod(o, ZeroFlowMethod::MovingWindow) ||
              usesMethod(o, ZeroFlowMethod::DoubleRegression)) &&
             std::lround(o.days.low) != std::lround(o.days.high);
    case DrawnFactor::A:
      return !o.a.fixed();
    case DrawnFactor::B:
      return !o.b.fixed();
    case DrawnFactor::LullVpdLimit:
      return usesMethod(o, ZeroFlowMethod::Lull) && !o.lullVpdLimit.fixed();
  }
  return false;
}

// First-order share of the variance of y: the squared correlation with a drawn number (a linear
// regression on that factor alone), for the method the correlation ratio (a regression on the
// methods' indicators).
double firstOrderShare(const std::vector<double>& x, const std::vector<double>& y, bool categorical) {
  const std::size_t n = y.size();
  if (n < 2) return kNaN;
  double my = 0;
  for (double v : y) my += v;
  my /= double(n);
  double syy = 0;
  for (double v : y) syy += (v - my) * (v - my);
  if (!(syy > 0)) return kNaN;
  if (categorical) {
    std::vector<double> sum, count;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t g = std::size_t(x[i]);
      if (g >= sum.size()) {
        sum.resize(g + 1, 0);
        count.resize(g + 1, 0);
      }
      sum[g] += y[i];
      count[g] += 1;
    }
    double between = 0;
    for (std::size_t g = 0; g < sum.size(); ++g)
      if (count[g] > 0) between += count[g] * (sum[g] / count[g] - my) * (sum[g] / count[g] - my);
    return between / syy;
  }
  double mx = 0;
  for (double v : x) mx += v;
  mx /= double(n);
  double sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  return sxx > 0 ? sxy * sxy / (sxx * syy) : kNaN;
}

}  // namespace

const char* factorName(DrawnFactor factor) {
  static constexpr const char* kNames[] = {
      "method", "pd window end", "ed radiation limit", "ed VPD limit", "ed CV limit", "days", "a",
      "b",      "lull VPD limit"};
  static_assert(std::size(kNames) == kDrawnFactors);
  return kNames[int(factor)];
}

double drawUniform(uint64_t seed, int run, int factor) {
  const uint64_t h = mix(mix(mix(seed) ^ uint64_t(uint32_t(run))) ^ uint64_t(uint32_t(factor)));
  return double(h >> 11) * 0x1.0p-53;
}

bool calibrationOfEquation(const std::string& text, double& a, double& b) {
  static constexpr std::string_view kMiddle = "*((B/X)-1)^";
  const auto middle = text.find(kMiddle);
  if (middle == std::string::npos) return false;
  double ta = 0, tb = 0;
  const char* first = text.data();
  const auto ra = std::from_chars(first, first + middle, ta);
  const char* second = first + middle + kMiddle.size();
  const auto rb = std::from_chars(second, text.data() + text.size(), tb);
  if (ra.ec != std::errc() || ra.ptr != first + middle || rb.ec != std::errc() ||
      rb.ptr != text.data() + text.size() || !std::isfinite(ta) || !std::isfinite(tb))
    return false;
  a = ta;
  b = tb;
  return true;
}

UncertaintyResult runUncertainty(const Series& data, const UncertaintyOptions& o,
                                 const std::function<bool(int)>& progress) {
  UncertaintyResult result;
  result.runs = std::max(o.runs, 0);
  result.seed = o.seed;
  result.columns = o.daily.columns;
  std::erase_if(result.columns, [&](int c) { return !data.dataArray.contains(c, 0); });
  // Without row times for this table there are no days to total.
  if (o.methods.empty() || result.runs == 0 || !timesCover(data.times, data.lines)) return result;
  const RowTimes& times = data.times;
  DailyOptions dailyOptions = o.daily;
  dailyOptions.time = o.fixed.time;
  const DayAssignment assignment = assignDays(times, dailyOptions);
  result.refusal = assignment.refusal;
  if (!result.refusal.empty()) return result;
  result.days = assignment.days;
  result.hasYear = times.hasYear;
  const std::size_t runs = std::size_t(result.runs), cols = result.columns.size(), days = result.days.size();
  const double interval = times.intervalMinutes;
  const double stepsPerDay = interval > 0 ? 1440 / interval : 0;
  const int32_t longGap = dayOfMissingRows(interval);
  std::vector<double> totals(runs * cols * days, kNaN);
  result.draws.assign(runs * kDrawnFactors, kNaN);
  result.periodTotals.assign(runs * cols, kNaN);
  std::atomic<bool> cancelled{false};
  std::atomic<int> done{0};

  auto oneRun = [&](int run) {
    if (cancelled) return;
    double* drawn = result.draws.data() + std::size_t(run) * kDrawnFactors;
    auto u = [&](DrawnFactor f) { return drawUniform(o.seed, run, int(f)); };
    const std::size_t m =
        std::min(o.methods.size() - 1, std::size_t(u(DrawnFactor::Method) * double(o.methods.size())));
    ZeroFlowParams p = o.fixed;
    p.method = o.methods[m];
    p.column = -1;
    p.windowEnd = drawIn(o.pdWindowEnd, u(DrawnFactor::PdWindowEnd));
    p.srLimit = drawIn(o.edSrLimit, u(DrawnFactor::EdSrLimit));
    p.vpdLimit = drawIn(o.edVpdLimit, u(DrawnFactor::EdVpdLimit));
    p.cvLimit = drawIn(o.edCvLimit, u(DrawnFactor::EdCvLimit));
    p.days = drawDays(o.days, u(DrawnFactor::Days));
    const double a = drawIn(o.a, u(DrawnFactor::A));
    const double exponent = drawIn(o.b, u(DrawnFactor::B));
    DetectionParams lull = o.lull;
    // The detection compares with a single-precision limit, as the labels dialog stores it.
    lull.vpdLimit = float(drawIn(o.lullVpdLimit, u(DrawnFactor::LullVpdLimit)));
    const double values[kDrawnFactors] = {double(m),  p.windowEnd, p.srLimit,
                                          p.vpdLimit, p.cvLimit,   double(p.days),
                                          a,          exponent,    double(lull.vpdLimit)};
    std::copy(values, values + kDrawnFactors, drawn);
    if (p.method == ZeroFlowMethod::Predawn) {
      // The window's own start; an end drawn before it would wrap midnight.
      p.windowEnd = std::max(p.windowEnd, p.windowStart);
    }

    const bool byLull = p.method == ZeroFlowMethod::Lull;
    std::vector<int32_t> candidates;
    std::vector<char> lullFlags, lullPointFlags;
    if (byLull) {
      lullFlagsOf(data, lull, lullFlags);
      lullPointFlags.resize(std::size_t(data.lines));
    } else {
      candidates = predawnCandidates(data, times, p);
    }
    std::vector<double> base(std::size_t(data.lines));
    std::vector<double> sums(days);
    std::vector<int32_t> counts(days);
    const double blank = double(data.blank);
    const bool placements = givesPlacements(p.method);
    for (std::size_t i = 0; i < cols && !cancelled; ++i) {
      const int col = result.columns[i];
      ColumnZeroFlow z;
      if (byLull) {
        std::fill(lullPointFlags.begin(), lullPointFlags.end(), 0);
        lullPoints(data, lullFlags.data(), col, lullPointFlags.data());
        for (int32_t r = 0; r < data.lines; ++r)
          if (lullPointFlags[std::size_t(r)]) z.points.push_back(r);
      } else {
        z = zeroFlowColumn(data, times, p, candidates, col);
      }
      if (z.points.empty() || (placements && z.spanDays > 0 && z.spanDays < p.days)) continue;
      // The baseline as the zero-flow run writes it; the lull detection's points hold no ends.
      BaselineSource source{.rows = z.points,
                            .values = {},
                            .dailySteps = p.dailySteps,
                            .holdEnds = !byLull,
                            .longGap = byLull ? 0 : longGap};
      if (placements) source.values = z.placeValues;
      writeBaseline(data, col, source, base);
      const double* x = data.dataArray.column(kUnconverted, col);
      std::fill(sums.begin(), sums.end(), 0.0);
      std::fill(counts.begin(), counts.end(), 0);
      for (int32_t r = 0; r < data.lines; ++r) {
        const int32_t d = assignment.dayOf[std::size_t(r)];
        if (d < 0 || x[r] == blank) continue;
        const double v = sapFluxDensity(x[r], base[std::size_t(r)], a, exponent, kNaN);
        if (std::isnan(v)) continue;
        sums[std::size_t(d)] += v;
        ++counts[std::size_t(d)];
      }
      double period = 0;
      double* out = totals.data() + (std::size_t(run) * cols + i) * days;
      for (std::size_t d = 0; d < days; ++d) {
        out[d] = dayTotal(sums[d], counts[d], stepsPerDay, interval, dailyOptions);
        if (std::isfinite(out[d])) period += out[d];
      }
      result.periodTotals[std::size_t(run) * cols + i] = period;
    }
    ++done;
  };
  auto tick = [&] {
    if (progress && !progress(done.load())) cancelled = true;
  };
  runTasks(result.runs, threadCount(o.threads), oneRun, tick);
  tick();
  if (cancelled) {
    result.cancelled = true;
    return result;
  }

  result.median.assign(cols * days, kNaN);
  result.q05 = result.median;
  result.q95 = result.median;
  parallelFor(cols, [&](std::size_t i) {
    std::vector<double> v;
    v.reserve(runs);
    for (std::size_t d = 0; d < days; ++d) {
      v.clear();
      for (std::size_t run = 0; run < runs; ++run) {
        const double t = totals[(run * cols + i) * days + d];
        if (std::isfinite(t)) v.push_back(t);
      }
      if (v.empty() || 2 * v.size() < runs) continue;
      std::sort(v.begin(), v.end());
      result.median[i * days + d] = quantileOfSorted(v, 0.5);
      result.q05[i * days + d] = quantileOfSorted(v, 0.05);
      result.q95[i * days + d] = quantileOfSorted(v, 0.95);
    }
  });

  result.periodMedian.assign(cols, kNaN);
  result.shares.assign(cols * kDrawnFactors, kNaN);
  for (std::size_t i = 0; i < cols; ++i) {
    std::vector<double> y, xs;
    std::vector<std::size_t> used;
    for (std::size_t run = 0; run < runs; ++run) {
      const double t = result.periodTotals[run * cols + i];
      if (std::isfinite(t)) {
        y.push_back(t);
        used.push_back(run);
      }
    }
    if (y.empty()) continue;
    std::vector<double> sorted = y;
    std::sort(sorted.begin(), sorted.end());
    result.periodMedian[i] = quantileOfSorted(sorted, 0.5);
    for (int f = 0; f < kDrawnFactors; ++f) {
      if (!factorDrawn(o, DrawnFactor(f))) continue;
      xs.clear();
      for (std::size_t run : used) xs.push_back(result.draws[run * kDrawnFactors + std::size_t(f)]);
      result.shares[i * kDrawnFactors + std::size_t(f)] =
          firstOrderShare(xs, y, f == int(DrawnFactor::Method));
    }
  }
  return result;
}

}  // namespace xylo
