// Speed of the automatic predawn window on logger-sized data: the points of every probe column of
// 1,000,000 rows x 30 probes, one column per task on all cores (as a zero-flow run finds them),
// and the whole finding of pd with the automatic window (the daily maxima too).

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "bench_data.h"
#include "core/parallel.h"
#include "engine/zero_flow.h"
#include "engine/zero_flow/auto_window.h"
#include "generator.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

using namespace bench;

void BM_AutoWindowPoints(benchmark::State& state) {
  const Workspace& ds = bench::loggerData();
  const int threads = threadCount(0);
  std::atomic<int64_t> points{0};
  double stretch = 0;
  for (auto _ : state) {
    points = 0;
    runTasks(kProbes, threads, [&](int i) {
      AutoWindow found;
      const std::vector<int32_t> days = autoPredawnDays(ds.dataArray.column(kUnconverted, kFirstProbe + i),
                                                        double(ds.blank), ds.times, nullptr, 0, &found);
      int64_t n = 0;
      for (const int32_t d : days) n += d >= 0;
      points += n;
      if (i == 0) stretch = found.stretchHours;
    });
  }
  state.counters["points"] = double(points.load());
  state.counters["stretch_h"] = stretch;
  state.counters["cores"] = double(threads);
  state.counters["hw_threads"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_AutoWindowPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindPredawnAuto(benchmark::State& state) {
  const Workspace& ds = bench::loggerData();
  QuietContext quiet;
  EngineContext& ctx = quiet.ctx;
  ZeroFlowFields fields;
  fields.window = "auto";
  const std::optional<ZeroFlowParams> params = zeroFlowParamsOrSkip(state, fields, ds);
  if (!params) return;
  int64_t points = 0;
  for (auto _ : state) {
    const ZeroFlowFound found = findZeroFlow(ds, *params, ctx);
    if (found.result.status != ZeroFlowStatus::Applied) {
      state.SkipWithError(found.result.message.c_str());
      return;
    }
    points = found.result.points;
  }
  state.counters["points"] = double(points);
  state.counters["cores"] = double(threadCount(0));
}
BENCHMARK(BM_FindPredawnAuto)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace xylo

BENCHMARK_MAIN();
