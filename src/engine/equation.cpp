#include "engine/equation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "core/dataset.h"
#include "engine/equation_tree.h"

namespace xylo {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.';
}
bool isVariableChar(char c) {
  return c == 'X' || c == 'x' || c == 'B' || c == 'b';
}
bool isOperatorChar(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

// "Baseline is high": readings lie at or below their baseline, so a reading above it is taken as
// the baseline itself (and the other way round when unchecked).
double clampToBase(double x, double b, bool highBox) {
  if (highBox) {
    if (x > b) return b;
  } else if (x < b) {
    return b;
  }
  return x;
}

std::string divisionMessage(std::string_view divisor, int32_t row) {
  std::string text = "Division by Zero! \r\nThis was caused by ";
  text += divisor;
  text += "\r\nLine is " + std::to_string(row) + "\r\nOK to continue, Cancel to stop";
  return text;
}

std::string powerMessage(double l, double r, const EvalState& state) {
  return "Invalid power operation! \r\n" + formatPlain(l, state.locale) + "^" + formatPlain(r, state.locale) +
         "\r\nLine is " + std::to_string(state.convRow) + "\r\nOK to continue, Cancel to stop";
}

// Shows an evaluator message; Cancel stops the run. Once stopped, operations still finishing on
// the way out of the evaluation fail silently, so Cancel really is the last message of the run.
template <typename MakeText>
void reportFailure(EvalState& state, MakeText makeText) {
  if (state.stopConvert || state.messages == nullptr) return;
  if (state.messages->ask(makeText(), kAppTitle, Buttons::OKCancel, Icon::None) == Answer::Cancel) {
    state.stopConvert = true;
  }
}

bool powerFails(double l, double r) {
  return l < 0 && std::floor(r) != r;
}

// ---- the text procedure ----

// Removes enclosing parentheses: while the text begins with "(" and the count of "(" minus ")"
// from there first returns to 0 at the last character. The closing position of every "(" is
// found in one pass, so that a text wrapped in thousands of pairs is not scanned once per pair.
std::string_view stripEnclosing(std::string_view s) {
  if (s.size() < 2 || s.front() != '(') return s;
  std::vector<std::size_t> closing(s.size(), kNone);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(') {
      open.push_back(i);
    } else if (s[i] == ')' && !open.empty()) {
      closing[open.back()] = i;
      open.pop_back();
    }
  }
  std::size_t first = 0;
  std::size_t last = s.size() - 1;
  while (last > first && s[first] == '(' && closing[first] == last) ++first, --last;
  return s.substr(first, last - first + 1);
}

// A position is outside parentheses when the text after it holds as many "(" as ")".
std::size_t findSplitInText(std::string_view s) {
  // The last of the two operators outside parentheses.
  auto lastOutside = [s](char op1, char op2) {
    int after = 0;  // "(" minus ")" after position i
    for (std::size_t i = s.size(); i-- > 0;) {
      const char c = s[i];
      if ((c == op1 || c == op2) && after == 0) return i;
      if (c == '(') ++after;
      if (c == ')') --after;
    }
    return kNone;
  };
  if (const std::size_t at = lastOutside('+', '-'); at != kNone) return at;
  if (const std::size_t at = lastOutside('*', '/'); at != kNone) return at;
  int total = 0;
  for (char c : s) total += c == '(' ? 1 : c == ')' ? -1 : 0;
  int prefix = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    prefix += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c == '^' && total - prefix == 0) return i;
  }
  return kNone;
}

struct TextWalk {
  bool tooDeep = false;
};

