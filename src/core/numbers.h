#pragma once
// Number conversions shared by every layer: rounding with halves to even, the user's locale forms
// (four-decimal readouts, grouped integers, parsing what the user typed) and the leading-number
// rule of the dialogs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xylo {

// The user's number conventions. The desktop fills it from the system locale; tests use fixed ones.
struct NumberLocale {
  std::string decimalPoint = ".";
  std::string groupSeparator = ",";
  std::string negativeSign = "-";
  bool groupDigits = true;  // thousands are grouped in formatted numbers

  static NumberLocale c() { return NumberLocale{".", "", "-", false}; }
  static NumberLocale english() { return NumberLocale{".", ",", "-", true}; }
  static NumberLocale german() { return NumberLocale{",", ".", "-", true}; }
};

// What a conversion stores for a result: the result itself, or `blank` (missing) when it is not
// finite (an overflow, 0 to a negative power). The chart shows such a row as missing, and a saved
// file opens with it as missing.
inline double storedResult(double v, double blank) {
  return std::isfinite(v) ? v : blank;
}

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double x);
// As above, limited to the range of the target type (NaN gives 0).
int32_t roundToInt32(double x);
int16_t roundToInt16(double x);
// x rounded with halves to even lies in the 32-bit range (so roundToInt32 does not clamp it).
bool roundsIntoInt32(double x);

// Exactly four decimals in the locale's form, e.g. 1,234.5000, -1.2500, 0.4512.
std::string formatFixed4(double v, const NumberLocale& loc);
// A whole number with the locale's grouping and negative sign, e.g. 99,999.
std::string formatInteger(int64_t v, const NumberLocale& loc);
// Shortest decimal text with at most 15 significant digits, the locale's decimal separator and
// no grouping, e.g. 152, 13.5, -0.25.
std::string formatPlain(double v, const NumberLocale& loc);

// The whole text as a finite decimal number of a command line or a settings field: "+" or "-",
// digits, "." as decimal point, an optional exponent, nothing around it. Empty otherwise.
std::optional<double> parsePlainNumber(std::string_view text);

// The whole text (blanks around it allowed) read as a number in the locale's form, digit grouping
// accepted. Empty when the text is not a number.
std::optional<double> parseLocaleNumber(std::string_view text, const NumberLocale& loc);

// The leading-number rule of the dialogs: leading blanks skipped, then the longest leading part
// that forms a decimal number (optional sign, digits, "." as decimal point, optional exponent).
// Text without a leading number reads as 0; `found` tells whether there was one.
double leadingNumber(std::string_view text, bool* found = nullptr);
// How much of `text` that leading number takes, leading blanks included; 0 when there is none.
// "  2.5abc" -> 5, "1e3x" -> 3, "1e" -> 1 (an exponent without digits is not part of it), "abc" -> 0.
std::size_t leadingNumberLength(std::string_view text);

}  // namespace xylo
