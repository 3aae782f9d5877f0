#pragma once
// What most benchmarks start from: the generator's logger-sized table (1,000,000 rows x 30
// probes, made once per program) and message answers that never wait for anyone.

#include <cstdint>
#include <memory>
#include <string>

#include "core/seams.h"
#include "generator.h"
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

// The generated readings of kRows x kProbes, as an opened foreign file holds them.
inline Workspace& loggerData() {
  static std::unique_ptr<Workspace> ds = [] {
    auto d = std::make_unique<Workspace>();
    fillDataSet(*d, GenSpec{kRows, kProbes, 1});
    return d;
  }();
  return *ds;
}

}  // namespace xylo::bench