double convertText(std::string_view s, double x, double b, EvalState& state, TextWalk& walk, int depth) {
  if (state.stopConvert || walk.tooDeep) return 0;
  const double blank = double(state.blank);
  if (x == blank) return blank;
  x = clampToBase(x, b, state.highBox);
  if (depth > kMaxEquationDepth) {
    walk.tooDeep = true;
    return 0;
  }
  s = stripEnclosing(s);
  const std::size_t at = findSplitInText(s);
  if (at == kNone) {
    if (s == "X" || s == "x") return x;
    if (s == "B" || s == "b") return b;
    return leafNumber(s);
  }
  const std::string_view leftText = s.substr(0, at);
  const std::string_view rightText = s.substr(at + 1);
  const double l = convertText(leftText, x, b, state, walk, depth + 1);
  const double r = convertText(rightText, x, b, state, walk, depth + 1);
  switch (s[at]) {
    case '+':
      return l + r;
    case '-':
      return l - r;
    case '*':
      return l * r;
    case '/':
      if (r == 0) {
        reportFailure(state, [&] { return divisionMessage(rightText, state.convRow); });
        return 0;
      }
      return l / r;
    default:  // '^'
      if (powerFails(l, r)) {
        reportFailure(state, [&] { return powerMessage(l, r, state); });
        return 0;
      }
      return std::pow(l, r);
  }
}

// ---- the tree ----

class TreeBuilder {
public:
  TreeBuilder(const std::string& text, std::vector<EquationNode>& nodes) : s_(text), nodes_(nodes) {
    const std::size_t n = s_.size();
    match_.assign(n, -1);
    std::vector<int32_t> open;
    for (std::size_t i = 0; i < n; ++i) {
      if (s_[i] == '(') {
        open.push_back(int32_t(i));
      } else if (s_[i] == ')' && !open.empty()) {
        match_[std::size_t(open.back())] = int32_t(i);
        open.pop_back();
      }
    }
    suffix_.assign(n + 1, 0);
    for (std::size_t i = n; i-- > 0;)
      suffix_[i] = suffix_[i + 1] + (s_[i] == '(' ? 1 : s_[i] == ')' ? -1 : 0);
  }

  // Same rule as the text procedure over s[a, b), one node per call it would make.
  int32_t build(std::size_t a, std::size_t b, int depth) {
    const int32_t index = int32_t(nodes_.size());
    nodes_.emplace_back();
    if (depth > kMaxEquationDepth) {
      nodes_[std::size_t(index)].kind = EquationNode::TooDeep;
      return index;
    }
    while (b - a > 1 && s_[a] == '(' && match_[a] == int32_t(b - 1)) ++a, --b;
    const std::size_t at = findSplit(a, b);
    if (at == kNone) {
      const std::string_view leaf(s_.data() + a, b - a);
      EquationNode& node = nodes_[std::size_t(index)];
      if (leaf == "X" || leaf == "x") {
        node.kind = EquationNode::VarX;
      } else if (leaf == "B" || leaf == "b") {
        node.kind = EquationNode::VarB;
      } else {
        node.kind = EquationNode::Number;
        node.value = leafNumber(leaf);
      }
      return index;
    }
    const int32_t left = build(a, at, depth + 1);
    const int32_t right = build(at + 1, b, depth + 1);
    EquationNode& node = nodes_[std::size_t(index)];
    node.left = left;
    node.right = right;
    switch (s_[at]) {
      case '+':
        node.kind = EquationNode::Add;
        break;
      case '-':
        node.kind = EquationNode::Sub;
        break;
      case '*':
        node.kind = EquationNode::Mul;
        break;
      case '/':
        node.kind = EquationNode::Div;
        node.textBegin = uint32_t(at + 1);
        node.textLength = uint32_t(b - at - 1);
        break;
      default:
        node.kind = EquationNode::Pow;
        break;
    }
    return index;
  }

private:
  bool outside(std::size_t i, std::size_t b) const { return suffix_[i + 1] == suffix_[b]; }

