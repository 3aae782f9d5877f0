/*
 * Checks the number helpers by tables of input and expected output: rounding, its range check,
 * writing a number in a locale, and two ways of reading one back. The locale reader takes the
 * whole text or returns nothing, so its results are tested as optionals. The leading-number reader
 * takes the longest numeric start and reports a found flag and a length, with 0 as the value when
 * nothing was found.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/numbers.h"

namespace xylo {
namespace {

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The sign of a zero result is
// not checked, because -0.0 and 0.0 compare equal.
TEST(Rounding, HalvesGoToEven) {
  struct Case {
    double in;
    double out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {1.4999, 1}, {1.5001, 2}, {0.5, 0}, {-0.5, -0}};
  for (auto c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
  // Values beyond the target type stop at its limit instead of wrapping round.
  EXPECT_EQ(roundToInt16(1e9), INT16_MAX);
  EXPECT_EQ(roundToInt32(-1e12), INT32_MIN);
  // The blank number's range check: 2147483647.4 rounds into the range, 2147483647.5 rounds to even out of
  // it.
  EXPECT_TRUE(roundsIntoInt32(2147483647.4));
  EXPECT_FALSE(roundsIntoInt32(2147483647.5));
  // The lower edge is not the mirror of the upper one: -2147483648 is even, so the tie at
  // -2147483648.5 rounds back into the range.
  EXPECT_TRUE(roundsIntoInt32(-2147483648.5));
  EXPECT_FALSE(roundsIntoInt32(-2147483649.0));
}

TEST(LocaleNumbers, FourDecimalsWithGrouping) {
  const auto en = NumberLocale::english();
  const auto de = NumberLocale::german();
  EXPECT_EQ(formatFixed4(0.45123, en), "0.4512");
  EXPECT_EQ(formatFixed4(12000.5, en), "12,000.5000");
  EXPECT_EQ(formatFixed4(1850, de), "1.850,0000");
  EXPECT_EQ(formatFixed4(-1.25, en), "-1.2500");
  EXPECT_EQ(formatFixed4(-0.00001, en), "0.0000");  // no negative zero
  EXPECT_EQ(formatFixed4(1234567.0, en), "1,234,567.0000");
  EXPECT_EQ(formatInteger(99999, en), "99,999");
  EXPECT_EQ(formatInteger(-9999, de), "-9.999");
  EXPECT_EQ(formatInteger(999, en), "999");
}

// The values need at most four decimals, so formatting loses nothing, and the reader has to accept
// the grouping marks the writer puts in, as in 1.850,0000.
TEST(LocaleNumbers, ReadBackWhatWasWritten) {
  for (const auto& loc : {NumberLocale::english(), NumberLocale::german(), NumberLocale::c()}) {
    for (double v : {1850.0, -12000.5, 0.4512, 0.0}) {
      auto back = parseLocaleNumber(formatFixed4(v, loc), loc);
      ASSERT_TRUE(back.has_value()) << formatFixed4(v, loc);
      EXPECT_DOUBLE_EQ(*back, v);
    }
  }
  const auto en = NumberLocale::english();
  EXPECT_FALSE(parseLocaleNumber("-", en));
  EXPECT_FALSE(parseLocaleNumber("", en));
  EXPECT_FALSE(parseLocaleNumber("1.2.3", en));
  EXPECT_FALSE(parseLocaleNumber("Max", en));
  EXPECT_EQ(*parseLocaleNumber(" 2.5 ", en), 2.5);
}

// The exponent counts only when a digit follows it, so "1e" reads as 1 with length 1. A comma ends
// the number, and the two blanks before 2.5 bring that length to 5.
TEST(LeadingNumber, DialogRule) {
  struct Case {
    const char* text;
    double value;
    bool found;
    std::size_t length;  // characters the number takes, leading blanks included
  } cases[] = {{"11", 11, true, 2},     {"  2.5abc", 2.5, true, 5}, {"-3", -3, true, 2},
               {"1e3x", 1000, true, 3}, {"1e", 1, true, 1},         {"abc", 0, false, 0},
               {"", 0, false, 0},       {".5", 0.5, true, 2},       {"1,5", 1, true, 1},
               {"+4", 4, true, 2},      {"\t7 ", 7, true, 2},       {"-.", 0, false, 0},
               {"2E-1e", 0.2, true, 4}};
  for (auto c : cases) {
    bool found = false;
    EXPECT_EQ(leadingNumber(c.text, &found), c.value) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(leadingNumberLength(c.text), c.length) << c.text;
  }
}

// Beyond the range of a double: below the smallest reads as 0, above the largest as infinity,
// whatever the case of the exponent letter or the sign of the exponent.
TEST(LeadingNumber, OutOfRangeReadsAsZeroOrInfinity) {
  const double inf = std::numeric_limits<double>::infinity();
  // A 1 with 400 zeros is 1e400, and even with e-5 it is still 1e395, above the largest double.
  const std::string manyDigits = "1" + std::string(400, '0');
  struct Case {
    std::string text;
    double value;
  } const cases[] = {{"1e-400", 0},
                     {"1E-400", 0},
                     {"-1e-400", 0},
                     {"0.001e-330", 0},
                     {"1e400", inf},
                     {"-1E400", -inf},
                     {manyDigits + "e-5", inf},
                     {manyDigits, inf},
                     {"1e-99999999999999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace xylo
