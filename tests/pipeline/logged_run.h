#pragma once
// A pipeline run on fakes that keeps the lines it logs (the batch converter's standard error) and
// the series it leaves.

#include <string>
#include <vector>

#include "pipeline/run.h"
#include "support/fakes.h"

namespace xylo::testing {

struct LoggedRun {
  FakeMessages messages;
  FakeProgress progress;
  std::vector<std::string> log;
  pipeline::RunEnvironment env{messages, progress, [this](const std::string& l) { log.push_back(l); },
                               [](const std::string&) {}};
  Series series;

  LoggedRun() = default;
  LoggedRun(const LoggedRun&) = delete;  // the environment points into this one
  LoggedRun& operator=(const LoggedRun&) = delete;

  int run(const pipeline::RunParameters& p) { return pipeline::run(p, env, series); }
  // The first line logged, to say why a run failed.
  std::string firstLine() const { return log.empty() ? "" : log[0]; }
};

}  // namespace xylo::testing