  std::size_t findSplit(std::size_t a, std::size_t b) const {
    for (std::size_t i = b; i-- > a;) {
      if ((s_[i] == '+' || s_[i] == '-') && outside(i, b)) return i;
    }
    for (std::size_t i = b; i-- > a;) {
      if ((s_[i] == '*' || s_[i] == '/') && outside(i, b)) return i;
    }
    for (std::size_t i = a; i < b; ++i) {
      if (s_[i] == '^' && outside(i, b)) return i;
    }
    return kNone;
  }

  const std::string& s_;
  std::vector<EquationNode>& nodes_;
  std::vector<int32_t> match_;   // "(" at i is closed at match_[i], -1 when never
  std::vector<int32_t> suffix_;  // "(" minus ")" from position i to the end
};

// Flattens the tree into `program`; false when a node is too deep or the stack would not fit.
bool flatten(const EquationProgram& eq, int32_t index, std::vector<PostfixStep>& program, int height,
             int& maxHeight) {
  const EquationNode& node = eq.nodes[std::size_t(index)];
  if (node.kind == EquationNode::TooDeep) return false;
  if (node.left >= 0) {
    if (!flatten(eq, node.left, program, height, maxHeight)) return false;
    if (!flatten(eq, node.right, program, height + 1, maxHeight)) return false;
  } else {
    maxHeight = std::max(maxHeight, height + 1);
    if (maxHeight > kMaxPostfixStack) return false;
  }
  program.push_back({node.kind, node.value});
  return true;
}

// The short way: false as soon as an operation fails, leaving the rest to the tree walk, which
// then shows the message (or stops the trial) exactly where the text procedure would.
bool runProgram(const std::vector<PostfixStep>& program, double x, double b, double& out) {
  double stack[kMaxPostfixStack];
  int top = 0;
  for (const PostfixStep& step : program) {
    switch (step.kind) {
      case EquationNode::Number:
        stack[top++] = step.value;
        continue;
      case EquationNode::VarX:
        stack[top++] = x;
        continue;
      case EquationNode::VarB:
        stack[top++] = b;
        continue;
      default:
        break;
    }
    const double r = stack[--top];
    double& l = stack[top - 1];
    switch (step.kind) {
      case EquationNode::Add:
        l = l + r;
        break;
      case EquationNode::Sub:
        l = l - r;
        break;
      case EquationNode::Mul:
        l = l * r;
        break;
      case EquationNode::Div:
        if (r == 0) return false;
        l = l / r;
        break;
      default:  // Pow
        if (powerFails(l, r)) return false;
        l = std::pow(l, r);
        break;
    }
  }
  out = stack[0];
  return true;
}

// The root's own steps, then the short way when it applies. True when `out` is the value.
bool tryShortWay(const EquationProgram& eq, double x, double b, double blank, bool highBox, double& out) {
  if (eq.postfix.empty() || x == blank) return false;
  x = clampToBase(x, b, highBox);
  if (x == blank) return false;
  return runProgram(eq.postfix, x, b, out);
}

// One evaluation of the tree. Every node repeats the steps the text procedure takes at the start
// of each call: stop, blank reading, clamping.
template <bool kTrial>
struct TreeRun {
  const EquationProgram& eq;
  double blank;
  bool highBox;
  EvalState* state;  // the live run's window state; unused in a trial
  bool tooDeep = false;
  bool needsMessage = false;

  bool stopped() const {
    if constexpr (kTrial) {
      return needsMessage || tooDeep;
    } else {
      return state->stopConvert || tooDeep;
    }
  }

  double run(int32_t index, double x, double b) {
    if (stopped()) return 0;
    if (x == blank) return blank;
    x = clampToBase(x, b, highBox);
    const EquationNode& node = eq.nodes[std::size_t(index)];
    switch (node.kind) {
      case EquationNode::Number:
        return node.value;
      case EquationNode::VarX:
        return x;
      case EquationNode::VarB:
        return b;
      case EquationNode::TooDeep:
        tooDeep = true;
        return 0;
      default:
        break;
    }
    const double l = run(node.left, x, b);
    const double r = run(node.right, x, b);
    switch (node.kind) {
      case EquationNode::Add:
        return l + r;
      case EquationNode::Sub:
        return l - r;
      case EquationNode::Mul:
        return l * r;
      case EquationNode::Div:
        if (r == 0) {
          fail([&] {
            return divisionMessage(std::string_view(eq.text).substr(node.textBegin, node.textLength),
                                   state->convRow);
          });
          return 0;
        }
        return l / r;
      default:  // Pow
        if (powerFails(l, r)) {
          fail([&] { return powerMessage(l, r, *state); });
          return 0;
        }
        return std::pow(l, r);
    }
  }

