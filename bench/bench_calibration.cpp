// Speed of the conversion through calibration curves: 1,000,000 rows x 30 probes through all 42
// experiments combined, with the band per step; and of the uncertainty run drawing the
// calibration and the sapwood depth. On every core (threadCount(0); the "cores" counter says how
// many).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench_data.h"
#include "core/parallel.h"
#include "engine/calibration.h"
#include "engine/calibration_conversion.h"
#include "engine/uncertainty.h"
#include "generator.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

using namespace bench;

// The generated readings with each probe's largest reading as its baseline.
Workspace& data() {
  static std::unique_ptr<Workspace> ds = [] {
    auto d = std::make_unique<Workspace>();
    bench::fillDataSet(*d, bench::GenSpec{kRows, kProbes, 1});
    for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c) {
      const double* x = d->dataArray.column(kUnconverted, c);
      double top = 0;
      for (int32_t r = 0; r < kRows; ++r)
        if (x[r] != double(d->blank)) top = std::max(top, x[r]);
      std::fill(d->dataArray.column(kBaseline, c), d->dataArray.column(kBaseline, c) + kRows, top);
    }
    return d;
  }();
  return *ds;
}

void BM_CalibrationBand(benchmark::State& state) {
  Workspace& ds = data();
  const CombinedCalibration all = combineCalibrations(selectExperiments(calibrationDatabase(), {}), "all");
  std::vector<int> columns;
  for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c) columns.push_back(c);
  const std::vector<double> shares(columns.size(), 0.75);
  CalibrationBand band;
  int64_t steps = 0;
  for (auto _ : state) {
    const CalibrationConversion r = convertThroughCalibration(ds, columns, all, shares, 1, &band);
    steps = 0;
    for (int64_t s : r.steps) steps += s;
    benchmark::DoNotOptimize(band.low.data());
  }
  state.counters["steps"] = double(steps);
  state.counters["cores"] = double(threadCount(0));
}
BENCHMARK(BM_CalibrationBand)->Unit(benchmark::kMillisecond)->UseRealTime();

// A year of 15-minute rows of 30 probes, 1,000 runs of the predawn method drawing its window's
// end, (ln a, b) from the 42 curves and the sapwood depth of probes half in heartwood.
void BM_UncertaintyCalibration(benchmark::State& state) {
  static std::unique_ptr<Workspace> year = [] {
    auto d = std::make_unique<Workspace>();
    bench::fillDataSet(*d, bench::GenSpec{35040, kProbes, 1});
    return d;
  }();
  std::vector<PowerCurve> curves;
  for (const CalibrationExperiment& e : calibrationDatabase()) curves.push_back(e.fit.curve);
  UncertaintyOptions o;
  o.methods = {ZeroFlowMethod::Predawn};
  o.fixed.method = ZeroFlowMethod::Predawn;
  o.fixed.time = year->timeColumns;
  o.fixed.windowStart = 0;
  o.fixed.windowEnd = 480;
  o.pdWindowEnd = {360, 540};
  o.a = {119, 119};
  o.b = {1.23, 1.23};
  o.drawCalibration = true;
  o.calibrationSpread = curveSpread(curves);
  o.calibrationScale = kCm3PerCm2PerHour;
  for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c) {
    o.daily.columns.push_back(c);
    o.sapwoodMm.push_back(10);
  }
  o.sapwoodSdMm = 3;
  o.daily.time = o.fixed.time;
  o.runs = 1000;
  for (auto _ : state) {
    const UncertaintyResult r = runUncertainty(*year, o);
    benchmark::DoNotOptimize(r.median.data());
  }
  state.counters["runs"] = double(o.runs);
  state.counters["cores"] = double(threadCount(0));
}
BENCHMARK(BM_UncertaintyCalibration)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace xylo

BENCHMARK_MAIN();
