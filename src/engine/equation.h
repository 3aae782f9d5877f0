#pragma once
// The equation language in B and X: the normaliser of the options dialog, the text evaluator
// `convert`, and a tree parsed once per text that evaluates with exactly the same results and
// messages.

#include <cstdint>
#include <string>

#include "core/numbers.h"
#include "core/seams.h"
#include "engine/equation_tree.h"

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

// The longest equation text that is evaluated. Any length evaluates in principle, but the parsed
// tree takes some fifty bytes per character and every value walks all of it: past this an
// equation is a file pasted by mistake, and converting with it would exhaust memory or hang.
inline constexpr std::size_t kMaxEquationLength = 1000000;

// Why `equation` cannot be evaluated, as a message for the user; empty when it can.
std::string equationRefusal(const std::string& equation);

// The normaliser `evaluate`: inserts the implied "*", drops blanks and stray characters.
std::string evaluate(const std::string& equation);

// The text procedure `convert(equation, source, base)`, splitting the text anew at every step.
// The program converts through CompiledEquation; this walk is kept as the reference the tests
// and the equation fuzzer hold the compiled tree to, value for value and message for message.
double convert(const std::string& equation, double source, double base, EvalState& state);

// The equation parsed once by the same splitting rule.
class CompiledEquation {
public:
  explicit CompiledEquation(const std::string& equation);
  const std::string& text() const { return program_.text; }
  double eval(double source, double base, EvalState& state) const;
  // The parsed tree, for the recalculation's trial runs.
  const EquationProgram& program() const { return program_; }

private:
  EquationProgram program_;
};

}  // namespace xylo