  template <typename MakeText>
  void fail(MakeText makeText) {
    if constexpr (kTrial) {
      needsMessage = true;
    } else {
      reportFailure(*state, makeText);
    }
  }
};

// Rows evaluated together by evalTrialRows, and the deepest program it takes on that way.
constexpr int kBlockRows = 128;
constexpr int kMaxBlockStack = 8;

int programHeight(const std::vector<PostfixStep>& program) {
  int top = 0;
  int height = 0;
  for (const PostfixStep& step : program) {
    const bool leaf = step.kind == EquationNode::Number || step.kind == EquationNode::VarX ||
                      step.kind == EquationNode::VarB;
    top += leaf ? 1 : -1;
    height = std::max(height, top);
  }
  return height;
}

// The program over rows 0..n-1 at once. failed[i] is set where a step fails; those rows' values
// are meaningless.
void runProgramBlock(const std::vector<PostfixStep>& program, const double* x, const double* b, int n,
                     double (&stack)[kMaxBlockStack][kBlockRows], bool* failed) {
  int top = 0;
  for (const PostfixStep& step : program) {
    switch (step.kind) {
      case EquationNode::Number:
        std::fill_n(stack[top++], n, step.value);
        continue;
      case EquationNode::VarX:
        std::copy_n(x, n, stack[top++]);
        continue;
      case EquationNode::VarB:
        std::copy_n(b, n, stack[top++]);
        continue;
      default:
        break;
    }
    const double* r = stack[--top];
    double* l = stack[top - 1];
    switch (step.kind) {
      case EquationNode::Add:
        for (int i = 0; i < n; ++i) l[i] = l[i] + r[i];
        break;
      case EquationNode::Sub:
        for (int i = 0; i < n; ++i) l[i] = l[i] - r[i];
        break;
      case EquationNode::Mul:
        for (int i = 0; i < n; ++i) l[i] = l[i] * r[i];
        break;
      case EquationNode::Div:
        for (int i = 0; i < n; ++i) {
          failed[i] |= r[i] == 0;
          l[i] = l[i] / r[i];
        }
        break;
      default:  // Pow
        for (int i = 0; i < n; ++i) {
          failed[i] |= powerFails(l[i], r[i]);
          l[i] = std::pow(l[i], r[i]);
        }
        break;
    }
  }
}

}  // namespace

double leafNumber(std::string_view text) {
  std::size_t end = 0;
  bool point = false;
  while (end < text.size()) {
    const char c = text[end];
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      break;
    }
    ++end;
  }
  const std::string_view run = text.substr(0, end);
  if (run.empty() || run == ".") return 0;
  double value = 0;
  const auto result = std::from_chars(run.data(), run.data() + run.size(), value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) {
    // Too many digits before the point overflow; a run of zeros before tiny digits underflows.
    const std::string_view whole = run.substr(0, run.find('.'));
    return whole.find_first_not_of('0') != kNone ? HUGE_VAL : 0.0;
  }
  return result.ec == std::errc() ? value : 0.0;
}

