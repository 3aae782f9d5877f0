#include "engine/uncertainty.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <numbers>
#include <span>

#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/calibration_conversion.h"
#include "engine/detection.h"
#include "engine/heartwood.h"
#include "engine/powers.h"
#include "engine/sap_flux.h"

namespace xylo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The SplitMix64 step: neighbouring inputs such as run 1 and run 2 give unrelated outputs. The
// arithmetic relies on unsigned overflow wrapping around.
uint64_t mix(uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double drawIn(const DrawRange& r, double u) {
  // With u from 0 up to but not including 1, the result runs from low towards high; a fixed range
  // ignores u.
  return r.fixed() ? r.low : r.low + (r.high - r.low) * u;
}

int drawDays(const DrawRange& r, double u) {
  // The + 1 gives each whole number of days an equal part of the range: for 5 to 10 days there are
  // six values, and u = 0.5 gives 5 + 3 = 8. The outer min keeps a rounded product from passing
  // high.
  const int low = int(std::lround(r.low));
  const int high = std::max(low, int(std::lround(r.high)));
  return std::min(high, low + int(std::floor(u * double(high - low + 1))));
}

double quantileOfSorted(std::span<const double> v, double p) {
  const double h = double(v.size() - 1) * p;
  const std::size_t lo = std::size_t(std::floor(h));
  if (lo + 1 >= v.size()) return v.back();
  return v[lo] + (h - double(lo)) * (v[lo + 1] - v[lo]);
}

// Puts in place the elements that quantileOfSorted reads for each of `ps` (ascending), as a sort
// would, without sorting the rest.
void orderAround(std::span<double> v, std::initializer_list<double> ps) {
  std::size_t from = 0;
  for (double p : ps) {
    const std::size_t lo = std::size_t(std::floor(double(v.size() - 1) * p));
    for (std::size_t at : {lo, lo + 1}) {
      if (at < from || at >= v.size()) continue;
      const auto place = v.begin() + std::ptrdiff_t(at);
      // Right after a placed element the next is the least of the rest.
      if (at == from && from > 0)
        std::iter_swap(place, std::min_element(place, v.end()));
      else
        std::nth_element(v.begin() + std::ptrdiff_t(from), place, v.end());
      from = at + 1;
    }
  }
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
      return o.drawCalibration ? o.calibrationSpread.varLogA > 0 : !o.a.fixed();
    case DrawnFactor::B:
      return o.drawCalibration ? o.calibrationSpread.varB > 0 : !o.b.fixed();
    case DrawnFactor::LullVpdLimit:
      return usesMethod(o, ZeroFlowMethod::Lull) && !o.lullVpdLimit.fixed();
    case DrawnFactor::SapwoodDepth:
      return o.sapwoodSdMm > 0 &&
             std::any_of(o.sapwoodMm.begin(), o.sapwoodMm.end(), [](double v) { return !std::isnan(v); });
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
  // Written as a negation so that a NaN sum is caught along with zero variance.
  if (!(syy > 0)) return kNaN;
  if (categorical) {
    // x holds method indices here, and the groups grow as indices turn up. For y = 1, 3 with
    // method 0 and 5, 7 with method 1, the mean is 4, syy is 20 and the group means 2 and 6 give
    // 16, so the share is 0.8.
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
  // A factor that came out the same in all the runs used has no spread to explain anything with,
  // hence NaN instead of a division by zero.
  return sxx > 0 ? sxy * sxy / (sxx * syy) : kNaN;
}

// The second stream of Jansen's B matrix and the jitter of the Latin hypercube's strata.
constexpr uint64_t kSecondStream = 0x5851f42d4c957f2dull;
constexpr uint64_t kJitterStream = 0x14057b7ef767814full;
constexpr int kBootstrapRounds = 200;

// A number of a normal around `mean` with `sd`, truncated below at `low`, at quantile u.
double truncatedNormal(double mean, double sd, double low, double u) {
  if (!(sd > 0)) return std::max(mean, low);
  const double below = 0.5 * std::erfc(-((low - mean) / sd) / std::sqrt(2.0));
  const double p = below + u * (1 - below);
  return std::max(low, mean + sd * normalQuantile(std::min(std::max(p, 1e-300), 1 - 1e-16)));
}

// Jansen's total-order index of the runs' values y (base runs) against yi (the base runs with the
// factor taken from the second matrix), the variance from both matrices; over `picks` (runs).
double jansenIndex(const std::vector<double>& ya, const std::vector<double>& yb,
                   const std::vector<double>& yi, const std::vector<std::size_t>& picks) {
  double sum = 0, sum2 = 0, squares = 0;
  double n = 0, m = 0;
  for (std::size_t j : picks) {
    if (!std::isfinite(ya[j]) || !std::isfinite(yi[j])) continue;
    squares += (ya[j] - yi[j]) * (ya[j] - yi[j]);
    n += 1;
  }
  for (const std::vector<double>* v : {&ya, &yb})
    for (std::size_t j : picks) {
      const double x = (*v)[j];
      if (!std::isfinite(x)) continue;
      sum += x;
      sum2 += x * x;
      m += 1;
    }
  if (n < 2 || m < 2) return kNaN;
  const double variance = (sum2 - sum * sum / m) / (m - 1);
  return variance > 0 ? squares / (2 * n) / variance : kNaN;
}

// From this many runs on one baseline, K's logarithm is worth taking once for all of them.
constexpr std::size_t kRunsForLogs = 4;

// The daily sums of a K^b over one column's rows for a few runs at a time: each run adds its
// values in row order, as it would alone, and the runs' additions overlap.
struct ColumnWork {
  static constexpr std::size_t kLanes = kPowerLanes;
  struct Lane {
    double a = 0, b = 0, share = 1;
    float* steps = nullptr;  // the run's output per row, when kept
  };
  Lane lane[kLanes];
  std::vector<double> sums[kLanes];
  std::vector<int32_t> counts[kLanes];

  // After prepare: the rows that may give a value, in order, with their day, K and kind; the
  // logarithms of the K that take the exp.
  enum Kind : uint8_t { Zero, Power, Direct };
  bool prepared = false;
  bool finiteOnly = false;  // the built-in rule: a result that is not finite is no value
  std::vector<uint8_t> kind;
  std::vector<int32_t> row, day;
  std::vector<double> k, powerK, logHi, logLo;
  std::vector<int32_t> powerDay, zeroCounts;  // the day of each powerK; the zero-flow rows per day
  bool direct = false;                        // rows whose K takes std::pow on every run
  // The runs' powers of powerK side by side, and their sums and counts per day side by side.
  std::vector<double> powers, laneSums;
  std::vector<int32_t> laneCounts;

  explicit ColumnWork(std::size_t days) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      sums[l].resize(days);
      counts[l].resize(days);
    }
    zeroCounts.resize(days);
  }

  void clear(std::size_t l) {
    std::fill(sums[l].begin(), sums[l].end(), 0.0);
    std::fill(counts[l].begin(), counts[l].end(), 0);
  }

  // One run on its own, as the conversion reads: the sapwood-corrected K below a share of 1, the
  // built-in a K^b otherwise.
  void sumDirect(std::size_t l, const double* x, const double* base, double blank, const int32_t* dayOf,
                 int32_t rows) {
    clear(l);
    const Lane& w = lane[l];
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t d = dayOf[r];
      if (x[r] == blank || (d < 0 && !w.steps)) continue;
      double v = 0;
      if (w.share < 1) {
        const double kr = calibrationK(x[r], base[r], w.share);
        v = kr == 0 ? 0.0 : w.a * std::pow(kr, w.b);
      } else {
        v = sapFluxDensity(x[r], base[r], w.a, w.b, kNaN);
      }
      if (std::isnan(v)) continue;
      if (w.steps) w.steps[r] = float(v);
      if (d < 0) continue;
      sums[l][std::size_t(d)] += v;
      ++counts[l][std::size_t(d)];
    }
  }

  // K of every row for a share that every run of the column shares, as sumDirect computes it.
  void prepare(const double* x, const double* base, double blank, double share, const int32_t* dayOf,
               int32_t rows, bool withSteps) {
    kind.clear();
    row.clear();
    day.clear();
    k.clear();
    powerK.clear();
    powerDay.clear();
    std::fill(zeroCounts.begin(), zeroCounts.end(), 0);
    direct = false;
    finiteOnly = !(share < 1);
    // Room for every row at once: growing by doubling copied the lists and touched fresh pages
    // for each column.
    for (auto* v : {&row, &day, &powerDay}) v->reserve(std::size_t(rows));
    for (auto* v : {&k, &powerK}) v->reserve(std::size_t(rows));
    kind.reserve(std::size_t(rows));
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t d = dayOf[r];
      if (x[r] == blank || (d < 0 && !withSteps)) continue;
      double kr = 0;
      if (share < 1) {
        kr = calibrationK(x[r], base[r], share);
      } else {
        if (x[r] <= 0 || base[r] <= 0) continue;  // no value whatever the run
        kr = builtInK(x[r], base[r]);
      }
      const Kind of = kr == 0 ? Zero : std::isnormal(kr) && kr > 0 ? Power : Direct;
      kind.push_back(of);
      row.push_back(r);
      day.push_back(d);
      k.push_back(kr);
      if (of == Power) {
        powerK.push_back(kr);
        powerDay.push_back(d);
      }
      if (of == Zero && d >= 0) ++zeroCounts[std::size_t(d)];
      direct = direct || of == Direct;
    }
    logHi.resize(powerK.size());
    logLo.resize(powerK.size());
    splitLogs(powerK.data(), powerK.size(), logHi.data(), logLo.data());
    prepared = true;
  }

  void sumPrepared(std::size_t lanes) {
    // Lanes beyond `lanes` repeat the first and are dropped.
    double exponents[kLanes], factors[kLanes];
    bool withSteps = false;
    for (std::size_t l = 0; l < kLanes; ++l) {
      exponents[l] = lane[l < lanes ? l : 0].b;
      factors[l] = lane[l < lanes ? l : 0].a;
      withSteps = withSteps || (l < lanes && lane[l].steps);
    }
    const std::size_t days = sums[0].size();
    laneSums.assign(kLanes * days, 0.0);
    laneCounts.assign(kLanes * days, 0);
    if (!withSteps && !direct) {
      // Only the powers add to the sums (a zero flow adds +0); the zero-flow rows count.
      dailyPowerSums(powerK.data(), logHi.data(), logLo.data(), powerDay.data(), powerK.size(), exponents,
                     factors, finiteOnly, laneSums.data(), laneCounts.data());
      for (std::size_t l = 0; l < lanes; ++l)
        for (std::size_t d = 0; d < days; ++d) {
          sums[l][d] = laneSums[kLanes * d + l];
          counts[l][d] = laneCounts[kLanes * d + l] + zeroCounts[d];
        }
      return;
    }
    powers.resize(kLanes * powerK.size());
    powersOfLogs(powerK.data(), logHi.data(), logLo.data(), powerK.size(), exponents, powers.data());
    // The day's sums stay in registers while its rows go on; they go back to laneSums when
    // another day comes.
    std::size_t current = SIZE_MAX;
    double s[kLanes] = {};
    int32_t c[kLanes] = {};
    auto putBack = [&] {
      if (current != SIZE_MAX)
        for (std::size_t l = 0; l < kLanes; ++l) {
          laneSums[kLanes * current + l] = s[l];
          laneCounts[kLanes * current + l] = c[l];
        }
    };
    auto dayOfRow = [&](int32_t d) {
      if (std::size_t(d) == current) return;
      putBack();
      current = std::size_t(d);
      for (std::size_t l = 0; l < kLanes; ++l) {
        s[l] = laneSums[kLanes * current + l];
        c[l] = laneCounts[kLanes * current + l];
      }
    };
    std::size_t p = 0;
    for (std::size_t j = 0; j < kind.size(); ++j) {
      const Kind of = Kind(kind[j]);
      const int32_t d = day[j];
      if (of != Direct && !withSteps && d >= 0) {
        // The common rows: zero flow, or finite values, one for each run's day.
        double v[kLanes] = {};
        bool finite = true;
        if (of == Power)
          for (std::size_t l = 0; l < kLanes; ++l) {
            v[l] = factors[l] * powers[kLanes * p + l];
            finite &= v[l] - v[l] == 0;
          }
        if (finite) {
          dayOfRow(d);
          for (std::size_t l = 0; l < kLanes; ++l) {
            s[l] += v[l];
            ++c[l];
          }
          p += of == Power;
          continue;
        }
      }
      for (std::size_t l = 0; l < lanes; ++l) {
        const Lane& w = lane[l];
        double v = 0;
        if (of != Zero) {
          v = w.a * (of == Power ? powers[kLanes * p + l] : std::pow(k[j], w.b));
          if (finiteOnly) v = storedResult(v, kNaN);
        }
        if (std::isnan(v)) continue;
        if (w.steps) w.steps[row[j]] = float(v);
        if (d < 0) continue;
        dayOfRow(d);
        s[l] += v;
        ++c[l];
      }
      p += of == Power;
    }
    putBack();
    for (std::size_t l = 0; l < lanes; ++l)
      for (std::size_t d = 0; d < days; ++d) {
        sums[l][d] = laneSums[kLanes * d + l];
        counts[l][d] = laneCounts[kLanes * d + l];
      }
  }
};

}  // namespace

