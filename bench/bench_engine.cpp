// Speed of the conversion engine on logger-sized data: Recalculate All, the zero-flow detection,
// a Convert of a selection and a baseline point edit on a long column.
//
//   bench_engine [--dump-arrays=FILE] [benchmark options]
//
// --dump-arrays writes the readings and baselines of the Recalculate All case (float64, sensor
// by sensor, X then B) for bench/peers/numpy_recalc.py, which evaluates the same formula on them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "engine/baseline.h"
#include "engine/detection.h"
#include "engine/equation.h"
#include "engine/equation_tree.h"
#include "generator.h"
#include "workspace/conversion.h"
#include "workspace/workspace.h"

namespace xylo {
namespace {

using namespace bench;
using Context = QuietContext;

// Readings from the generator; every probe reading gets a baseline a little above it, so that the
// default equation has a value for every present reading.
Workspace& recalcData() {
  static std::unique_ptr<Workspace> ds = [] {
    auto d = std::make_unique<Workspace>();
    bench::fillDataSet(*d, bench::GenSpec{kRows, kProbes, 1});
    for (int c = kFirstProbe; c < d->columns; ++c) {
      const double* x = d->dataArray.column(kUnconverted, c);
      double* b = d->dataArray.column(kBaseline, c);
      for (int32_t r = 0; r < kRows; ++r) b[r] = d->isBlank(x[r]) ? 0.5 : x[r] * 1.08 + 0.002;
    }
    return d;
  }();
  return *ds;
}

// The same readings with the detection run once: sensor points for the edits.
Workspace& detectedData() {
  static std::unique_ptr<Workspace> ds = [] {
    auto d = std::make_unique<Workspace>();
    bench::fillDataSet(*d, bench::GenSpec{kRows, kProbes, 1});
    Context c;
    runDetection(*d, c.ctx);
    d->automaticMode = true;
    return d;
  }();
  return *ds;
}

void BM_RecalculateAll(benchmark::State& state) {
  Workspace& ds = recalcData();
  Context c;
  for (auto _ : state) {
    recalculate(ds, -1, c.ctx);
    benchmark::DoNotOptimize(ds.at(kConverted, kFirstProbe, 12345));
  }
  const double cells = double(kRows) * kProbes;
  state.counters["per_cell"] = benchmark::Counter(cells * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One thread, the parsed equation per cell: what the parallel run divides up.
void BM_EquationTreeOneThread(benchmark::State& state) {
  Workspace& ds = recalcData();
  const CompiledEquation eq(kDefaultEquation);
  EvalState es;
  const double* x = ds.dataArray.column(kUnconverted, kFirstProbe);
  const double* b = ds.dataArray.column(kBaseline, kFirstProbe);
  double sum = 0;
  for (auto _ : state) {
    for (int32_t r = 0; r < kRows; ++r) sum += eq.eval(x[r], b[r], es);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["per_cell"] = benchmark::Counter(double(kRows) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EquationTreeOneThread)->Unit(benchmark::kMillisecond);

// One thread, the recalculation's trial over blocks of rows of one column.
void BM_EquationBlocksOneThread(benchmark::State& state) {
  Workspace& ds = recalcData();
  const CompiledEquation eq(kDefaultEquation);
  std::vector<double> out(kRows);
  const double* x = ds.dataArray.column(kUnconverted, kFirstProbe);
  const double* b = ds.dataArray.column(kBaseline, kFirstProbe);
  for (auto _ : state) {
    benchmark::DoNotOptimize(evalTrialRows(eq.program(), x, b, 0, kRows, ds.blank, true, out.data()));
  }
  state.counters["per_cell"] = benchmark::Counter(double(kRows) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EquationBlocksOneThread)->Unit(benchmark::kMillisecond);

// A thousand operators: chained (Arg 0), which the flat program of the short way takes, and
// nested to the right (Arg 1), which the tree walk takes; one thread over 100,000 cells.
std::string longEquation(bool nested) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += nested ? "1+(" : "X+";
  text += "B/X";
  if (nested) text += std::string(1000, ')');
  return text;
}

void BM_LongEquationOneThread(benchmark::State& state) {
  Workspace& ds = recalcData();
  const CompiledEquation eq(longEquation(state.range(0) != 0));
  EvalState es;
  const double* x = ds.dataArray.column(kUnconverted, kFirstProbe);
  const double* b = ds.dataArray.column(kBaseline, kFirstProbe);
  constexpr int32_t kCells = 100000;
  double sum = 0;
  for (auto _ : state) {
    for (int32_t r = 0; r < kCells; ++r) sum += eq.eval(x[r], b[r], es);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["per_cell"] = benchmark::Counter(double(kCells) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongEquationOneThread)->ArgName("nested")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Parsing a chain of products, whose split at every step lies past all the other operators.
void BM_ParseProductChain(benchmark::State& state) {
  std::string text = "X";
  for (int64_t i = 1; i < state.range(0); ++i) text += "*1";
  for (auto _ : state) {
    const CompiledEquation eq(text);
    benchmark::DoNotOptimize(eq.program().nodes.data());
  }
}
BENCHMARK(BM_ParseProductChain)->ArgName("terms")->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Detection(benchmark::State& state) {
  Workspace& ds = detectedData();
  Context c;
  for (auto _ : state) {
    preProcess(ds, ds);
    getBase(ds, c.ctx);
  }
  std::size_t points = 0;
  for (char p : ds.points.allFlags()) points += p != 0;
  state.counters["points"] = double(points);
}
BENCHMARK(BM_Detection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertSelection5000(benchmark::State& state) {
  Workspace& ds = recalcData();
  Context c;
  ds.curCol = kFirstProbe;
  ds.lineMode = true;  // no selection advance
  for (auto _ : state) {
    ds.selStart = 500000;
    ds.selEnd = 504999;
    convertSelection(ds, c.ctx);
  }
}
BENCHMARK(BM_ConvertSelection5000)->Unit(benchmark::kMicrosecond);

// A point added in the middle of a detected sensor column and deleted again: two setPoint calls.
void BM_SetPointAddAndDelete(benchmark::State& state) {
  Workspace& ds = detectedData();
  const int col = ds.points.sensorCol[0] - 1;
  int32_t row = 500000;
  while (ds.points.at(0, row)) ++row;
  for (auto _ : state) {
    setPoint(ds, 0, col, row, -1, false);
    setPoint(ds, 0, col, row, -1, true);
  }
}
BENCHMARK(BM_SetPointAddAndDelete)->Unit(benchmark::kMicrosecond);

// The dearest case: the only point of a sensor, so both calls clear the whole column.
void BM_SetPointOnlyPoint(benchmark::State& state) {
  Workspace& ds = detectedData();
  const int col = ds.points.sensorCol[1] - 1;
  std::fill_n(ds.points.of(1), ds.points.rows, 0);
  ds.points.recount();
  for (auto _ : state) {
    setPoint(ds, 1, col, 500000, -1, false);
    setPoint(ds, 1, col, 500000, -1, true);
  }
}
BENCHMARK(BM_SetPointOnlyPoint)->Unit(benchmark::kMicrosecond);

bool dumpArrays(const char* path) {
  Workspace& ds = recalcData();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "wb"), &std::fclose);
  if (!f) return false;
  for (int c = kFirstProbe; c < ds.columns; ++c) {
    for (int plane : {kUnconverted, kBaseline}) {
      if (std::fwrite(ds.dataArray.column(plane, c), sizeof(double), kRows, f.get()) != std::size_t(kRows)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace
}  // namespace xylo

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const char* prefix = "--dump-arrays=";
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
      const char* path = argv[i] + std::strlen(prefix);
      if (!xylo::dumpArrays(path)) {
        std::perror(path);
        return 1;
      }
      std::printf("wrote %d sensors x %d rows (X then B, float64) to %s\n", xylo::kProbes, xylo::kRows, path);
      return 0;
    }
    args.push_back(argv[i]);
  }
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
