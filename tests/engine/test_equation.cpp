/*
 * Tests the conversion equation language, in which an equation combines a reading X and a baseline
 * B. The same text goes through two evaluators, convert, which works on the text, and
 * CompiledEquation, which parses it into a tree first, and run collects value, stop flag and
 * messages from either in one Outcome. Tables of worked cases and very long equations pin down the
 * expected results, and random texts then require the two evaluators to agree. Separate tests
 * cover the block-wise trial, the length limit and the tidying of typed equations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/equation.h"
#include "engine/equation_tree.h"
#include "support/fakes.h"

namespace xylo {
namespace {

using testing::FakeMessages;

// What a caller can observe of one evaluation, with the message texts in the order they were
// shown.
struct Outcome {
  double value = 0;
  bool stopped = false;
  std::vector<std::string> messages;
};

enum class Evaluator { Text, Tree };

// Takes x before b, while the case tables list b before x, so callers must pass the fields by
// name. The answers are the replies to successive messages, and evaluation carries on when a
// message appears with none queued. Title, buttons and icon are checked here for every message, so
// the tests themselves compare only the texts.
Outcome run(Evaluator which, const std::string& equation, double x, double b, bool highBox,
            std::deque<Answer> answers = {}, NumberLocale locale = NumberLocale::english()) {
  FakeMessages messages;
  messages.answers = std::move(answers);
  EvalState state;
  state.highBox = highBox;
  state.messages = &messages;
  // Ends up in the messages as "Line is 7", which kTail expects.
  state.convRow = 7;
  state.locale = locale;
  Outcome out;
  out.value = which == Evaluator::Text ? convert(equation, x, b, state)
                                       : CompiledEquation(equation).eval(x, b, state);
  out.stopped = state.stopConvert;
  for (const auto& call : messages.calls) {
    EXPECT_EQ(call.title, "Xylotrace");
    EXPECT_EQ(call.buttons, Buttons::OKCancel);
    EXPECT_EQ(call.icon, Icon::None);
    out.messages.push_back(call.text);
  }
  return out;
}

const char* evaluatorName(Evaluator which) {
  return which == Evaluator::Text ? "Text" : "Tree";
}

// An equation as a test name: letters and digits stay, every other character is spelled out.
std::string spelled(const std::string& text) {
  static const std::pair<char, const char*> kWords[] = {
      {'+', "plus"}, {'-', "minus"}, {'*', "times"}, {'/', "over"},  {'^', "pow"},
      {'(', "open"}, {')', "close"}, {'.', "point"}, {' ', "space"}, {',', "comma"}};
  if (text.empty()) return "empty";
  std::string name;
  bool inWord = false;  // letters and digits in a row stay together: "119", "1e3"
  for (const char c : text) {
    // The cast matters because isalnum is undefined for a negative char.
    const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
    // An underscore goes before every piece except the first and except a letter or digit that
    // continues a word: "2*X" becomes "2_times_X" while "2X" stays "2X".
    if (!name.empty() && !(alnum && inWord)) name += '_';
    inWord = alnum;
    if (alnum) {
      name += c;
      continue;
    }
    const auto* word =
        std::find_if(std::begin(kWords), std::end(kWords), [c](const auto& w) { return w.first == c; });
    // A character without a word is given by its code, for example "char61" for '=', so the name
    // keeps to characters GoogleTest accepts.
    name += word != std::end(kWords) ? std::string(word->second)
                                     : "char" + std::to_string(int(static_cast<unsigned char>(c)));
  }
  return name;
}

void PrintTo(Evaluator which, std::ostream* os) {
  *os << evaluatorName(which);
}

// The text of the failing divisor goes between these two parts and is empty when the divisor is
// missing, as in "B/".
const std::string kDivision = "Division by Zero! \r\nThis was caused by ";
const std::string kTail = "\r\nLine is 7\r\nOK to continue, Cancel to stop";

struct EquationCase {
  const char* equation;
  double b;
  double x;
  // True lowers an X above B to B; false raises an X below B to B. With B = 5 and X = 2, "B-X-1"
  // gives 2 when true and 5 - 5 - 1 = -1 when false.
  bool highBox;
  double expected;
  std::string message;  // empty: none expected
};

void PrintTo(const EquationCase& c, std::ostream* os) {
  *os << '"' << c.equation << "\" B=" << c.b << " X=" << c.x << (c.highBox ? " high" : " low");
}

class EquationTable : public ::testing::TestWithParam<std::tuple<EquationCase, Evaluator>> {};

TEST_P(EquationTable, GivesValueAndMessage) {
  const auto& [c, which] = GetParam();
  const Outcome out = run(which, c.equation, c.x, c.b, c.highBox);
  // The tolerance is relative for expected values above 1 and absolute below, so an expected 0
  // still has room for rounding.
  EXPECT_NEAR(out.value, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.equation;
  if (c.message.empty()) {
    EXPECT_TRUE(out.messages.empty()) << c.equation;
  } else {
    ASSERT_EQ(out.messages.size(), 1u) << c.equation;
    EXPECT_EQ(out.messages[0], c.message);
  }
}

// Splitting happens at the operator that binds least, which explains the odd rows. "2*-X" splits
// at the minus into "2*" and "X", giving 2 * 0 - 2 = -2. In "(B+X" the text after the plus
// balances, so it splits there, and "(B" counts as 0 because it does not begin with a number,
// leaving 2. "2^3^2" is 2^9 = 512.
const EquationCase kCases[] = {
    // The default equation's worked values.
    {"119*((B/X)-1)^1.23", 1, 0.5, true, 119, ""},
    {"119*((B/X)-1)^1.23", 1.5, 1, true, 50.7317760601934, ""},
    {"119*((B/X)-1)^1.23", 1.5, 1.5, true, 0, ""},
    {"119*((B/X)-1)^1.23", 1.5, 2, true, 0, ""},  // X clamped down to B
    {"119*((B/X)-1)^1.23", 1.5, 2, false, 0, "Invalid power operation! \r\n-0.25^1.23" + kTail},
    // Grouping and precedence.
    {"B-X-1", 5, 2, true, 2, ""},
    {"B-X-1", 5, 2, false, -1, ""},  // X clamped up to B first
    {"B/X/2", 8, 2, true, 2, ""},
    {"(B-X)/(X)", 3, 1, true, 2, ""},  // outer characters are not one pair
    {"((B))", 3, 1, true, 3, ""},
    {"2^3^2", 1, 1, true, 512, ""},
    {"2+3*4", 1, 1, true, 14, ""},
    {"2*3^2", 1, 1, true, 18, ""},
    // Empty operands count as 0; no unary minus.
    {"-X", 5, 2, true, -2, ""},
    {"2*-X", 5, 2, true, -2, ""},
    {"", 5, 2, true, 0, ""},
    {"B/", 5, 2, true, 0, kDivision + kTail},
    {"B/(X-X)", 5, 2, true, 0, kDivision + "(X-X)" + kTail},
    {"B/0+1", 5, 2, true, 1, kDivision + "0" + kTail},  // the failed quotient is 0, the sum goes on
    // Leaves read their leading number.
    {"2.5.1", 1, 1, true, 2.5, ""},
    {"X2", 1, 1, true, 0, ""},
    {"2X", 1, 3, true, 2, ""},
    {".5*B", 4, 1, true, 2, ""},
    {"x*b", 4, 3, true, 12, ""},
    // Unbalanced text: a position is outside when the text after it balances.
    {"(B+X", 5, 2, true, 2, ""},
    {"B+X)", 5, 2, true, 0, ""},  // no operator balances: one operand, not a number
    // Power: negative base with a whole exponent is fine.
    {"(0-2)^3", 1, 1, true, -8, ""},
    {"(0-2)^0.5", 1, 1, true, 0, "Invalid power operation! \r\n-2^0.5" + kTail},
};

// Several rows share an equation, so the row number comes first: "Tree_04_119_times_open_...".
std::string equationCaseName(const ::testing::TestParamInfo<EquationTable::ParamType>& info) {
  const EquationCase& c = std::get<0>(info.param);
  std::size_t row = 0;
  // Finds the row by comparing all four inputs. The loop has no bound of its own and relies on the
  // parameter being a copy of an entry in kCases. Two rows with the same inputs would get the same
  // name, which GoogleTest rejects.
  while (std::string(kCases[row].equation) != c.equation || kCases[row].b != c.b || kCases[row].x != c.x ||
         kCases[row].highBox != c.highBox) {
    ++row;
  }
  return std::string(evaluatorName(std::get<1>(info.param))) + "_" + (row < 10 ? "0" : "") +
         std::to_string(row) + "_" + spelled(c.equation);
}

INSTANTIATE_TEST_SUITE_P(Cases, EquationTable,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Evaluator::Text, Evaluator::Tree)),
                         equationCaseName);

class BothEvaluators : public ::testing::TestWithParam<Evaluator> {};
INSTANTIATE_TEST_SUITE_P(Evaluators, BothEvaluators, ::testing::Values(Evaluator::Text, Evaluator::Tree),
                         [](const ::testing::TestParamInfo<Evaluator>& info) {
                           return std::string(evaluatorName(info.param));
                         });

TEST_P(BothEvaluators, BlankReadingGivesBlankWhateverTheEquation) {
  for (bool high : {true, false}) {
    // "B/0" would normally raise a message and "7" does not use X at all, yet a blank X decides
    // the result before either matters.
    for (const char* eq : {"119*((B/X)-1)^1.23", "B/0", "", "7"}) {
      const Outcome out = run(GetParam(), eq, 99999, 1.5, high);
      EXPECT_EQ(out.value, 99999) << eq;
      EXPECT_TRUE(out.messages.empty());
    }
  }
}

TEST_P(BothEvaluators, CancelEndsTheRunWithoutFurtherMessages) {
  // The inner quotient fails first; after Cancel the outer one, whose divisor is now 0, stays silent.
  const Outcome out = run(GetParam(), "X/(B/0)+B/0", 2, 5, true, {Answer::Cancel});
  EXPECT_TRUE(out.stopped);
  // Three divisions fail in principle, but only the innermost one is reported. The one after the
  // plus stays silent too.
  EXPECT_EQ(out.messages, std::vector<std::string>{kDivision + "0" + kTail});
  EXPECT_EQ(out.value, 0);
}

TEST_P(BothEvaluators, OkShowsEveryFailureInOrder) {
  // The sum evaluates its left side first, so the division message comes before the power message.
  const Outcome out = run(GetParam(), "B/0+(0-1)^0.5", 2, 5, true, {Answer::OK, Answer::OK});
  EXPECT_FALSE(out.stopped);
  EXPECT_EQ(out.messages, (std::vector<std::string>{kDivision + "0" + kTail,
                                                    "Invalid power operation! \r\n-1^0.5" + kTail}));
}

TEST_P(BothEvaluators, StoppedEvaluationReturnsZeroAtOnce) {
  FakeMessages messages;
  // Built by hand because run has no way to set the stop flag before the evaluation starts.
  EvalState state;
  state.messages = &messages;
  state.stopConvert = true;
  const double v =
      GetParam() == Evaluator::Text ? convert("B/0", 1, 2, state) : CompiledEquation("B/0").eval(1, 2, state);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(messages.calls.empty());
}

TEST_P(BothEvaluators, PowerMessageUsesTheLocaleDecimalSeparator) {
  // X = 2 stays above B = 1.5 with the low box, so the base is 1.5 / 2 - 1 = -0.25. The equation
  // is still written with a point; only the numbers in the message follow the locale.
  const Outcome out = run(GetParam(), "119*((B/X)-1)^1.23", 2, 1.5, false, {}, NumberLocale::german());
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0], "Invalid power operation! \r\n-0,25^1,23" + kTail);
}

TEST_P(BothEvaluators, BlankBaselineUnderAClampedReadingGivesBlankSubexpressions) {
  // X is clamped up to B = blank at the top; every operand below then sees a blank reading.
  const Outcome out = run(GetParam(), "B-X+1", 1, 99999, false);
  EXPECT_EQ(out.value, 2 * 99999.0);  // (B-X) and 1 both read as blank
}

TEST_P(BothEvaluators, DeepTextsNeitherCrashNorHang) {
  const std::string open(100000, '(');
  EXPECT_EQ(run(GetParam(), open, 2, 5, true).value, 0);  // one operand without a number
  const std::string wrapped = std::string(2000, '(') + "X" + std::string(2000, ')');
  EXPECT_EQ(run(GetParam(), wrapped, 2, 5, true).value, 2);
  // Five thousand nested sums around a failing quotient: its message, and the sums go on.
  std::string chain;
  for (int i = 0; i < 5000; ++i) chain += "1+(";
  // The failed quotient counts as 0, so what remains is 5000 times 1.
  chain += "B/0" + std::string(5000, ')');
  const Outcome deep = run(GetParam(), chain, 2, 5, true);
  EXPECT_EQ(deep.value, 5000);
  EXPECT_EQ(deep.messages, std::vector<std::string>{kDivision + "0" + kTail});
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  // times must not be negative, since the conversion to size_t would ask for an enormous
  // reservation. Zero gives an empty string.
  out.reserve(piece.size() * std::size_t(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Equations with more operators, chained or nested, than any bound on the evaluator's depth.
struct LongCase {
  // Becomes part of the test name, so it may hold only letters, digits and underscores.
  const char* label;
  std::string equation;
  double b;
  double x;
  double expected;
};

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.label << " (" << c.equation.size() << " characters)";
}

// The values are chosen so that wrong grouping shows. A thousand "-1" after X = 2 give -998 from
// the left, but grouped from the right the ones cancel in pairs and 2 remains.
const LongCase kLongCases[] = {
    {"Sum1001Terms", "X" + repeated("+1", 1000), 5, 2, 1002},
    {"Sum100000Terms", "X" + repeated("+1", 99999), 5, 2, 100001},
    {"Difference1001TermsGroupsFromTheLeft", "X" + repeated("-1", 1000), 5, 2, -998},
    {"Product2001TermsGroupsFromTheLeft", "X" + repeated("*2/2", 1000), 5, 3, 3},
    // Every operand sees the clamped reading: 1001 times B.
    {"ClampedReadingIn1001Terms", "X" + repeated("+X", 1000), 1.5, 2, 1501.5},
    {"Parentheses1001DeepOnTheLeft", repeated("(", 1001) + "X" + repeated("+1)", 1001), 5, 2, 1003},
    {"Parentheses1001DeepOnTheRight", repeated("1+(", 1001) + "X" + repeated(")", 1001), 5, 2, 1003},
    {"Parentheses3000DeepAroundSingleOperands", repeated("(1+(", 3000) + "X" + repeated("))", 3000), 5, 2,
     3002},
    // "^" groups from the right: 2^(1^(...^(1^0))) is 2, from the left it would be 1.
    {"Power1001TermsGroupsFromTheRight", "X" + repeated("^1", 1000) + "^0", 5, 2, 2},
    {"Power5001Terms", "X" + repeated("^1", 5000), 5, 2, 2},
};

class LongEquations : public ::testing::TestWithParam<std::tuple<LongCase, Evaluator>> {};

TEST_P(LongEquations, EvaluateLikeShortOnes) {
  const auto& [c, which] = GetParam();
  const Outcome out = run(which, c.equation, c.x, c.b, true);
  // Exact comparison is possible because each step in these cases yields a whole number or a
  // multiple of 1.5 that a double holds exactly.
  EXPECT_EQ(out.value, c.expected);
  EXPECT_TRUE(out.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LongEquations,
                         ::testing::Combine(::testing::ValuesIn(kLongCases),
                                            ::testing::Values(Evaluator::Text, Evaluator::Tree)),
                         [](const ::testing::TestParamInfo<LongEquations::ParamType>& info) {
                           return std::string(evaluatorName(std::get<1>(info.param))) + "_" +
                                  std::get<0>(info.param).label;
                         });

// A hundred thousand terms of each operator: the parsed tree does not scan the text once per
// operator (which would take minutes here) and keeps every value exact.
TEST(CompiledEquation, HundredThousandTermsOfEachOperator) {
  const struct {
    std::string equation;
    double expected;
  } cases[] = {
      {"X" + repeated("*1", 99999), 2},
      {"X" + repeated("/1", 99999), 2},
      {"X" + repeated("-1", 99999), 2 - 99999.0},
      {"X" + repeated("^1", 99999), 2},
      {repeated("(", 50000) + "X" + repeated("*1)", 50000) + repeated("+1", 50000), 50002},
  };
  for (const auto& c : cases) {
    // The default state has to leave X = 2 below B = 5 unchanged, or the expected values would be
    // built on 5. No message receiver is set, as none of these equations can fail.
    EvalState state;
    // Only the first 12 characters are printed, because a failure would otherwise dump several
    // hundred thousand.
    EXPECT_EQ(CompiledEquation(c.equation).eval(2, 5, state), c.expected) << c.equation.substr(0, 12);
  }
}

TEST(EquationRefusal, OnlyTextsLongerThanTheLimit) {
  EXPECT_EQ(equationRefusal(""), "");
  // One X and 499999 pairs make 999999 characters. The text is accepted although it has far more
  // operators than an ordinary equation: length alone decides.
  EXPECT_EQ(equationRefusal("X" + repeated("+1", int(kMaxEquationLength - 1) / 2)), "");
  // The limit itself is still allowed; one character more is refused.
  EXPECT_EQ(equationRefusal(std::string(kMaxEquationLength, '1')), "");
  EXPECT_EQ(equationRefusal(std::string(kMaxEquationLength + 1, '1')),
            "The equation has 1000001 characters; the longest that can be evaluated has 1000000.");
}

TEST(CompiledEquation, DeeplyWrappedOperandParsesOnce) {
  // The 50000 pairs of parentheses add no operator, so the result is simply B.
  const std::string wrapped = std::string(50000, '(') + "B" + std::string(50000, ')');
  EvalState state;
  EXPECT_EQ(CompiledEquation(wrapped).eval(2, 5, state), 5);
}

TEST(CompiledEquation, KeepsItsText) {
  EXPECT_EQ(CompiledEquation("B*2").text(), "B*2");
}

// Random texts over the language's characters: the tree agrees with the text procedure in value
// (bit for bit, or both NaN), in the messages and in their order, and in the stop flag.
TEST(CompiledEquation, AgreesWithTheTextProcedureOnGeneratedInputs) {
  // The fixed seed and plain remainders give the same texts on every platform; the standard
  // distributions may differ between libraries.
  std::mt19937 rng(20240611);
  const std::string alphabet = "XBxb0123456789..+-*/^^(()) ";
  // Includes the blank value 99999, numbers near the overflow and underflow ends, NaN and
  // infinity, to reach the paths that ordinary readings do not.
  const double values[] = {0, 1, 2, 0.5, -1, -2.5, 99999, 1e308, -1e-300, 3, 1.5, NAN, INFINITY};
  for (int i = 0; i < 20000; ++i) {
    std::string eq;
    const int length = int(rng() % 24);
    for (int k = 0; k < length; ++k) eq += alphabet[rng() % alphabet.size()];
    const double x = values[rng() % std::size(values)];
    const double b = values[rng() % std::size(values)];
    const bool high = rng() % 2;
    std::deque<Answer> answers;
    // Each message is cancelled with a chance of about one in three. run takes the queue by value,
    // so both evaluators get the same replies.
    for (int k = 0; k < 4; ++k) answers.push_back(rng() % 3 == 0 ? Answer::Cancel : Answer::OK);
    const Outcome text = run(Evaluator::Text, eq, x, b, high, answers);
    const Outcome tree = run(Evaluator::Tree, eq, x, b, high, answers);
    // Comparing bits tells 0 from -0, which == would not. NaN is handled separately because its
    // bits may differ between two equally valid results.
    const bool same = std::bit_cast<uint64_t>(text.value) == std::bit_cast<uint64_t>(tree.value) ||
                      (std::isnan(text.value) && std::isnan(tree.value));
    ASSERT_TRUE(same) << eq << " X=" << x << " B=" << b;
    ASSERT_EQ(text.messages, tree.messages) << eq;
    ASSERT_EQ(text.stopped, tree.stopped) << eq;
  }
}

