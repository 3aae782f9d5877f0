#pragma once
// The equation language in B and X: the normaliser of the options dialog, the text evaluator
// `convert`, and a tree parsed once per text that evaluates with exactly the same results and
// messages.

#include <cstdint>
#include <memory>
#include <string>

#include "core/numbers.h"
#include "core/seams.h"

namespace xylo {

// What one evaluation reads from and writes to its window.
struct EvalState {
  int32_t blank = 99999;
  bool highBox = true;  // "Baseline is high"
  bool stopConvert = false;
  int32_t convRow = 0;
  Messages* messages = nullptr;  // division and power messages; none shown when null (answered OK)
  NumberLocale locale = NumberLocale::english();
};

// The normaliser `evaluate`: inserts the implied "*", drops blanks and stray characters.
std::string evaluate(const std::string& equation);

// The text procedure `convert(equation, source, base)`.
double convert(const std::string& equation, double source, double base, EvalState& state);

// The equation parsed once by the same splitting rule.
class CompiledEquation {
public:
  explicit CompiledEquation(const std::string& equation);
  ~CompiledEquation();
  CompiledEquation(CompiledEquation&&) noexcept;
  CompiledEquation& operator=(CompiledEquation&&) noexcept;
  const std::string& text() const;
  double eval(double source, double base, EvalState& state) const;

  struct Impl;
  const Impl& impl() const { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace xylo
