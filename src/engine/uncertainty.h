#pragma once
// How much the daily totals depend on the zero-flow choice: a Monte Carlo run that draws, for
// every run, the zero-flow method from a set and each of its parameters and the calibration
// constants a and b of a K^b from a uniform range, converts every probe column with the draw and
// takes its daily totals. Per probe and day it gives the median and the 5 % and 95 % quantiles,
// and per drawn factor its first-order share of the variance of the period's total.
//
// Every drawn number comes from a counter-based stream: a hash of the seed, the run and the
// factor, so the result is the same on any number of threads. A range of width 0 always gives
// its one value.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/series.h"
#include "engine/calibration.h"
#include "engine/daily.h"
#include "engine/sap_flux.h"
#include "engine/zero_flow.h"

namespace xylo {

struct DrawRange {
  double low = 0, high = 0;
  bool fixed() const { return !(high > low); }
};

// The factors drawn, in the order of UncertaintyResult::shares.
enum class DrawnFactor {
  Method,
  PdWindowEnd,
  EdSrLimit,
  EdVpdLimit,
  EdCvLimit,
  Days,
  A,
  B,
  LullVpdLimit,
  SapwoodDepth
};
inline constexpr int kDrawnFactors = 10;
// The factors of the runs before the sapwood depth became one: their report lists these alone.
inline constexpr int kZeroFlowAndEquationFactors = 9;
const char* factorName(DrawnFactor factor);

struct UncertaintyOptions {
  // lull, pd, ed, mw and dr; each run draws one of them with equal chances.
  std::vector<ZeroFlowMethod> methods = {ZeroFlowMethod::Predawn};
  ZeroFlowParams fixed;  // everything not drawn: time columns, window start, radiation condition, ed window
  DrawRange pdWindowEnd{360, 540};                                             // minutes after midnight
  DrawRange edSrLimit{15, 45}, edVpdLimit{0.05, 0.15}, edCvLimit{0.25, 0.75};  // ed limits +-50 %
  DrawRange days{5, 11};  // mw, dr: whole days, both ends included
  DrawRange a{kBuiltInA * 0.8, kBuiltInA * 1.2};
  DrawRange b{kBuiltInExponent * 0.9, kBuiltInExponent * 1.1};
  // The lull detection: its columns, PAR limit and lull time, and the range of its VPD limit.
  DetectionParams lull;
  DrawRange lullVpdLimit{0.03, 0.15};
  int runs = 1000;
  uint64_t seed = 1;
  int threads = 0;     // 0: every core
  DailyOptions daily;  // days, unit, coverage; its columns are the probes treated

  // The calibration drawn jointly: (ln a, b) from the bivariate normal of `calibrationSpread` (a
  // in cm3 cm-2 h-1, times calibrationScale into the output's unit) instead of the uniform ranges
  // a and b. A spread without variance gives its mean.
  bool drawCalibration = false;
  CurveSpread calibrationSpread;
  double calibrationScale = 1;
  // Per column of daily.columns, the spread of that probe's own curves (missing or n = 0: the
  // spread above); every probe draws at the same quantiles of its own spread.
  std::vector<CurveSpread> columnSpreads;
  // The sapwood depth in each probe's reach (mm, per column of daily.columns; NaN or missing: the
  // whole probe) and the probes' lengths (mm; missing: 20). With sapwoodSdMm > 0 the depths are
  // drawn from a normal around them truncated at 5 mm (one factor: the same quantile for every
  // probe); without, they still correct the readings.
  std::vector<double> sapwoodMm, probeLengthMm;
  double sapwoodSdMm = 0;
  // Latin hypercube sampling of the factors' uniform numbers instead of independent draws.
  bool latinHypercube = false;
  // Jansen's total-order indices (with 200 bootstrap resamples for their intervals): runs x (1 +
  // drawn factors) more runs.
  bool totalOrder = false;
  // The output of every step per run, summarised per step (mean, SD, 2.5 % and 97.5 %).
  bool stepBands = false;
};

// The ranges centred on the window's equation (a K^b with K = B/X - 1) and zero-flow parameters:
// a +-20 %, b +-10 %, ed limits +-50 %. Also reads a and b from an equation text of that form;
// false when the text is of another form (a and b then stay those of the built-in conversion).
bool calibrationOfEquation(const std::string& normalisedEquation, double& a, double& b);

struct UncertaintyResult {
  bool cancelled = false;
  std::string refusal;  // the rows' days cannot be laid out (engine/daily.h); nothing was run
  int runs = 0;
  uint64_t seed = 0;
  std::vector<int> columns;
  std::vector<MetricDay> days;
  bool hasYear = false;
  // Per column, then per day; NaN where fewer than half of the runs give a total.
  std::vector<double> median, q05, q95;
  // Per column: the median of the period's total and the first-order share of each factor
  // (kDrawnFactors per column; NaN for a factor that was not drawn).
  std::vector<double> periodMedian;
  std::vector<double> shares;
  // The drawn values and period totals per run, for whoever wants more than the summary.
  std::vector<double> draws;         // per run, kDrawnFactors each
  std::vector<double> periodTotals;  // per run, then per column
  // Per column and factor (kDrawnFactors each): Jansen's total-order index and its 2.5 % and
  // 97.5 % bootstrap bounds, for the period total and for the mean daily total; NaN for a factor
  // not drawn. Empty without totalOrder.
  std::vector<double> totalPeriod, totalPeriodLow, totalPeriodHigh;
  std::vector<double> totalDaily, totalDailyLow, totalDailyHigh;
  // Per column, then per row, with stepBands: the output's mean, SD, 2.5 % and 97.5 % across the
  // runs (NaN where fewer than half of the runs give a value).
  std::vector<float> stepMean, stepSd, stepLow, stepHigh;
};

// The standard normal quantile of p in (0, 1).
double normalQuantile(double p);

// The uniform number in [0, 1) of factor `factor` in run `run`.
double drawUniform(uint64_t seed, int run, int factor);

// `progress(runsDone)` is called on the calling thread now and then; returning false cancels.
UncertaintyResult runUncertainty(const Series& data, const UncertaintyOptions& options,
                                 const std::function<bool(int)>& progress = {});

}  // namespace xylo
