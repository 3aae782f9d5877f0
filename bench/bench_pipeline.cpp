// The whole path of one input as the batch converter runs it, on a generated comma file of
// 1,000,000 rows x 35 columns: open and save alone; open, predawn zero flow and daily results;
// and a TOA5 import (whose own timestamps give the row times) with the same steps. Each run makes
// its row times once.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/parallel.h"
#include "generator.h"
#include "pipeline/run.h"
#include "support/scratch_folder.h"

namespace {

using namespace xylo;

class QuietMessages : public Messages {
public:
  Answer ask(const std::string& text, const std::string& title, Buttons, Icon) override {
    std::fprintf(stderr, "unexpected message: %s / %s\n", title.c_str(), text.c_str());
    return Answer::OK;
  }
  void beep() override {}
};

constexpr int32_t kRows = 1000000;

struct Files {
  xylo::testing::ScratchFolder dir;
  std::string csv = dir.file("logger.csv");
  std::string toa5 = dir.file("logger.dat");
  Files() {
    bench::GenSpec spec;
    spec.rows = kRows;
    if (!bench::writeForeignCsv(csv, spec) || !bench::writeToa5(toa5, spec))
      std::fprintf(stderr, "cannot write the generated files\n");
  }
};

Files& files() {
  static Files f;
  return f;
}

// What `xylotrace-batch --params 1-5 [--method pd --daily d.csv] [--import] IN OUT` runs.
pipeline::RunParameters parameters(bool import, bool zeroFlow) {
  pipeline::RunParameters p;
  p.input = import ? files().toa5 : files().csv;
  if (import) p.import = pipeline::ImportStep{};
  // The import adds Year, DOY, Time and RECORD before the environmental columns.
  p.parameterColumns = import ? std::vector<int>{1, 2, 3, 4, 5, 6, 7} : std::vector<int>{1, 2, 3, 4, 5};
  if (zeroFlow) {
    p.method = ZeroFlowMethod::Predawn;
    p.daily = files().dir.file("daily.csv");
  }
  p.output = files().dir.file("out.csv");
  p.headerDate = "Monday, December 13, 2010";
  p.keepBaselines = false;  // as the batch converter, which drops the series
  return p;
}

void runOnce(benchmark::State& state, const pipeline::RunParameters& p) {
  QuietMessages messages;
  SilentProgress progress;
  pipeline::RunEnvironment env{messages, progress, [](const std::string&) {}, [](const std::string&) {}};
  env.quiet = true;
  int status = 0;
  for (auto _ : state) {
    Series series;
    status = pipeline::run(p, env, series);
    benchmark::DoNotOptimize(series.times.days.size());
  }
  state.counters["status"] = status;
  state.counters["threads"] = threadCount(0);
  state.SetItemsProcessed(state.iterations() * int64_t(kRows));
}

void BM_RunOpenSave(benchmark::State& state) {
  runOnce(state, parameters(false, false));
}
BENCHMARK(BM_RunOpenSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RunOpenPredawnDaily(benchmark::State& state) {
  runOnce(state, parameters(false, true));
}
BENCHMARK(BM_RunOpenPredawnDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RunImportPredawnDaily(benchmark::State& state) {
  runOnce(state, parameters(true, true));
}
BENCHMARK(BM_RunImportPredawnDaily)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
