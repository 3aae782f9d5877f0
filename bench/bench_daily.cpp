// Speed of the daily results: the daily metrics of 1,000,000 rows x 30 probes on the series' row
// times, making those times once (what every run pays after a file is read), and a Monte Carlo run over the
// zero-flow choice of 1,000 runs over one year of 15-minute rows (35,040) x 30 probes, drawing the method
// among pd, mw and dr, the predawn window's end, the days and a and b; and the predawn method alone
// on one core.
//   bench_daily [--dump-uncertainty=FILE] [benchmark options]
// --dump-uncertainty writes the readings and our summary of that predawn run for
// bench/peers/numpy_uncertainty.py; bench/uncertainty_vs_numpy.sh runs both.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

// The predawn method alone with today's uniform ranges of its window's end, a and b, on one
// core: the run bench/peers/numpy_uncertainty.py repeats with numpy.
UncertaintyOptions predawnRun(const Workspace& ds, int runs, int threads) {
  UncertaintyOptions o;
  o.methods = {ZeroFlowMethod::Predawn};
  o.fixed = *readZeroFlowFields(ZeroFlowFields{}, ds, ds.curCol).params;
  o.daily = optionsOf(ds);
  o.runs = runs;
  o.threads = threads;
  o.seed = 42;
  return o;
}

const std::unique_ptr<Workspace>& yearOfRows() {
  static const std::unique_ptr<Workspace> ds = converted(35040);
  return ds;
}

void BM_UncertaintyPredawn(benchmark::State& state) {
  const Workspace& ds = *yearOfRows();
  const UncertaintyOptions o = predawnRun(ds, int(state.range(0)), 1);
  for (auto _ : state) {
    const UncertaintyResult r = runUncertainty(ds, o);
    benchmark::DoNotOptimize(r.median.data());
  }
  state.SetItemsProcessed(state.iterations() * o.runs);
}
BENCHMARK(BM_UncertaintyPredawn)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// For the peer: the header (rows, probes, days, runs, seed, blank, the window's start and the
// ranges of its end, a and b), the day of year, the time, the readings column by column, and our
// median, 5 % and 95 % quantiles per probe and day; all float64.
bool dumpUncertainty(const char* path) {
  const Workspace& ds = *yearOfRows();
  const UncertaintyOptions o = predawnRun(ds, 1000, 0);
  const UncertaintyResult r = runUncertainty(ds, o);
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const double header[] = {double(ds.lines),
                           double(kProbes),
                           double(r.days.size()),
                           double(o.runs),
                           double(o.seed),
                           double(ds.blank),
                           o.fixed.windowStart,
                           o.pdWindowEnd.low,
                           o.pdWindowEnd.high,
                           o.a.low,
                           o.a.high,
                           o.b.low,
                           o.b.high,
                           double(o.daily.coverageLimit)};
  bool ok = std::fwrite(header, sizeof header, 1, f) == 1;
  auto put = [&](const double* v, std::size_t n) { ok = ok && std::fwrite(v, sizeof(double), n, f) == n; };
  for (int c : {ds.dateCol - 1, ds.timeCol - 1})
    put(ds.dataArray.column(kUnconverted, c), std::size_t(ds.lines));
  for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c)
    put(ds.dataArray.column(kUnconverted, c), std::size_t(ds.lines));
  for (const std::vector<double>* v : {&r.median, &r.q05, &r.q95}) put(v->data(), v->size());
  return std::fclose(f) == 0 && ok;
}

}  // namespace
}  // namespace xylo

int main(int argc, char** argv) {
  return xylo::bench::dumpOrRun(argc, argv, "--dump-uncertainty=", xylo::dumpUncertainty);
}