std::string evaluate(const std::string& equation) {
  std::string out;
  out.reserve(equation.size() + 8);
  bool afterNumber = false;
  bool afterOperand = false;  // after a variable letter or ")"
  for (const char c : equation) {
    if (isNumberChar(c)) {
      if (afterOperand) {
        out += '*';
        afterOperand = false;
      }
      afterNumber = true;
      out += c;
    } else if (isVariableChar(c)) {
      if (afterOperand || afterNumber) out += '*';
      afterOperand = true;
      afterNumber = false;
      out += c;
    } else if (c == '(') {
      if (afterOperand || afterNumber) out += '*';
      afterOperand = afterNumber = false;
      out += c;
    } else if (c == ')') {
      // Whatever precedes a ")" that closes no operand ("+" in "(B+)") is dropped; a ")" at the
      // very start has nothing before it and stays as it is.
      if (!afterOperand && !afterNumber && !out.empty()) out.pop_back();
      afterNumber = false;
      afterOperand = true;
      out += c;
    } else if (isOperatorChar(c)) {
      afterOperand = afterNumber = false;
      out += c;
    }
    // Blanks, other letters, commas: dropped.
  }
  return out;
}

double convert(const std::string& equation, double source, double base, EvalState& state) {
  TextWalk walk;
  const double value = convertText(equation, source, base, state, walk, 0);
  return walk.tooDeep ? double(state.blank) : value;
}

CompiledEquation::CompiledEquation(const std::string& equation) {
  program_.text = equation;
  TreeBuilder builder(program_.text, program_.nodes);
  program_.root = builder.build(0, program_.text.size(), 0);
  int height = 0;
  if (!flatten(program_, program_.root, program_.postfix, 0, height)) program_.postfix.clear();
}

double CompiledEquation::eval(double source, double base, EvalState& state) const {
  double shortValue;
  if (!state.stopConvert &&
      tryShortWay(program_, source, base, double(state.blank), state.highBox, shortValue)) {
    return shortValue;
  }
  TreeRun<false> run{program_, double(state.blank), state.highBox, &state};
  const double value = run.run(program_.root, source, base);
  return run.tooDeep ? double(state.blank) : value;
}

TrialResult evalTrial(const EquationProgram& eq, double source, double base, int32_t blank, bool highBox,
                      double& out) {
  TreeRun<true> run{eq, double(blank), highBox, nullptr};
  const double value = run.run(eq.root, source, base);
  if (run.needsMessage) return TrialResult::NeedsMessage;
  out = run.tooDeep ? double(blank) : value;
  return TrialResult::Value;
}

int32_t evalTrialRows(const EquationProgram& eq, const double* x, const double* b, int32_t begin, int32_t end,
                      int32_t blank, bool highBox, double* out) {
  const double blankValue = double(blank);
  if (eq.postfix.empty() || programHeight(eq.postfix) > kMaxBlockStack) {
    for (int32_t r = begin; r < end; ++r) {
      if (b[r] == blankValue) continue;
      if (evalTrial(eq, x[r], b[r], blank, highBox, out[r]) == TrialResult::NeedsMessage) return r;
    }
    return -1;
  }
  double clamped[kBlockRows];
  bool failed[kBlockRows];
  double stack[kMaxBlockStack][kBlockRows];
  for (int32_t first = begin; first < end; first += kBlockRows) {
    const int n = int(std::min<int32_t>(kBlockRows, end - first));
    for (int i = 0; i < n; ++i) {
      clamped[i] = clampToBase(x[first + i], b[first + i], highBox);
      failed[i] = false;
    }
    runProgramBlock(eq.postfix, clamped, b + first, n, stack, failed);
    for (int i = 0; i < n; ++i) {
      const int32_t r = first + i;
      if (b[r] == blankValue) continue;
      if (x[r] == blankValue) {
        out[r] = blankValue;
      } else if (failed[i] || clamped[i] == blankValue) {
        // The walk decides: a message, or the value the repeated per-step checks give.
        if (evalTrial(eq, x[r], b[r], blank, highBox, out[r]) == TrialResult::NeedsMessage) return r;
      } else {
        out[r] = stack[0][i];
      }
    }
  }
  return -1;
}

}  // namespace xylo
