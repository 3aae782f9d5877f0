// Random equation texts, readings, baselines and "Baseline is high" into the normaliser and both
// evaluators. Neither may crash or hang, the normaliser keeps only characters of the language,
// and the parsed tree agrees with the text procedure: the same value (bit for bit, or both NaN),
// the same messages in the same order, the same stop after Cancel; and the recalculation's trial
// over blocks of rows agrees with the row-by-row trial.
//
// Build, seed and run: fuzz/run.sh equation [SECONDS] [WORKERS]. It runs
//   build-fuzz/fuzz/fuzz_equation -max_len=4096 -timeout=20 -rss_limit_mb=4096 build-fuzz/corpus-equation
//
// Input: 8 bytes X, 8 bytes B, 1 byte of flags (bit 0 "Baseline is high", bits 1-7 the answers
// to up to seven messages, 1 = Cancel), then the equation text.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/equation.h"
#include "engine/equation_tree.h"

namespace {

class ScriptedMessages : public xylo::Messages {
public:
  explicit ScriptedMessages(unsigned answers) : answers_(answers) {}
  std::vector<std::string> texts;
  xylo::Answer ask(const std::string& text, const std::string&, xylo::Buttons, xylo::Icon) override {
    const bool cancel = texts.size() < 7 && ((answers_ >> texts.size()) & 1u) != 0;
    texts.push_back(text);
    return cancel ? xylo::Answer::Cancel : xylo::Answer::OK;
  }
  void beep() override {}

private:
  unsigned answers_;
};

struct Outcome {
  double value;
  bool stopped;
  std::vector<std::string> messages;
};

template <typename Evaluate>
Outcome run(Evaluate evaluate, bool highBox, unsigned answers) {
  ScriptedMessages messages(answers);
  xylo::EvalState state;
  state.highBox = highBox;
  state.messages = &messages;
  state.convRow = 42;
  const double value = evaluate(state);
  return {value, state.stopConvert, std::move(messages.texts)};
}

void check(const std::string& equation, double x, double b, bool highBox, unsigned answers) {
  const Outcome text =
      run([&](xylo::EvalState& s) { return xylo::convert(equation, x, b, s); }, highBox, answers);
  const xylo::CompiledEquation compiled(equation);
  const Outcome tree = run([&](xylo::EvalState& s) { return compiled.eval(x, b, s); }, highBox, answers);
  const bool sameValue = std::bit_cast<uint64_t>(text.value) == std::bit_cast<uint64_t>(tree.value) ||
                         (std::isnan(text.value) && std::isnan(tree.value));
  if (!sameValue || text.stopped != tree.stopped || text.messages != tree.messages) std::abort();
}

// The recalculation's trial over a block of rows against the row-by-row trial.
void checkBlock(const std::string& equation, double x, double b, bool highBox) {
  const double rowsX[] = {x, 99999, b, x, 0, -x, x * 0.5, b};
  const double rowsB[] = {b, b, b, 99999, b, b, b, x};
  constexpr int32_t n = 8;
  const xylo::CompiledEquation compiled(equation);
  double blockOut[n], rowOut[n];
  for (int i = 0; i < n; ++i) blockOut[i] = rowOut[i] = -7;
  const int32_t blockStop =
      xylo::evalTrialRows(compiled.program(), rowsX, rowsB, 0, n, 99999, highBox, blockOut);
  int32_t rowStop = -1;
  for (int32_t r = 0; r < n && rowStop < 0; ++r) {
    if (rowsB[r] == 99999) continue;
    if (xylo::evalTrial(compiled.program(), rowsX[r], rowsB[r], 99999, highBox, rowOut[r]) ==
        xylo::TrialResult::NeedsMessage) {
      rowStop = r;
    }
  }
  if (blockStop != rowStop) std::abort();
  for (int r = 0; r < n; ++r) {
    const bool same = std::bit_cast<uint64_t>(blockOut[r]) == std::bit_cast<uint64_t>(rowOut[r]) ||
                      (std::isnan(blockOut[r]) && std::isnan(rowOut[r]));
    if (!same) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  double x, b;
  std::memcpy(&x, data, 8);
  std::memcpy(&b, data + 8, 8);
  const bool highBox = (data[16] & 1u) != 0;
  const unsigned answers = data[16] >> 1;
  const std::string equation(reinterpret_cast<const char*>(data + 17), size - 17);

  const std::string normalised = xylo::evaluate(equation);
  for (const char c : normalised) {
    if (std::strchr("0123456789.XxBb+-*/^()", c) == nullptr || c == '\0') std::abort();
  }
  check(equation, x, b, highBox, answers);
  check(normalised, x, b, highBox, answers);
  // The blank number as a reading, and a reading on its baseline.
  check(equation, 99999, b, highBox, answers);
  check(equation, b, b, !highBox, answers);
  checkBlock(equation, x, b, highBox);
  return 0;
}
