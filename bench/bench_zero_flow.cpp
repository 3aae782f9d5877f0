// Speed of the zero-flow methods pd, ed, mw and dr on logger-sized data: each applied to every
// probe column of 1,000,000 rows x 30 probes, as Tools > Zero-Flow Method's OK does (finding,
// the undo copy, writing the baseline and output planes).
//
//   bench_zero_flow [--dump-arrays=FILE] [benchmark options]
//
// --dump-arrays writes the day of year, the time and the probe readings (float64, column by
// column) for bench/peers/numpy_predawn.py, which runs the predawn method on them with numpy and
// pandas; bench/zero_flow_vs_numpy.sh runs both.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench_data.h"
#include "core/parallel.h"
#include "engine/zero_flow.h"
#include "generator.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/steps.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

using namespace bench;

// Runs `run` with the method's default fields on every pass; `countPoints` also reports the points.
template <typename Run>
void benchZeroFlow(benchmark::State& state, const std::string& method, Run run, bool countPoints) {
  Workspace& ds = bench::loggerData();
  QuietContext quiet;
  EngineContext& ctx = quiet.ctx;
  ZeroFlowFields fields;
  fields.method = method;
  const std::optional<ZeroFlowParams> params = zeroFlowParamsOrSkip(state, fields, ds);
  if (!params) return;
  int64_t points = 0;
  for (auto _ : state) {
    const ZeroFlowResult r = run(ds, *params, ctx);
    if (r.status != ZeroFlowStatus::Applied) {
      state.SkipWithError(r.message.c_str());
      return;
    }
    points = r.points;
  }
  if (countPoints) state.counters["points"] = double(points);
  state.counters["cores"] = double(threadCount(0));
}

void BM_ZeroFlow(benchmark::State& state, const std::string& method) {
  benchZeroFlow(
      state, method,
      [](Workspace& ds, const ZeroFlowParams& params, EngineContext& ctx) {
        return zeroFlowStep(ds, params, ctx);
      },
      true);
}
BENCHMARK_CAPTURE(BM_ZeroFlow, pd, std::string("pd"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ZeroFlow, ed, std::string("ed"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ZeroFlow, mw, std::string("mw"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ZeroFlow, dr, std::string("dr"))->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's run alone, as the batch converter makes it: finding and writing, no undo copy.
void BM_ApplyZeroFlow(benchmark::State& state, const std::string& method) {
  benchZeroFlow(
      state, method,
      [](Workspace& ds, const ZeroFlowParams& params, EngineContext& ctx) {
        return applyZeroFlow(ds, params, ctx);
      },
      false);
}
BENCHMARK_CAPTURE(BM_ApplyZeroFlow, pd, std::string("pd"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyZeroFlow, ed, std::string("ed"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyZeroFlow, mw, std::string("mw"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ApplyZeroFlow, dr, std::string("dr"))->Unit(benchmark::kMillisecond)->UseRealTime();

bool dumpArrays(const char* path) {
  Workspace& ds = bench::loggerData();
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = true;
  for (int c : {0, 1})
    ok = ok && std::fwrite(ds.dataArray.column(kUnconverted, c), sizeof(double), std::size_t(kRows), f) ==
                   std::size_t(kRows);
  for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c)
    ok = ok && std::fwrite(ds.dataArray.column(kUnconverted, c), sizeof(double), std::size_t(kRows), f) ==
                   std::size_t(kRows);
  return std::fclose(f) == 0 && ok;
}

}  // namespace
}  // namespace xylo

int main(int argc, char** argv) {
  return xylo::bench::dumpOrRun(argc, argv, "--dump-arrays=", xylo::dumpArrays);
}
