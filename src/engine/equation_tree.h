#pragma once
// The parsed equation that CompiledEquation holds, shared with the recalculation so that it can
// run the tree in a trial mode that shows no message but reports where one would be shown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xylo {

struct EquationNode {
  enum Kind : uint8_t { Number, VarX, VarB, Add, Sub, Mul, Div, Pow };
  Kind kind = Number;
  double value = 0;   // Number
  int32_t left = -1;  // operator nodes: indices into the node list
  int32_t right = -1;
  uint32_t textBegin = 0;  // Div: the divisor as written, a range of the equation text
  uint32_t textLength = 0;
};

// The tree flattened in evaluation order, for the common case: no failing operation and a
// reading that is not blank after clamping, where the steps every node repeats change nothing.
struct PostfixStep {
  EquationNode::Kind kind;
  double value;
};

inline constexpr int kMaxPostfixStack = 64;

struct EquationProgram {
  std::string text;
  std::vector<EquationNode> nodes;
  int32_t root = 0;
  int32_t depth = 0;                 // edges from the root to the deepest node
  std::vector<PostfixStep> postfix;  // empty when the tree is too deep for the short way
};

// What a trial run found.
enum class TrialResult { Value, NeedsMessage };

// Evaluates as CompiledEquation::eval does while stopConvert is clear, but never shows a message:
// it stops and answers NeedsMessage where eval would show one. `out` holds the value for Value.
TrialResult evalTrial(const EquationProgram& eq, double source, double base, int32_t blank, bool highBox,
                      double& out);

// The trial over rows begin..end-1 of one column as the recalculation runs it: rows whose
// baseline is blank are skipped, the others get out[r] as evalTrial would give it, up to the
// first row that needs a message. Returns that row, or -1. Evaluates blocks of rows step by step
// where it can, with results bit for bit those of the row-by-row walk.
int32_t evalTrialRows(const EquationProgram& eq, const double* x, const double* b, int32_t begin, int32_t end,
                      int32_t blank, bool highBox, double* out);

// The leading decimal number of an operand: digits with at most one ".", 0 when there is none.
double leafNumber(std::string_view text);

}  // namespace xylo
