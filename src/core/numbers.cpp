/*
 * Converts between doubles or integers and text, and rounds with halves to even. The formatters
 * build the digits with a dot or none and put in the locale's separators and sign afterwards. The
 * parsers go the other way, reducing the input to the plain form that std::from_chars reads. The
 * leading-number functions work in two steps, first measuring how much text belongs to the number
 * and then converting just that part. The functions share no state.
 */
#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace xylo {

double roundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  const double f = std::floor(x);
  // The difference from the floor lies between 0 and 1 for negative numbers too: -2.5 has floor -3
  // and difference 0.5, and as -3 is odd the result is -2.
  const double diff = x - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Clamps before the cast, because converting a double outside the target's range to an integer is
// undefined. Infinities pass through the rounding unchanged and end at the limits, while NaN must
// be caught first since it fails both comparisons.
template <typename T>
static T roundTo(double x) {
  if (std::isnan(x)) return 0;
  const double r = roundHalfEven(x);
  if (r <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(r);
}

int32_t roundToInt32(double x) {
  return roundTo<int32_t>(x);
}
int16_t roundToInt16(double x) {
  return roundTo<int16_t>(x);
}

// Rounding comes before the comparison, so 2147483647.4 is accepted and 2147483647.5 is not. NaN
// fails both comparisons and gives false.
bool roundsIntoInt32(double x) {
  const double r = roundHalfEven(x);
  return r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max());
}

static std::string groupDigits(const std::string& digits, const NumberLocale& loc) {
  if (!loc.groupDigits || loc.groupSeparator.empty() || digits.size() <= 3) return digits;
  std::string out;
  const std::size_t lead = digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // With 7 digits the lead is 1 and separators go before indexes 1 and 4. The test i >= lead is
    // needed because the unsigned difference wraps: for 5 digits, index 1 minus lead 2 gives a
    // huge value that is also divisible by 3.
    if (i != 0 && (i - lead) % 3 == 0 && i >= lead) out += loc.groupSeparator;
    out += digits[i];
  }
  return out;
}

std::string formatFixed4(double v, const NumberLocale& loc) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? loc.negativeSign + "Infinity" : "Infinity";
  // The largest double has 309 digits before the point, so the fixed form with four decimals fits.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 4);
  std::string text(buf, res.ptr);
  const auto dot = text.find('.');
  std::string intPart = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? "0000" : text.substr(dot + 1);
  // The sign is decided from the rounded text, so -0.00001 gives 0.0000 without a minus.
  const bool negative = std::signbit(v) && text.find_first_not_of("0.") != std::string::npos;
  return (negative ? loc.negativeSign : "") + groupDigits(intPart, loc) + loc.decimalPoint + frac;
}

std::string formatInteger(int64_t v, const NumberLocale& loc) {
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude has no
  // signed counterpart.
  const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  return (v < 0 ? loc.negativeSign : "") + groupDigits(std::to_string(mag), loc);
}

std::string formatPlain(double v, const NumberLocale& loc) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? loc.negativeSign + "Infinity" : "Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string text(buf, res.ptr);
  std::string out;
  for (char ch : text) {
    // Only a minus at the very start becomes the locale's sign; one in an exponent, as in 1e-07,
    // stays as it is.
    if (ch == '.')
      out += loc.decimalPoint;
    else if (ch == '-' && out.empty())
      out += loc.negativeSign;
    else
      out += ch;
  }
  return out;
}

static bool isBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::optional<double> parsePlainNumber(std::string_view s) {
  // std::from_chars does not accept a leading plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The finite check is needed because std::from_chars also reads words such as "inf" and "nan".
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> parseLocaleNumber(std::string_view text, const NumberLocale& loc) {
  while (!text.empty() && isBlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankChar(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s;
  bool negative = false;
  std::size_t i = 0;
  // The locale's own sign is tried first, then the ASCII minus, so a typed hyphen works even where
  // the locale uses another character.
  if (!loc.negativeSign.empty() && text.substr(0, loc.negativeSign.size()) == loc.negativeSign) {
    negative = true;
    i = loc.negativeSign.size();
  } else if (text[0] == '-') {
    negative = true;
    i = 1;
  } else if (text[0] == '+') {
    i = 1;
  }
  bool seenDigit = false, seenPoint = false, seenExp = false;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (!loc.decimalPoint.empty() && rest.substr(0, loc.decimalPoint.size()) == loc.decimalPoint &&
        !seenPoint && !seenExp) {
      s += '.';
      seenPoint = true;
      i += loc.decimalPoint.size();
      continue;
    }
    // Separators are dropped wherever they follow a digit of the integer part, without checking
    // group widths. German "1.234,5" becomes "1234.5", while a separator after the decimal point
    // falls through and rejects the text.
    if (!loc.groupSeparator.empty() && rest.substr(0, loc.groupSeparator.size()) == loc.groupSeparator &&
        seenDigit && !seenPoint && !seenExp) {
      i += loc.groupSeparator.size();
      continue;
    }
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      s += c;
      seenDigit = true;
    } else if ((c == 'e' || c == 'E') && seenDigit && !seenExp) {
      // An exponent without digits, as in "1e", is copied here and rejected at the end, because
      // std::from_chars then stops before the "e".
      s += 'e';
      seenExp = true;
      if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
        s += text[i + 1];
        ++i;
      }
    } else {
      return std::nullopt;
    }
    ++i;
  }
  if (!seenDigit) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    v = std::numeric_limits<double>::infinity();
  } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

// Used for both measuring and converting, so that the two agree on where the number starts.
static std::size_t leadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

std::size_t leadingNumberLength(std::string_view text) {
  std::size_t i = leadingBlanks(text);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits on either side of the point are enough: ".5" and "5." count, a lone "." or sign does
  // not.
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is scanned with a second index, and the end moves past it only once a digit was
    // found.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i;
}

// For a number text that does not fit a double: whether it lies below the smallest one (reads as
// 0) rather than above the largest (reads as infinity). Told apart by the decimal place of its
// first significant digit: "1E-400" and "0.001e-330" are small, "1e400" and a 400-digit integer
// with "e-5" are large.
static bool belowSmallestDouble(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int64_t place = 0;  // decimal place of the first significant digit, 1 for the units
  bool significant = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    significant = significant || s[i] != '0';
    if (significant) ++place;
  }
  if (i < s.size() && s[i] == '.') {
    // Each zero after the point lowers the place by one: "0.001" ends at -2.
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9' && !significant; ++i) {
      significant = s[i] != '0';
      if (!significant) --place;
    }
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      // The cap keeps a very long exponent from overflowing while still outweighing the digit
      // count of any realistic text.
      exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), int64_t(1) << 40);
    }
    if (negative) exponent = -exponent;
  }
  // Zero is a sufficient dividing line because the text is already known not to fit a double,
  // which puts the sum far to one side: "1E-400" gives -399, 400 digits with "e-5" give 395.
  return place + exponent < 0;
}

double leadingNumber(std::string_view text, bool* found) {
  if (found) *found = false;
  const std::size_t end = leadingNumberLength(text);
  if (end == 0) return 0;
  const std::size_t start = leadingBlanks(text);
  std::string s(text.substr(start, end - start));
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    v = belowSmallestDouble(s) ? 0 : (s[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
  }
  if (found) *found = true;
  return v;
}

}  // namespace xylo
