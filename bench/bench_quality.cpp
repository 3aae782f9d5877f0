// Speed of the quality rules and the long-gap fill on logger-sized data: every rule on the 30
// probe columns of 1,000,000 rows (15-minute steps), and the fill of 5 % of the output of those
// columns, missing in stretches of one day, by similar radiation and VPD or the clock-time mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench_data.h"
#include "core/parallel.h"
#include "engine/gap_filling.h"
#include "engine/quality.h"
#include "generator.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

using namespace bench;

constexpr int kVpdCol = 2;
constexpr int kParCol = 3;
constexpr double kInterval = 15;

std::vector<int> probes() {
  std::vector<int> cols;
  for (int c = kFirstProbe; c < kFirstProbe + kProbes; ++c) cols.push_back(c);
  return cols;
}

void BM_AllFlagRules(benchmark::State& state) {
  const Workspace& ds = bench::loggerData();
  const std::vector<int> cols = probes();
  const QcRules rules;
  int64_t flagged = 0;
  for (auto _ : state) {
    const QcResult r = flagColumns(ds, cols, rules, kInterval, int(state.range(0)));
    flagged = 0;
    for (const ColumnFlags& f : r.columns) flagged += f.flaggedRows;
    benchmark::DoNotOptimize(flagged);
  }
  state.counters["flagged"] = double(flagged);
  state.counters["threads"] = threadCount(int(state.range(0)));
  state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kProbes);
}

// The output of each probe column is its readings, with one day in twenty missing (shifted from
// column to column); every iteration starts from that.
void BM_LongGapFill(benchmark::State& state) {
  Workspace& ds = bench::loggerData();
  const std::vector<int> cols = probes();
  const int32_t day = 96;
  std::vector<std::vector<double>> outputs;
  int64_t missing = 0;
  for (int col : cols) {
    std::vector<double> out(ds.dataArray.column(kUnconverted, col),
                            ds.dataArray.column(kUnconverted, col) + kRows);
    for (int32_t r = (col * 7 % 20) * day; r + day <= kRows; r += 20 * day) {
      std::fill_n(out.begin() + r, day, double(ds.blank));
      missing += day;
    }
    outputs.push_back(std::move(out));
  }
  const LongFillParams params = longFillParams(kInterval, 7 * 1440, kParCol, kVpdCol);
  LongFillResult result;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < cols.size(); ++i)
      std::copy(outputs[i].begin(), outputs[i].end(), ds.dataArray.column(kConverted, cols[i]));
    FillMarks marks;
    state.ResumeTiming();
    result = fillLongGaps(ds, cols, params, marks, int(state.range(0)));
    benchmark::DoNotOptimize(result);
  }
  state.counters["missing_share"] = double(missing) / (double(kRows) * kProbes);
  state.counters["similar7"] = double(result.byCode[0]);
  state.counters["similar14"] = double(result.byCode[1]);
  state.counters["diurnal"] = double(result.byCode[2]);
  state.counters["threads"] = threadCount(int(state.range(0)));
}

// Argument: threads, 0 = every core.
BENCHMARK(BM_AllFlagRules)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongGapFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace xylo

BENCHMARK_MAIN();