// The recalculation's trial over blocks of rows against the row-by-row trial.
TEST(CompiledEquation, TrialOverBlocksMatchesRowByRow) {
  std::mt19937 rng(99);
  const std::string alphabet = "XB0123456789.+-*/^()";
  const double values[] = {0, 1, 2, 0.5, -1, -2.5, 99999, 1.5, 0.75, NAN};
  const int32_t rows = 300;
  std::vector<double> x(rows), b(rows);
  for (int i = 0; i < 3000; ++i) {
    // The first round starts from the worked equation and still gets up to 15 random characters
    // appended; the later rounds are random throughout.
    std::string eq = i == 0 ? std::string("119*((B/X)-1)^1.23") : "";
    const int length = int(rng() % 16);
    for (int k = 0; k < length; ++k) eq += alphabet[rng() % alphabet.size()];
    for (int32_t r = 0; r < rows; ++r) {
      x[r] = values[rng() % std::size(values)];
      b[r] = values[rng() % std::size(values)];
    }
    const bool high = rng() % 2;
    const CompiledEquation compiled(eq);
    // The marker -7 shows which rows were written. Rows that are skipped or lie after the stop
    // must keep it in both results.
    std::vector<double> blockOut(rows, -7.0), rowOut(rows, -7.0);
    // Returns the first row whose evaluation would need a message, or -1 when the whole range went
    // through.
    const int32_t blockStop =
        evalTrialRows(compiled.program(), x.data(), b.data(), 0, rows, 99999, high, blockOut.data());
    int32_t rowStop = -1;
    for (int32_t r = 0; r < rows && rowStop < 0; ++r) {
      // A row with a blank baseline is not evaluated and cannot stop the trial.
      if (b[r] == 99999) continue;
      // The loop condition ends the trial at this row, so later rows stay unwritten, just as the
      // block version must leave them.
      if (evalTrial(compiled.program(), x[r], b[r], 99999, high, rowOut[r]) == TrialResult::NeedsMessage)
        rowStop = r;
    }
    ASSERT_EQ(blockStop, rowStop) << eq;
    for (int32_t r = 0; r < rows; ++r) {
      const bool same = std::bit_cast<uint64_t>(blockOut[r]) == std::bit_cast<uint64_t>(rowOut[r]) ||
                        (std::isnan(blockOut[r]) && std::isnan(rowOut[r]));
      ASSERT_TRUE(same) << eq << " row " << r;
    }
  }
}