double normalQuantile(double p) {
  // Acklam's rational approximation, then one Halley step on the exact distribution function.
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01, -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  if (!(p > 0)) return -std::numeric_limits<double>::infinity();
  if (!(p < 1)) return std::numeric_limits<double>::infinity();
  double x = 0;
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p <= 1 - 0.02425) {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * std::log(1 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
  const double u = e * std::sqrt(2 * std::numbers::pi) * std::exp(x * x / 2);
  return x - u / (1 + x * u / 2);
}

const char* factorName(DrawnFactor factor) {
  static constexpr const char* kNames[] = {
      "method", "pd window end",  "ed radiation limit", "ed VPD limit", "ed CV limit", "days", "a",
      "b",      "lull VPD limit", "sapwood depth"};
  static_assert(std::size(kNames) == kDrawnFactors);
  return kNames[int(factor)];
}

double drawUniform(uint64_t seed, int run, int factor) {
  // Hashing seed, run and factor in turn replaces a generator with a running state, so a run can
  // be computed on any thread at any time. Renumbering the factors would change the results for a
  // given seed.
  const uint64_t h = mix(mix(mix(seed) ^ uint64_t(uint32_t(run))) ^ uint64_t(uint32_t(factor)));
  // The top 53 bits fill a double's mantissa exactly, so the largest result is still below 1.
  return double(h >> 11) * 0x1.0p-53;
}

bool calibrationOfEquation(const std::string& text, double& a, double& b) {
  // The text must have exactly this form without spaces: "2*((B/X)-1)^1.5" gives a = 2 and b =
  // 1.5. Both numbers must use up all the text on their side, and a and b are left unchanged when
  // the function returns false.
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
  const std::size_t rows = std::size_t(data.lines);
  const double interval = times.intervalMinutes;
  const double stepsPerDay = interval > 0 ? 1440 / interval : 0;
  const int32_t longGap = dayOfMissingRows(interval);
  std::vector<double> totals(runs * cols * days, kNaN);
  result.draws.assign(runs * kDrawnFactors, kNaN);
  result.periodTotals.assign(runs * cols, kNaN);
  std::atomic<bool> cancelled{false};

  // The probes' sapwood depths and lengths, in the order of the columns treated.
  std::vector<double> sapwood(cols, kNaN), length(cols, 20);
  for (std::size_t k = 0, i = 0; k < o.daily.columns.size(); ++k) {
    if (!data.dataArray.contains(o.daily.columns[k], 0)) continue;
    if (k < o.sapwoodMm.size()) sapwood[i] = o.sapwoodMm[k];
    if (k < o.probeLengthMm.size()) length[i] = o.probeLengthMm[k];
    ++i;
  }
  const bool drawSapwood = factorDrawn(o, DrawnFactor::SapwoodDepth);
  // (ln a, b) = mean + L z with L the Cholesky factor of the curves' covariance.
  struct Cholesky {
    double meanLogA = 0, meanB = 0, l11 = 0, l21 = 0, l22 = 0;
  };
  auto choleskyOf = [](const CurveSpread& s) {
    Cholesky c{s.meanLogA, s.meanB, std::sqrt(std::max(s.varLogA, 0.0)), 0, 0};
    c.l21 = c.l11 > 0 ? s.covariance / c.l11 : 0.0;
    c.l22 = std::sqrt(std::max(s.varB - c.l21 * c.l21, 0.0));
    return c;
  };
  const Cholesky spread = choleskyOf(o.calibrationSpread);
  std::vector<Cholesky> columnSpread(cols, spread);
  for (std::size_t k = 0, i = 0; k < o.daily.columns.size(); ++k) {
    if (!data.dataArray.contains(o.daily.columns[k], 0)) continue;
    if (k < o.columnSpreads.size() && o.columnSpreads[k].n > 0)
      columnSpread[i] = choleskyOf(o.columnSpreads[k]);
    ++i;
  }
  const bool ownSpreads = std::any_of(o.columnSpreads.begin(), o.columnSpreads.end(),
                                      [](const CurveSpread& s) { return s.n > 0; });

  // The Latin hypercube's strata: a permutation of the runs per factor and stream.
  auto permutations = [&](uint64_t stream) {
    std::vector<std::vector<uint32_t>> perm(kDrawnFactors);
    if (!o.latinHypercube) return perm;
    for (int f = 0; f < kDrawnFactors; ++f) {
      std::vector<std::pair<uint64_t, uint32_t>> keys(runs);
      for (std::size_t j = 0; j < runs; ++j)
        keys[j] = {mix(mix(o.seed ^ stream) ^ (uint64_t(f) << 32 | j)), uint32_t(j)};
      std::sort(keys.begin(), keys.end());
      perm[std::size_t(f)].resize(runs);
      for (std::size_t j = 0; j < runs; ++j) perm[std::size_t(f)][keys[j].second] = uint32_t(j);
    }
    return perm;
  };
  const auto firstStrata = permutations(0), secondStrata = permutations(kSecondStream);
  // The uniform number of factor f in run `run` of the base runs (stream 0) or of the second
  // matrix (stream 1).
  auto uniformOf = [&](int stream, int run, int f) {
    const uint64_t seed = stream == 0 ? o.seed : o.seed ^ kSecondStream;
    if (!o.latinHypercube) return drawUniform(seed, run, f);
    const auto& strata = stream == 0 ? firstStrata : secondStrata;
    const double jitter = drawUniform(seed ^ kJitterStream, run, f);
    return (double(strata[std::size_t(f)][std::size_t(run)]) + jitter) / double(runs);
  };

  std::vector<float> steps;
  if (o.stepBands) steps.assign(runs * cols * rows, std::numeric_limits<float>::quiet_NaN());

  // One evaluation: a run on the factors' uniform numbers, giving the drawn values, the daily
  // totals (cols x days), the period totals and mean daily totals (cols each) and, when asked,
  // every step's output.
  struct Evaluation {
    double uniforms[kDrawnFactors];
    double* drawn;
    double* dayTotals;
    double* period;
    double* daily;
    float* stepOut;
  };
  // What an evaluation draws.
  struct Draw {
    ZeroFlowParams p;
    DetectionParams lull;
    double a = 0, exponent = 0, z1 = 0, z2 = 0, sapwoodQuantile = 0;
  };
  auto curveAt = [&](const Cholesky& c, const Draw& w, double& ca, double& cb) {
    ca = std::exp(c.meanLogA + (c.l11 > 0 ? c.l11 * w.z1 : 0.0)) * o.calibrationScale;
    cb = c.meanB + (c.l21 != 0 ? c.l21 * w.z1 : 0.0) + (c.l22 > 0 ? c.l22 * w.z2 : 0.0);
  };
  auto drawOf = [&](const Evaluation& e) {
    auto u = [&](DrawnFactor f) { return e.uniforms[int(f)]; };
    Draw w;
    const std::size_t m =
        std::min(o.methods.size() - 1, std::size_t(u(DrawnFactor::Method) * double(o.methods.size())));
    ZeroFlowParams& p = w.p;
    p = o.fixed;
    p.method = o.methods[m];
    p.column = -1;
    p.windowEnd = drawIn(o.pdWindowEnd, u(DrawnFactor::PdWindowEnd));
    p.srLimit = drawIn(o.edSrLimit, u(DrawnFactor::EdSrLimit));
    p.vpdLimit = drawIn(o.edVpdLimit, u(DrawnFactor::EdVpdLimit));
    p.cvLimit = drawIn(o.edCvLimit, u(DrawnFactor::EdCvLimit));
    p.days = drawDays(o.days, u(DrawnFactor::Days));
    w.a = drawIn(o.a, u(DrawnFactor::A));
    w.exponent = drawIn(o.b, u(DrawnFactor::B));
    // The standard normals of the calibration, shared by every probe's own spread.
    if (o.drawCalibration) {
      w.z1 = normalQuantile(std::max(u(DrawnFactor::A), 0x1.0p-60));
      w.z2 = normalQuantile(std::max(u(DrawnFactor::B), 0x1.0p-60));
      curveAt(spread, w, w.a, w.exponent);
    }
    w.lull = o.lull;
    // The detection compares with a single-precision limit, as the labels dialog stores it.
    w.lull.vpdLimit = float(drawIn(o.lullVpdLimit, u(DrawnFactor::LullVpdLimit)));
    w.sapwoodQuantile = u(DrawnFactor::SapwoodDepth);
    const double values[kDrawnFactors] = {double(m),
                                          p.windowEnd,
                                          p.srLimit,
                                          p.vpdLimit,
                                          p.cvLimit,
                                          double(p.days),
                                          w.a,
                                          w.exponent,
                                          double(w.lull.vpdLimit),
                                          w.sapwoodQuantile};
    std::copy(values, values + kDrawnFactors, e.drawn);
    if (p.method == ZeroFlowMethod::Predawn) {
      // The window's own start; an end drawn before it would wrap midnight.
      p.windowEnd = std::max(p.windowEnd, p.windowStart);
    }
    return w;
  };

  const double blank = double(data.blank);
  // Evaluates every evaluation. The baseline depends only on the method, the parameters that
  // method reads and the rows the predawn window takes in, so the evaluations that share these
  // share one baseline per column; where the sapwood share does not change either, they share K
  // and its logarithm, and each only adds its exp(b ln K).
  auto evaluateAll = [&](std::vector<Evaluation>& evaluations, bool withProgress) {
    const std::size_t n = evaluations.size();
    std::vector<Draw> drawsOf(n);
    // The rows the predawn window takes in, by two independent hashes (a collision of both, at
    // odds of 2^-128, would merge two groups).
    std::vector<std::pair<uint64_t, uint64_t>> candidateHash(n, {0, 0});
    runTasks(int(n), threadCount(o.threads), [&](int t) {
      const std::size_t e = std::size_t(t);
      drawsOf[e] = drawOf(evaluations[e]);
      if (drawsOf[e].p.method == ZeroFlowMethod::Lull) return;
      uint64_t h1 = 1, h2 = kSecondStream;
      for (int32_t c : predawnCandidates(data, times, drawsOf[e].p)) {
        h1 = (h1 + uint64_t(uint32_t(c)) + 1) * 0x9e3779b97f4a7c15ull;
        h2 = (h2 ^ (uint64_t(uint32_t(c)) + 1)) * 0xbf58476d1ce4e5b9ull + 1;
      }
      candidateHash[e] = {mix(h1), mix(h2)};
    });
    // The evaluations by what their baselines depend on.
    struct Key {
      int method = 0;
      std::pair<uint64_t, uint64_t> candidates;
      double srLimit = 0, vpdLimit = 0, cvLimit = 0;
      int days = 0;
      float lullVpdLimit = 0;
      auto operator<=>(const Key&) const = default;
    };
    std::map<Key, std::size_t> groupOf;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t e = 0; e < n; ++e) {
      const ZeroFlowParams& p = drawsOf[e].p;
      Key key{.method = int(p.method), .candidates = candidateHash[e]};
      if (p.method == ZeroFlowMethod::Environmental) {
        key.srLimit = p.srLimit;
        key.vpdLimit = p.vpdLimit;
        key.cvLimit = p.cvLimit;
      }
      if (givesPlacements(p.method)) key.days = p.days;
      if (p.method == ZeroFlowMethod::Lull) key.lullVpdLimit = drawsOf[e].lull.vpdLimit;
      const auto [at, added] = groupOf.try_emplace(key, groups.size());
      if (added) groups.emplace_back();
      groups[at->second].push_back(e);
    }
    // A group of many evaluations is a task per column; the others a task each.
    struct Task {
      std::size_t group, firstColumn, endColumn;
    };
    std::vector<Task> tasks;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].size() >= kRunsForLogs)
        for (std::size_t i = 0; i < cols; ++i) tasks.push_back({g, i, i + 1});
      else
        tasks.push_back({g, 0, cols});
    }
    std::stable_sort(tasks.begin(), tasks.end(), [&](const Task& x, const Task& y) {
      return groups[x.group].size() * (x.endColumn - x.firstColumn) >
             groups[y.group].size() * (y.endColumn - y.firstColumn);
    });
    // The candidates of a group that is a task per column, made once for its columns.
    std::vector<std::vector<int32_t>> groupCandidates(groups.size());
    std::vector<std::size_t> split;
    for (std::size_t g = 0; g < groups.size(); ++g)
      if (groups[g].size() >= kRunsForLogs && drawsOf[groups[g][0]].p.method != ZeroFlowMethod::Lull)
        split.push_back(g);
    runTasks(int(split.size()), threadCount(o.threads), [&](int s) {
      const std::size_t g = split[std::size_t(s)];
      groupCandidates[g] = predawnCandidates(data, times, drawsOf[groups[g][0]].p);
    });
    std::atomic<std::size_t> columnsDone{0};
    auto runTask = [&](int t) {
      const Task& task = tasks[std::size_t(t)];
      const std::vector<std::size_t>& members = groups[task.group];
      const ZeroFlowParams& p = drawsOf[members[0]].p;
      const bool byLull = p.method == ZeroFlowMethod::Lull;
      std::vector<int32_t> ownCandidates;
      std::vector<char> lullFlags, lullPointFlags;
      if (byLull) {
        lullFlagsOf(data, drawsOf[members[0]].lull, lullFlags);
        lullPointFlags.resize(rows);
      } else if (groupCandidates[task.group].empty()) {
        ownCandidates = predawnCandidates(data, times, p);
      }
      const std::vector<int32_t>& candidates =
          groupCandidates[task.group].empty() ? ownCandidates : groupCandidates[task.group];
      std::vector<double> base(rows);
      const bool placements = givesPlacements(p.method);
      ColumnWork work(days);
      for (std::size_t i = task.firstColumn; i < task.endColumn && !cancelled; ++i) {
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
        if (withProgress) columnsDone += members.size();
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
        const bool withSteps = evaluations[members[0]].stepOut != nullptr;
        const bool oneShare = !drawSapwood || std::isnan(sapwood[i]);
        if (oneShare && members.size() >= kRunsForLogs)
          work.prepare(x, base.data(), blank, sapwoodShareOf(length[i], sapwood[i]), assignment.dayOf.data(),
                       data.lines, withSteps);
        for (std::size_t first = 0; first < members.size() && !cancelled; first += ColumnWork::kLanes) {
          const std::size_t lanes = std::min(ColumnWork::kLanes, members.size() - first);
          for (std::size_t l = 0; l < lanes; ++l) {
            const Evaluation& e = evaluations[members[first + l]];
            const Draw& w = drawsOf[members[first + l]];
            const double depth = drawSapwood && !std::isnan(sapwood[i])
                                     ? truncatedNormal(sapwood[i], o.sapwoodSdMm, 5, w.sapwoodQuantile)
                                     : sapwood[i];
            double ca = w.a, cb = w.exponent;
            if (o.drawCalibration && ownSpreads) curveAt(columnSpread[i], w, ca, cb);
            work.lane[l] = {.a = ca,
                            .b = cb,
                            .share = sapwoodShareOf(length[i], depth),
                            .steps = e.stepOut ? e.stepOut + i * rows : nullptr};
          }
          if (work.prepared)
            work.sumPrepared(lanes);
          else
            for (std::size_t l = 0; l < lanes; ++l)
              work.sumDirect(l, x, base.data(), blank, assignment.dayOf.data(), data.lines);
          for (std::size_t l = 0; l < lanes; ++l) {
            const Evaluation& e = evaluations[members[first + l]];
            double sum = 0, dayCount = 0;
            for (std::size_t d = 0; d < days; ++d) {
              const double total =
                  dayTotal(work.sums[l][d], work.counts[l][d], stepsPerDay, interval, dailyOptions);
              if (e.dayTotals) e.dayTotals[i * days + d] = total;
              if (std::isfinite(total)) {
                sum += total;
                dayCount += 1;
              }
            }
            e.period[i] = sum;
            if (e.daily) e.daily[i] = dayCount > 0 ? sum / dayCount : kNaN;
          }
        }
        work.prepared = false;
      }
    };
    const int threads = threadCount(o.threads);
    if (withProgress)
      runTasks(int(tasks.size()), threads, runTask, [&] {
        if (progress && !progress(int(columnsDone.load() / std::max<std::size_t>(cols, 1)))) cancelled = true;
      });
    else
      runTasks(int(tasks.size()), threads, runTask);
  };

  std::vector<double> meanDaily(runs * cols, kNaN);
  {
    std::vector<Evaluation> evaluations(runs);
    for (std::size_t run = 0; run < runs; ++run) {
      Evaluation& e = evaluations[run];
      for (int f = 0; f < kDrawnFactors; ++f) e.uniforms[f] = uniformOf(0, int(run), f);
      e.drawn = result.draws.data() + run * kDrawnFactors;
      e.dayTotals = totals.data() + run * cols * days;
      e.period = result.periodTotals.data() + run * cols;
      e.daily = meanDaily.data() + run * cols;
      e.stepOut = o.stepBands ? steps.data() + run * cols * rows : nullptr;
    }
    evaluateAll(evaluations, true);
  }
  if (progress && !cancelled && !progress(result.runs)) cancelled = true;
  if (cancelled) {
    result.cancelled = true;
    return result;
  }

  result.median.assign(cols * days, kNaN);
  result.q05 = result.median;
  result.q95 = result.median;
  parallelFor(cols, [&](std::size_t i) {
    // The column's totals by day, read run after run along the memory.
    std::vector<double> byDay(days * runs);
    std::vector<std::size_t> filled(days, 0);
    for (std::size_t run = 0; run < runs; ++run) {
      const double* of = totals.data() + (run * cols + i) * days;
      for (std::size_t d = 0; d < days; ++d)
        if (std::isfinite(of[d])) byDay[d * runs + filled[d]++] = of[d];
    }
    for (std::size_t d = 0; d < days; ++d) {
      // The day's totals are ordered where they lie.
      const std::span<double> v(byDay.data() + d * runs, filled[d]);
      if (v.empty() || 2 * v.size() < runs) continue;
      orderAround(v, {0.05, 0.5, 0.95});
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

  if (o.stepBands) {
    result.stepMean.assign(cols * rows, std::numeric_limits<float>::quiet_NaN());
    result.stepSd = result.stepLow = result.stepHigh = result.stepMean;
    parallelFor(cols * rows, [&](std::size_t k) {
      const std::size_t i = k / rows, r = k % rows;
      std::vector<double> v;
      v.reserve(runs);
      for (std::size_t run = 0; run < runs; ++run) {
        const float x = steps[(run * cols + i) * rows + r];
        if (!std::isnan(x)) v.push_back(double(x));
      }
      if (v.empty() || 2 * v.size() < runs) return;
      double mean = 0;
      for (double x : v) mean += x;
      mean /= double(v.size());
      double ss = 0;
      for (double x : v) ss += (x - mean) * (x - mean);
      std::sort(v.begin(), v.end());
      result.stepMean[k] = float(mean);
      result.stepSd[k] = float(v.size() > 1 ? std::sqrt(ss / double(v.size() - 1)) : 0.0);
      result.stepLow[k] = float(quantileOfSorted(v, 0.025));
      result.stepHigh[k] = float(quantileOfSorted(v, 0.975));
    });
  }

  if (o.totalOrder) {
    // The second matrix and, per drawn factor, the base runs with that factor from the second.
    std::vector<int> drawnFactors;
    for (int f = 0; f < kDrawnFactors; ++f)
      if (factorDrawn(o, DrawnFactor(f))) drawnFactors.push_back(f);
    const std::size_t sets = 1 + drawnFactors.size();
    std::vector<double> period(sets * runs * cols, kNaN), daily(sets * runs * cols, kNaN);
    std::vector<double> drawnUnused(sets * runs * kDrawnFactors);
    std::vector<Evaluation> evaluations(sets * runs);
    for (std::size_t set = 0; set < sets; ++set)
      for (std::size_t run = 0; run < runs; ++run) {
        Evaluation& e = evaluations[set * runs + run];
        for (int f = 0; f < kDrawnFactors; ++f) {
          const bool second = set == 0 || f == drawnFactors[set - 1];
          e.uniforms[f] = uniformOf(second ? 1 : 0, int(run), f);
        }
        const std::size_t at = (set * runs + run) * cols;
        e.drawn = drawnUnused.data() + (set * runs + run) * kDrawnFactors;
        e.dayTotals = nullptr;
        e.period = period.data() + at;
        e.daily = daily.data() + at;
        e.stepOut = nullptr;
      }
    evaluateAll(evaluations, false);
    for (auto* v : {&result.totalPeriod, &result.totalPeriodLow, &result.totalPeriodHigh, &result.totalDaily,
                    &result.totalDailyLow, &result.totalDailyHigh})
      v->assign(cols * kDrawnFactors, kNaN);
    std::vector<std::size_t> all(runs);
    for (std::size_t j = 0; j < runs; ++j) all[j] = j;
    parallelFor(cols * drawnFactors.size(), [&](std::size_t k) {
      const std::size_t i = k / drawnFactors.size(), s = k % drawnFactors.size();
      const std::size_t f = std::size_t(drawnFactors[s]);
      for (int which = 0; which < 2; ++which) {
        const std::vector<double>& base = which == 0 ? result.periodTotals : meanDaily;
        const std::vector<double>& other = which == 0 ? period : daily;
        std::vector<double> ya(runs), yb(runs), yi(runs);
        for (std::size_t j = 0; j < runs; ++j) {
          ya[j] = base[j * cols + i];
          yb[j] = other[(0 * runs + j) * cols + i];
          yi[j] = other[((s + 1) * runs + j) * cols + i];
        }
        const double index = jansenIndex(ya, yb, yi, all);
        std::vector<double> boot;
        std::vector<std::size_t> picks(runs);
        for (int round = 0; round < kBootstrapRounds; ++round) {
          for (std::size_t j = 0; j < runs; ++j)
            picks[j] = std::size_t(mix(mix(o.seed ^ kJitterStream ^ uint64_t(round)) + j) % runs);
          const double b = jansenIndex(ya, yb, yi, picks);
          if (std::isfinite(b)) boot.push_back(b);
        }
        std::sort(boot.begin(), boot.end());
        const double low = boot.empty() ? kNaN : quantileOfSorted(boot, 0.025);
        const double high = boot.empty() ? kNaN : quantileOfSorted(boot, 0.975);
        const std::size_t at = i * kDrawnFactors + f;
        (which == 0 ? result.totalPeriod : result.totalDaily)[at] = index;
        (which == 0 ? result.totalPeriodLow : result.totalDailyLow)[at] = low;
        (which == 0 ? result.totalPeriodHigh : result.totalDailyHigh)[at] = high;
      }
    });
  }
  return result;
}

}  // namespace xylo
