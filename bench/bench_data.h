#pragma once
// What most benchmarks start from: the generator's logger-sized table (1,000,000 rows x 30
// probes, made once per program), an engine context that never waits for anyone, and the
// zero-flow parameters of a set of fields.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/seams.h"
#include "engine/context.h"
#include "generator.h"
#include "pipeline/zero_flow_fields.h"
#include "workspace/workspace.h"

namespace xylo::bench {

constexpr int32_t kRows = 1000000;
constexpr int kProbes = 30;
constexpr int kFirstProbe = 5;  // the generator's five environmental columns come first

class QuietMessages : public Messages {
public:
  Answer ask(const std::string&, const std::string&, Buttons, Icon) override { return Answer::OK; }
  void beep() override {}
};

// An engine context whose messages are answered at once and whose progress shows nowhere.
struct QuietContext {
  QuietMessages messages;
  SilentProgress progress;
  NoHooks hooks;
  EngineContext ctx{messages, progress, hooks};
};

// The zero-flow run parameters of `fields` on the current column of `ds`; none, with the
// benchmark skipped for the reason, when the fields are refused.
inline std::optional<ZeroFlowParams> zeroFlowParamsOrSkip(benchmark::State& state,
                                                          const ZeroFlowFields& fields, const Workspace& ds) {
  FieldsCheck check = readZeroFlowFields(fields, ds, ds.curCol);
  if (!check.params) state.SkipWithError(check.message.c_str());
  return std::move(check.params);
}

// The generated readings of kRows x kProbes, as an opened foreign file holds them.
inline Workspace& loggerData() {
  static std::unique_ptr<Workspace> ds = [] {
    auto d = std::make_unique<Workspace>();
    fillDataSet(*d, GenSpec{kRows, kProbes, 1});
    return d;
  }();
  return *ds;
}

// A benchmark program's main: `FLAG=FILE` (e.g. "--dump-arrays=") writes the peer scripts' input
// with `dump` and ends; without it the arguments go to Google Benchmark.
inline int dumpOrRun(int argc, char** argv, const char* flag, bool (*dump)(const char*)) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      const bool ok = dump(argv[i] + std::strlen(flag));
      if (!ok) std::fprintf(stderr, "cannot write %s\n", argv[i] + std::strlen(flag));
      return ok ? 0 : 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace xylo::bench
