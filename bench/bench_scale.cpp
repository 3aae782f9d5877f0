// How the big steps grow with the record's length: open of a generated comma file, the zero-flow
// detection, Recalculate All and a save of the three planes, on XYLOTRACE_BENCH_ROWS rows x 35
// columns (1,000,000 when unset; e.g. 10000000 for ten million, about 2 GB of text and 8.4 GB of
// planes). Each step holds only its own data set, so the peak memory is that of one step.
//   XYLOTRACE_BENCH_ROWS=10000000 bench_scale --benchmark_filter=Open
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/memory_blocks.h"
#include "core/seams.h"
#include "engine/detection.h"
#include "generator.h"
#include "io/writer.h"
#include "models/open_file.h"
#include "support/scratch_folder.h"
#include "workspace/conversion.h"

namespace {

using namespace xylo;

constexpr int kProbes = 30;
constexpr int kFirstProbe = 5;

int32_t benchRows() {
  const char* text = std::getenv("XYLOTRACE_BENCH_ROWS");
  const long rows = text ? std::strtol(text, nullptr, 10) : 0;
  return rows > 0 && rows < (1L << 31) ? int32_t(rows) : 1000000;
}

class Quiet : public Messages, public Settings {
public:
  Answer ask(const std::string& text, const std::string&, Buttons, Icon) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return Answer::OK;
  }
  void beep() override {}
  std::optional<std::string> read(const std::string&) const override { return std::nullopt; }
  void save(const std::string&, const std::string&) override {}
};

xylo::testing::ScratchFolder& scratch() {
  static xylo::testing::ScratchFolder dir;
  return dir;
}

void BM_Open(benchmark::State& state) {
  bench::GenSpec spec{benchRows(), kProbes, 1};
  const std::string path = scratch().file("logger.csv");
  if (!bench::writeForeignCsv(path, spec)) state.SkipWithError("cannot write the file");
  Quiet quiet;
  SilentProgress progress;
  for (auto _ : state) {
    // The first open of a process: no memory of an earlier table to reuse.
    state.PauseTiming();
    MemoryBlock::releaseKept();
    state.ResumeTiming();
    Workspace ds;
    if (!openDataFile(ds, path, OpenOptions{}, quiet, progress, quiet).ok) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(ds.dataArray.column(1, 0));
    // The recipe's digest, made beside the window after the open, is no part of it: it ends
    // before the next open starts.
    state.PauseTiming();
    if (ds.workDigest.valid()) ds.workDigest.wait();
    state.ResumeTiming();
  }
  state.counters["rows"] = spec.rows;
  std::filesystem::remove(path);
}

void BM_Detection(benchmark::State& state) {
  Workspace ds;
  bench::fillDataSet(ds, bench::GenSpec{benchRows(), kProbes, 1});
  Quiet quiet;
  SilentProgress progress;
  NoHooks hooks;
  EngineContext ctx{quiet, progress, hooks};
  for (auto _ : state) {
    if (!runDetection(ds, ctx)) state.SkipWithError("detection failed");
  }
  state.counters["rows"] = ds.lines;
}

void BM_RecalculateAll(benchmark::State& state) {
  Workspace ds;
  bench::fillDataSet(ds, bench::GenSpec{benchRows(), kProbes, 1});
  for (int c = kFirstProbe; c < ds.columns; ++c) {
    const double* x = ds.dataArray.column(kUnconverted, c);
    double* b = ds.dataArray.column(kBaseline, c);
    for (int32_t r = 0; r < ds.lines; ++r) b[r] = ds.isBlank(x[r]) ? 0.5 : x[r] * 1.08 + 0.002;
  }
  Quiet quiet;
  SilentProgress progress;
  NoHooks hooks;
  EngineContext ctx{quiet, progress, hooks};
  for (auto _ : state) {
    recalculate(ds, -1, ctx);
    benchmark::DoNotOptimize(ds.at(kConverted, kFirstProbe, 1));
  }
  state.counters["rows"] = ds.lines;
}

void BM_SaveThreePlanes(benchmark::State& state) {
  Workspace ds;
  bench::fillDataSet(ds, bench::GenSpec{benchRows(), kProbes, 1});
  for (int c = kFirstProbe; c < ds.columns; ++c) {
    const double* in = ds.dataArray.column(kUnconverted, c);
    double* base = ds.dataArray.column(kBaseline, c);
    double* out = ds.dataArray.column(kConverted, c);
    for (int32_t r = 0; r < ds.lines; ++r) {
      if (ds.isBlank(in[r])) continue;
      base[r] = in[r] * (1.05 + 0.1 * (r % 97) / 97.0);
      out[r] = 119 * std::pow(base[r] / in[r] - 1, 1.23);
    }
  }
  SaveContents contents;
  contents.in = contents.base = contents.out = true;
  Quiet quiet;
  SilentProgress progress;
  const std::string path = scratch().file("saved.csv");
  for (auto _ : state) {
    // Each save starts without the last one's file, so a long record's two copies never both
    // sit in the page cache (or in memory, on tmpfs) while the new one is written.
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    if (!writeDataFile(ds, path, ',', contents, "Monday, December 13, 2010", NumberLocale::english(), quiet,
                       progress))
      state.SkipWithError("save failed");
  }
  state.counters["rows"] = ds.lines;
  std::filesystem::remove(path);
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Detection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SaveThreePlanes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
