// Importing logger files: a generated Campbell TOA5 file (quoted ISO timestamp, RECORD, three
// environmental and 30 probe columns) of 100k and 1M rows, on one thread and on every core, up
// to the imported table and on to the three planes a window adopts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "core/seams.h"
#include "generator.h"
#include "io/file_bytes.h"
#include "io/import_table.h"
#include "io/importer.h"
#include "support/scratch_folder.h"

namespace {

using namespace xylo;

class Scratch {
public:
  const std::string& file(int32_t rows) {
    auto it = files_.find(rows);
    if (it != files_.end()) return it->second;
    bench::GenSpec spec;
    spec.rows = rows;
    spec.probes = 30;
    const std::string path = dir_.file("toa5-" + std::to_string(rows) + ".dat");
    if (!bench::writeToa5(path, spec)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return files_[rows] = path;
  }

private:
  xylo::testing::ScratchFolder dir_;
  std::map<int32_t, std::string> files_;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// One import as the batch converter makes it: the file read, imported, released, and the table
// moved into the three planes (`adopt`) or left as the imported table.
void importOnce(benchmark::State& state, const std::string& path, bool adopt) {
  ImportOptions options;
  options.threads = int(state.range(1));
  std::optional<ImportedTable> table;
  {
    FileBytes bytes;
    if (!bytes.load(path)) {
      state.SkipWithError("cannot read the file");
      return;
    }
    ImportResult r = importLoggerFile(bytes.bytes(), options);
    if (!std::holds_alternative<ImportedTable>(r)) {
      state.SkipWithError("import refused");
      return;
    }
    table = std::move(std::get<ImportedTable>(r));
  }
  if (!adopt) {
    benchmark::DoNotOptimize(table->columns[0].values.data());
    return;
  }
  AdoptResult a = toParsedFile(std::move(*table));
  table.reset();
  if (!std::holds_alternative<AdoptableImport>(a)) state.SkipWithError("no memory for the planes");
  benchmark::DoNotOptimize(&a);
}

void BM_ImportToa5(benchmark::State& state) {
  const std::string& path = scratch().file(int32_t(state.range(0)));
  for (auto _ : state) importOnce(state, path, false);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

void BM_ImportToa5IntoPlanes(benchmark::State& state) {
  const std::string& path = scratch().file(int32_t(state.range(0)));
  for (auto _ : state) importOnce(state, path, true);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

BENCHMARK(BM_ImportToa5)
    ->ArgNames({"rows", "threads"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ImportToa5IntoPlanes)
    ->ArgNames({"rows", "threads"})
    ->Args({1000000, 8})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
