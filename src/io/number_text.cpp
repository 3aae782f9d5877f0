#include "io/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace xylo {
namespace {

char* copy(char* out, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}

}  // namespace

char* numberText(double v, char* out) {
  if (std::isnan(v)) return copy(out, "NaN");
  if (std::isinf(v)) return copy(out, v < 0 ? "-Infinity" : "Infinity");
  if (v == 0) {  // also -0
    *out = '0';
    return out + 1;
  }
  if (v < 0) {
    *out++ = '-';
    v = -v;
  }
  // Whole numbers below 1E15 are exact: plain digits.
  if (v < 1e15 && v == std::floor(v)) return std::to_chars(out, out + 20, static_cast<long long>(v)).ptr;

  // Fifteen significant digits, rounded: d.dddddddddddddde[+-]x
  char sci[40];
  const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14);
  const char* e = static_cast<const char*>(std::memchr(sci, 'e', std::size_t(res.ptr - sci)));
  int exponent = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, res.ptr, exponent);
  char digits[15];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci + 2, 14);
  int count = 15;
  while (count > 1 && digits[count - 1] == '0') --count;

  if (exponent < -4 || exponent >= 15) {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, std::size_t(count - 1));
      out += count - 1;
    }
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    const int mag = exponent < 0 ? -exponent : exponent;
    if (mag < 10) *out++ = '0';
    return std::to_chars(out, out + 4, mag).ptr;
  }
  if (exponent < 0) {
    *out++ = '.';
    for (int i = -1; i > exponent; --i) *out++ = '0';
    std::memcpy(out, digits, std::size_t(count));
    return out + count;
  }
  const int whole = exponent + 1;  // digits before the point
  for (int i = 0; i < whole; ++i) *out++ = i < count ? digits[i] : '0';
  if (count > whole) {
    *out++ = '.';
    std::memcpy(out, digits + whole, std::size_t(count - whole));
    out += count - whole;
  }
  return out;
}

std::string numberText(double v) {
  char buf[kNumberTextMax];
  return std::string(buf, numberText(v, buf));
}

}  // namespace xylo
