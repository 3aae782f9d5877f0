// Opening and saving logger-sized files: a foreign comma file of 100k and 1M rows x 35 columns
// on one thread and on every core (and the read of its bytes alone), and a save of all three
// planes of the 1M-row table. XYLOTRACE_BENCH_ROWS=10000000 adds the opens of a file of that many
// rows (about 2 GB of text; bench/peers/compare_io.sh passes it on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "core/memory_blocks.h"
#include "core/seams.h"
#include "generator.h"
#include "io/file_bytes.h"
#include "io/writer.h"
#include "models/open_file.h"
#include "support/scratch_folder.h"

namespace {

using namespace xylo;

class NoMessages : public Messages {
public:
  Answer ask(const std::string& text, const std::string& title, Buttons, Icon) override {
    std::fprintf(stderr, "unexpected message: %s / %s\n", title.c_str(), text.c_str());
    return Answer::OK;
  }
  void beep() override {}
};

class NoSettings : public Settings {
public:
  std::optional<std::string> read(const std::string&) const override { return std::nullopt; }
  void save(const std::string&, const std::string&) override {}
};

// Generated files live in one scratch folder for the run.
class Scratch {
public:
  const std::string& file(int32_t rows) {
    auto it = files_.find(rows);
    if (it != files_.end()) return it->second;
    bench::GenSpec spec;
    spec.rows = rows;
    spec.probes = 30;
    const std::string path = dir_.file("logger-" + std::to_string(rows) + ".csv");
    if (!bench::writeForeignCsv(path, spec)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return files_[rows] = path;
  }
  std::string out() const { return dir_.file("saved.csv"); }

private:
  xylo::testing::ScratchFolder dir_;
  std::map<int32_t, std::string> files_;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// The rows of XYLOTRACE_BENCH_ROWS, on one thread and on every core.
void longRecordArgs(benchmark::internal::Benchmark* b) {
  const char* text = std::getenv("XYLOTRACE_BENCH_ROWS");
  const long rows = text ? std::strtol(text, nullptr, 10) : 0;
  if (rows <= 0 || rows >= (1L << 31) || rows == 100000 || rows == 1000000) return;
  b->Args({rows, 1})->Args({rows, 0});
}

void BM_OpenForeign(benchmark::State& state) {
  const auto rows = int32_t(state.range(0));
  const std::string& path = scratch().file(rows);
  OpenOptions opt;
  opt.threads = int(state.range(1));
  NoMessages messages;
  SilentProgress progress;
  NoSettings settings;
  for (auto _ : state) {
    Workspace ds;  // fresh each time: the previous table is not kept alive beside the new one
    if (!openDataFile(ds, path, opt, messages, progress, settings).ok) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(ds.dataArray.column(1, 0));
    // The recipe's digest, made beside the window after the open, is no part of it: it ends
    // before the next open starts.
    state.PauseTiming();
    if (ds.workDigest.valid()) ds.workDigest.wait();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
  state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenForeign)
    ->ArgNames({"rows", "threads"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Apply(longRecordArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// As above, with none of the memory of the previous open kept aside: the first open of a process,
// every page of the planes and of the file's contents faulted in and zeroed by the kernel.
void BM_OpenForeignFreshMemory(benchmark::State& state) {
  const auto rows = int32_t(state.range(0));
  const std::string& path = scratch().file(rows);
  OpenOptions opt;
  opt.threads = int(state.range(1));
  NoMessages messages;
  SilentProgress progress;
  NoSettings settings;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryBlock::releaseKept();
    state.ResumeTiming();
    Workspace ds;
    if (!openDataFile(ds, path, opt, messages, progress, settings).ok) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(ds.dataArray.column(1, 0));
    // The recipe's digest, made beside the window after the open, is no part of it: it ends
    // before the next open starts.
    state.PauseTiming();
    if (ds.workDigest.valid()) ds.workDigest.wait();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_OpenForeignFreshMemory)
    ->ArgNames({"rows", "threads"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Apply(longRecordArgs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first step of an open: the file's bytes read into memory.
void BM_ReadFileBytes(benchmark::State& state) {
  const std::string& path = scratch().file(int32_t(state.range(0)));
  for (auto _ : state) {
    FileBytes bytes;
    if (!bytes.load(path, int(state.range(1)))) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes.bytes().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadFileBytes)
    ->ArgNames({"rows", "threads"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveThreePlanes(benchmark::State& state) {
  bench::GenSpec spec;
  spec.rows = int32_t(state.range(0));
  spec.probes = 30;
  Workspace ds;
  bench::fillDataSet(ds, spec);
  // Every plane carries numbers, as after a conversion: a baseline a little above each probe
  // reading and the converted value of the default equation (bench/peers use the same formulas).
  // The five environmental columns are parameter columns: the save copies them into planes 2, 3.
  for (int c = 5; c < ds.columns; ++c) {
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
  NoMessages messages;
  SilentProgress progress;
  const std::string path = scratch().out();
  for (auto _ : state) {
    if (!writeDataFile(ds, path, ',', contents, "Monday, December 13, 2010", NumberLocale::english(),
                       messages, progress))
      state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveThreePlanes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