struct NormaliseCase {
  const char* typed;
  const char* stored;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) {
  *os << '"' << c.typed << '"';
}

class Normaliser : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(Normaliser, TidiesTheTypedEquation) {
  // Despite its name, evaluate computes no number: it returns the equation as tidied text.
  EXPECT_EQ(evaluate(GetParam().typed), GetParam().stored);
}

// A missing "*" is inserted between neighbouring operands, an operator before a closing
// parenthesis is dropped, and foreign characters disappear, so "1e3" closes up to "13". A text
// that is already tidy comes back unchanged, and an unmatched parenthesis is kept, as in ")B".
INSTANTIATE_TEST_SUITE_P(Cases, Normaliser,
                         ::testing::Values(NormaliseCase{"119 ((B/X)-1)^1.23", "119*((B/X)-1)^1.23"},
                                           NormaliseCase{"119*((B/X)-1)^1.23", "119*((B/X)-1)^1.23"},
                                           NormaliseCase{"2X", "2*X"}, NormaliseCase{"XB", "X*B"},
                                           NormaliseCase{"(B)2", "(B)*2"}, NormaliseCase{"(B+)", "(B)"},
                                           NormaliseCase{"1e3", "13"}, NormaliseCase{"X(B)", "X*(B)"},
                                           NormaliseCase{"2(B)", "2*(B)"}, NormaliseCase{"", ""},
                                           NormaliseCase{")B", ")*B"}, NormaliseCase{"b, x", "b*x"}),
                         [](const ::testing::TestParamInfo<NormaliseCase>& info) {
                           // The typed text serves as the name, so every row needs a different
                           // one. The empty text is named "empty".
                           return spelled(info.param.typed);
                         });

}  // namespace
}  // namespace xylo
