#include "io/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace xylo {
namespace {

char* copy(char* out, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}

constexpr uint64_t kPow10u[] = {1ull,
                                1'0ull,
                                1'00ull,
                                1'000ull,
                                1'0000ull,
                                1'00000ull,
                                1'000000ull,
                                1'0000000ull,
                                1'00000000ull,
                                1'000000000ull,
                                1'0000000000ull,
                                1'00000000000ull,
                                1'000000000000ull,
                                1'0000000000000ull,
                                1'00000000000000ull,
                                1'000000000000000ull,
                                1'0000000000000000ull,
                                1'00000000000000000ull,
                                1'000000000000000000ull};

// The fifteen significant digits of v > 0 rounded exactly (halves to even, as printf rounds),
// as an integer in [1e14, 1e15) with v ~ digits * 10^(exponent - 14). Works with the exact
// product of v's 53-bit mantissa and a power of ten in 128 bits, so it covers the plain range
// 1E-05 .. 1E15; returns false outside it (the caller takes the general path).
#if defined(__SIZEOF_INT128__)
__extension__ using uint128 = unsigned __int128;
#endif

bool fifteenDigits(double v, uint64_t& digits, int& exponent) {
#if defined(__SIZEOF_INT128__)
  const auto bits = std::bit_cast<uint64_t>(v);
  const int biased = int((bits >> 52) & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return false;  // subnormal, infinite or NaN
  const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
  const int shift = 1075 - biased;  // v = mantissa / 2^shift
  if (shift <= 0 || shift > 120) return false;
  // Decimal exponent estimate, floor(log2(v) * log10(2)); the exact product corrects it below.
  int e = ((biased - 1023) * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = 14 - e;
    if (k < 0 || k > 18) return false;
    const uint128 product = static_cast<uint128>(mantissa) * kPow10u[k];
    uint64_t q = uint64_t(product >> shift);
    if (q < kPow10u[14]) {
      --e;
      continue;
    }
    if (q >= kPow10u[15]) {
      ++e;
      continue;
    }
    const uint128 rest = product & ((static_cast<uint128>(1) << shift) - 1);
    const uint128 half = static_cast<uint128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    if (q == kPow10u[15]) {
      q = kPow10u[14];
      ++e;
    }
    digits = q;
    exponent = e;
    return true;
  }
#else
  (void)v, (void)digits, (void)exponent;
#endif
  return false;
}

// The eight decimal digits of x < 10^8 as text, the first digit in the lowest byte: the
// divisions of all digits side by side in the lanes of one word.
uint64_t eightDigits(uint32_t x) {
  uint64_t v = (x / 10000) | (uint64_t(x % 10000) << 32);                 // two 4-digit lanes
  const uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007Full;  // lane / 100
  v = hundreds | ((v - hundreds * 100) << 16);                            // four 2-digit lanes
  const uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000Full;        // lane / 10
  v = tens | ((v - tens * 10) << 8);                                      // eight digits
  v += 0x3030303030303030ull;
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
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
  if (v < 1e15 && v == double(int64_t(v))) return std::to_chars(out, out + 20, static_cast<long long>(v)).ptr;

  // A leading '0', the fifteen digits, then '0's: the plain forms below are laid out with copies
  // of a fixed 16 bytes.
  char padded[40];
  char* const digits = padded + 1;
  int exponent = 0;
  int count = 15;  // significant digits, trailing zeros dropped
  uint64_t fifteen = 0;
  std::memset(padded + 16, '0', sizeof padded - 16);
  if (fifteenDigits(v, fifteen, exponent)) {
    const uint64_t high = eightDigits(uint32_t(fifteen / 100000000)),
                   low = eightDigits(uint32_t(fifteen % 100000000));
    std::memcpy(padded, &high, 8);
    std::memcpy(padded + 8, &low, 8);
    if constexpr (std::endian::native == std::endian::little) {
      // Trailing zeros: the '0' bytes at the top of the words (the first digit is never 0).
      constexpr uint64_t zeros = 0x3030303030303030ull;
      const uint64_t lowDiff = low ^ zeros;
      const int trailing =
          lowDiff ? std::countl_zero(lowDiff) >> 3 : 8 + (std::countl_zero(high ^ zeros) >> 3);
      count = 15 - trailing;
    } else {
      while (count > 1 && digits[count - 1] == '0') --count;
    }
  } else {
    // Fifteen significant digits, rounded: d.dddddddddddddde[+-]x
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 14);
    const char* e = static_cast<const char*>(std::memchr(sci, 'e', std::size_t(res.ptr - sci)));
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, res.ptr, exponent);
    digits[0] = sci[0];
    std::memcpy(digits + 1, sci + 2, 14);
    while (count > 1 && digits[count - 1] == '0') --count;
  }

  // The plain forms are laid out with copies of a fixed 16 bytes; what lies past the returned end
  // is scratch. Room used at `out`: at most 31 bytes, 32 with the sign.
  if (exponent >= 0 && exponent < 15) {
    const int whole = exponent + 1;  // digits before the point; the digits past count are '0'
    std::memcpy(out, digits, 16);
    if (count <= whole) return out + whole;
    out[whole] = '.';                                  // whole <= 14 here
    std::memcpy(out + whole + 1, digits + whole, 16);  // the fraction, one place on
    return out + count + 1;
  }
  if (exponent < 0 && exponent >= -4) {
    std::memcpy(out, ".0000000", 8);
    std::memcpy(out - exponent, digits, 16);  // after the point and -exponent - 1 zeros
    return out - exponent + count;
  }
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

std::string numberText(double v) {
  char buf[kNumberTextMax];
  return std::string(buf, numberText(v, buf));
}

}  // namespace xylo
