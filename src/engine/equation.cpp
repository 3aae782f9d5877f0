#include "engine/equation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

#include "core/series.h"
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

// One pending call of the text procedure. The calls nest as deep as the equation does, so they
// are kept on a list of their own rather than on the machine stack, where a text of a hundred
// thousand chained or nested operators would overflow it.
struct TextCall {
  std::string_view s;  // the operand's text, enclosing parentheses removed
  double x;            // the reading as this call received it
  double l = 0;        // the left operand's value, once known
  std::size_t at = kNone;
  int stage = 0;  // 0 not started, 1 left operand pending, 2 right operand pending
};

double convertText(std::string_view text, double source, double b, EvalState& state) {
  const double blank = double(state.blank);
  std::vector<TextCall> calls;
  calls.push_back({text, source});
  double result = 0;  // the value of the call that returned last
  while (!calls.empty()) {
    TextCall& call = calls.back();
    if (call.stage == 0) {
      if (state.stopConvert) {
        result = 0;
      } else if (call.x == blank) {
        result = blank;
      } else {
        call.x = clampToBase(call.x, b, state.highBox);
        call.s = stripEnclosing(call.s);
        call.at = findSplitInText(call.s);
        if (call.at != kNone) {
          call.stage = 1;
          calls.push_back({call.s.substr(0, call.at), call.x});
          continue;
        }
        const std::string_view s = call.s;
        result = s == "X" || s == "x" ? call.x : s == "B" || s == "b" ? b : leafNumber(s);
      }
      calls.pop_back();
      continue;
    }
    if (call.stage == 1) {
      call.l = result;
      call.stage = 2;
      const TextCall right{call.s.substr(call.at + 1), call.x};
      calls.push_back(right);
      continue;
    }
    const double l = call.l;
    const double r = result;
    const std::string_view rightText = call.s.substr(call.at + 1);
    switch (call.s[call.at]) {
      case '+':
        result = l + r;
        break;
      case '-':
        result = l - r;
        break;
      case '*':
        result = l * r;
        break;
      case '/':
        if (r == 0) {
          reportFailure(state, [&] { return divisionMessage(rightText, state.convRow); });
          result = 0;
        } else {
          result = l / r;
        }
        break;
      default:  // '^'
        if (powerFails(l, r)) {
          reportFailure(state, [&] { return powerMessage(l, r, state); });
          result = 0;
        } else {
          result = std::pow(l, r);
        }
        break;
    }
    calls.pop_back();
  }
  return result;
}

// ---- the tree ----

// The operators of one precedence level, each keyed by the count of "(" minus ")" in the whole
// text after it. An operator is outside the parentheses of a range [a, b) exactly when its key
// equals that count after b, so the operator a split takes is found by a binary search rather
// than a scan of the range: a long chain parses in n log n, not n squared.
class OperatorLevel {
public:
  void add(int32_t key, std::size_t position) { keys_.push_back(pack(key, position)); }
  void sort() { std::sort(keys_.begin(), keys_.end()); }

  // The last operator with `key` in [a, b).
  std::size_t last(int32_t key, std::size_t a, std::size_t b) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), pack(key, b));
    if (it == keys_.begin() || *--it < pack(key, a)) return kNone;
    return position(*it);
  }

  // The first operator with `key` in [a, b).
  std::size_t first(int32_t key, std::size_t a, std::size_t b) const {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), pack(key, a));
    if (it == keys_.end() || *it >= pack(key, b)) return kNone;
    return position(*it);
  }

private:
  static int64_t pack(int32_t key, std::size_t position) {
    return int64_t(key) * (int64_t(1) << 32) + int64_t(position);
  }
  static std::size_t position(int64_t packed) { return std::size_t(packed & 0xffffffff); }

  std::vector<int64_t> keys_;
};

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
    for (std::size_t i = 0; i < n; ++i) {
      const char c = s_[i];
      if (c == '+' || c == '-') additive_.add(suffix_[i + 1], i);
      if (c == '*' || c == '/') multiplicative_.add(suffix_[i + 1], i);
      if (c == '^') power_.add(suffix_[i + 1], i);
    }
    additive_.sort();
    multiplicative_.sort();
    power_.sort();
  }

  // Same rule as the text procedure, one node per call it would make, numbered in the order of
  // those calls. Returns the root; `depth` receives the edges down to the deepest node.
  int32_t build(int32_t& depth) {
    struct Pending {
      int32_t parent;  // -1 for the root
      bool right;
      int32_t depth;
      std::size_t a, b;  // the range s[a, b)
    };
    std::vector<Pending> pending{{-1, false, 0, 0, s_.size()}};
    depth = 0;
    while (!pending.empty()) {
      const Pending p = pending.back();
      pending.pop_back();
      const int32_t index = int32_t(nodes_.size());
      nodes_.emplace_back();
      if (p.parent >= 0) {
        EquationNode& parent = nodes_[std::size_t(p.parent)];
        (p.right ? parent.right : parent.left) = index;
      }
      depth = std::max(depth, p.depth);
      std::size_t a = p.a;
      std::size_t b = p.b;
      while (b - a > 1 && s_[a] == '(' && match_[a] == int32_t(b - 1)) ++a, --b;
      const std::size_t at = findSplit(a, b);
      EquationNode& node = nodes_[std::size_t(index)];
      if (at == kNone) {
        const std::string_view leaf(s_.data() + a, b - a);
        if (leaf == "X" || leaf == "x") {
          node.kind = EquationNode::VarX;
        } else if (leaf == "B" || leaf == "b") {
          node.kind = EquationNode::VarB;
        } else {
          node.kind = EquationNode::Number;
          node.value = leafNumber(leaf);
        }
        continue;
      }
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
      // The left operand is taken first, so it goes on top.
      pending.push_back({index, true, p.depth + 1, at + 1, b});
      pending.push_back({index, false, p.depth + 1, a, at});
    }
    return 0;
  }

