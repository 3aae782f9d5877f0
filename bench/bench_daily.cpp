// Speed of the daily results: the daily metrics of 1,000,000 rows x 30 probes on the series' row
// times, making those times once (what every run pays after a file is read), and a Monte Carlo run over the
// zero-flow choice of 1,000 runs over one year of 15-minute rows (35,040) x 30 probes, drawing the method
// among pd, mw and dr, the predawn window's end, the days and a and b.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_data.h"
#include "core/parallel.h"
#include "engine/daily.h"
#include "engine/uncertainty.h"
#include "engine/zero_flow.h"
#include "generator.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

using namespace bench;

// Generated rows converted with the predawn method, as the daily results find them.
std::unique_ptr<Workspace> converted(int32_t rows) {
  auto ds = std::make_unique<Workspace>();
  bench::fillDataSet(*ds, bench::GenSpec{rows, kProbes, 1});
  QuietContext quiet;
  EngineContext& ctx = quiet.ctx;
  const FieldsCheck check = readZeroFlowFields(ZeroFlowFields{}, *ds, ds->curCol);
  if (check.params) applyZeroFlow(*ds, *check.params, ctx);
  return ds;
}

DailyOptions optionsOf(const Workspace& ds) {
  DailyOptions o;
  o.time = TimeColumns{ds.dateCol - 1, ds.timeCol - 1, -1};
  for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c) o.columns.push_back(c);
  return o;
}

void BM_DailyMetrics(benchmark::State& state) {
  static const std::unique_ptr<Workspace> ds = converted(1000000);
  const DailyOptions o = optionsOf(*ds);
  std::size_t days = 0;
  for (auto _ : state) {
    const DailyMetrics m = dailyMetrics(*ds, o);
    days = m.days.size();
    benchmark::DoNotOptimize(m.cells.data());
  }
  state.counters["days"] = double(days);
  state.counters["threads"] = threadCount(0);
  state.SetItemsProcessed(state.iterations() * int64_t(ds->lines) * kProbes);
}
BENCHMARK(BM_DailyMetrics)->Unit(benchmark::kMillisecond)->UseRealTime();

// Making the row times of the 1,000,000 rows: once per run, when a file is read or imported or its
// time columns change.
void BM_RowTimes(benchmark::State& state) {
  static const std::unique_ptr<Workspace> ds = converted(1000000);
  for (auto _ : state) {
    setTimeColumns(*ds, ds->timeColumns, ds->timesFromImport);
    benchmark::DoNotOptimize(ds->times.days.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(ds->lines));
}
BENCHMARK(BM_RowTimes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Uncertainty(benchmark::State& state) {
  static const std::unique_ptr<Workspace> ds = converted(35040);
  UncertaintyOptions o;
  o.methods = {ZeroFlowMethod::Predawn, ZeroFlowMethod::MovingWindow, ZeroFlowMethod::DoubleRegression};
  o.fixed = *readZeroFlowFields(ZeroFlowFields{}, *ds, ds->curCol).params;
  o.daily = optionsOf(*ds);
  o.runs = int(state.range(0));
  o.threads = int(state.range(1));
  o.seed = 42;
  for (auto _ : state) {
    const UncertaintyResult r = runUncertainty(*ds, o);
    benchmark::DoNotOptimize(r.median.data());
  }
  state.counters["threads"] = threadCount(o.threads);
  state.SetItemsProcessed(state.iterations() * o.runs);
}
BENCHMARK(BM_Uncertainty)
    ->Args({1000, 0})
    ->Args({1000, 16})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace xylo

BENCHMARK_MAIN();