private:
  std::size_t findSplit(std::size_t a, std::size_t b) const {
    const int32_t key = suffix_[b];
    if (const std::size_t at = additive_.last(key, a, b); at != kNone) return at;
    if (const std::size_t at = multiplicative_.last(key, a, b); at != kNone) return at;
    return power_.first(key, a, b);
  }

  const std::string& s_;
  std::vector<EquationNode>& nodes_;
  std::vector<int32_t> match_;   // "(" at i is closed at match_[i], -1 when never
  std::vector<int32_t> suffix_;  // "(" minus ")" from position i to the end
  OperatorLevel additive_;
  OperatorLevel multiplicative_;
  OperatorLevel power_;
};

bool isLeaf(EquationNode::Kind kind) {
  return kind == EquationNode::Number || kind == EquationNode::VarX || kind == EquationNode::VarB;
}

// The most values the program holds at once.
int programHeight(const std::vector<PostfixStep>& program) {
  int top = 0;
  int height = 0;
  for (const PostfixStep& step : program) {
    top += isLeaf(step.kind) ? 1 : -1;
    height = std::max(height, top);
  }
  return height;
}

// The tree in evaluation order; empty when the stack of the short way would not hold it.
std::vector<PostfixStep> flatten(const EquationProgram& eq) {
  std::vector<PostfixStep> program;
  std::vector<std::pair<int32_t, bool>> todo{{eq.root, false}};  // node, operands already queued
  while (!todo.empty()) {
    const auto [index, queued] = todo.back();
    todo.pop_back();
    const EquationNode& node = eq.nodes[std::size_t(index)];
    if (isLeaf(node.kind) || queued) {
      program.push_back({node.kind, node.value});
      continue;
    }
    todo.push_back({index, true});
    todo.push_back({node.right, false});
    todo.push_back({node.left, false});
  }
  if (programHeight(program) > kMaxPostfixStack) program.clear();
  return program;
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

// One pending node of a tree walk, as the text procedure's call for it.
struct TreeCall {
  int32_t index;
  int32_t stage;  // 0 not started, 1 left operand pending, 2 right operand pending
  double x;
  double l;
};

// Walks of trees this shallow keep their calls in a fixed array; deeper ones on the heap.
constexpr int32_t kShallowTree = 64;

// One evaluation of the tree. Every node repeats the steps the text procedure takes at the start
// of each call: stop, blank reading, clamping.
template <bool kTrial>
struct TreeRun {
  const EquationProgram& eq;
  double blank;
  bool highBox;
  EvalState* state;  // the live run's window state; unused in a trial
  bool needsMessage = false;

  bool stopped() const {
    if constexpr (kTrial) {
      return needsMessage;
    } else {
      return state->stopConvert;
    }
  }

  double run(double source, double b) {
    TreeCall shallow[kShallowTree];
    TreeCall* calls = shallow;
    if (eq.depth >= kShallowTree) {
      // Kept per thread between evaluations: the trial runs of the recalculation share one tree.
      thread_local std::vector<TreeCall> deep;
      if (deep.size() <= std::size_t(eq.depth)) deep.resize(std::size_t(eq.depth) + 1);
      calls = deep.data();
    }
    int32_t top = 0;
    calls[0] = {eq.root, 0, source, 0};
    double result = 0;  // the value of the node that finished last
    while (top >= 0) {
      TreeCall& call = calls[top];
      const EquationNode& node = eq.nodes[std::size_t(call.index)];
      if (call.stage == 0) {
        if (stopped()) {
          result = 0;
        } else if (call.x == blank) {
          result = blank;
        } else {
          call.x = clampToBase(call.x, b, highBox);
          switch (node.kind) {
            case EquationNode::Number:
              result = node.value;
              break;
            case EquationNode::VarX:
              result = call.x;
              break;
            case EquationNode::VarB:
              result = b;
              break;
            default:
              call.stage = 1;
              calls[top + 1] = {node.left, 0, call.x, 0};
              ++top;
              continue;
          }
        }
        --top;
        continue;
      }
      if (call.stage == 1) {
        call.l = result;
        call.stage = 2;
        calls[top + 1] = {node.right, 0, call.x, 0};
        ++top;
        continue;
      }
      result = apply(node, call.l, result);
      --top;
    }
    return result;
  }

  double apply(const EquationNode& node, double l, double r) {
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

std::string equationRefusal(const std::string& equation) {
  if (equation.size() <= kMaxEquationLength) return {};
  return "The equation has " + std::to_string(equation.size()) +
         " characters; the longest that can be evaluated has " + std::to_string(kMaxEquationLength) + ".";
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
  return convertText(equation, source, base, state);
}

CompiledEquation::CompiledEquation(const std::string& equation) {
  program_.text = equation;
  TreeBuilder builder(program_.text, program_.nodes);
  program_.root = builder.build(program_.depth);
  program_.postfix = flatten(program_);
}

double CompiledEquation::eval(double source, double base, EvalState& state) const {
  double shortValue;
  if (!state.stopConvert &&
      tryShortWay(program_, source, base, double(state.blank), state.highBox, shortValue)) {
    return shortValue;
  }
  TreeRun<false> run{program_, double(state.blank), state.highBox, &state};
  return run.run(source, base);
}

TrialResult evalTrial(const EquationProgram& eq, double source, double base, int32_t blank, bool highBox,
                      double& out) {
  TreeRun<true> run{eq, double(blank), highBox, nullptr};
  const double value = run.run(source, base);
  if (run.needsMessage) return TrialResult::NeedsMessage;
  out = value;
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
