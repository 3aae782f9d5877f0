#include "io/row_parser.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "io/cell_text.h"

namespace xylo {
namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The general path for one cell starting at p: up to the next delimiter, any number form.
double slowCell(const char* p, const char* end, char delim, double bv, const char** next) {
  const void* d = std::memchr(p, delim, std::size_t(end - p));
  const char* stop = d ? static_cast<const char*>(d) : end;
  *next = stop;
  const auto v = cellNumber(std::string_view(p, std::size_t(stop - p)));
  return v ? *v : bv;
}

// One cell from p; *next is left at the delimiter after it or at `end`.
inline double cell(const char* p, const char* end, char delim, double bv, const char** next) {
  const char* q = p;
  const bool negative = q != end && *q == '-';
  if (negative) ++q;
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  while (q != end && unsigned(*q - '0') < 10) mantissa = mantissa * 10 + uint64_t(*q++ - '0'), ++digits;
  if (q != end && *q == '.') {
    ++q;
    while (q != end && unsigned(*q - '0') < 10)
      mantissa = mantissa * 10 + uint64_t(*q++ - '0'), ++digits, ++fraction;
  }
  if ((q == end || *q == delim) && digits > 0 && digits <= 15) {
    // Both numbers are held exactly, so the one rounding of the division is the correct one.
    *next = q;
    const double v = double(mantissa) / kPow10[fraction];
    return negative ? -v : v;
  }
  return slowCell(p, end, delim, bv, next);
}

}  // namespace

int parseRow(std::string_view line, char delim, int columns, double bv, double* const* col, int32_t row) {
  if (line.empty()) return 0;
  const bool blankDelim = isBlankDelimiter(delim);
  const char* p = line.data();
  const char* const end = p + line.size();
  int c = 0;
  while (c < columns) {
    if (blankDelim) {
      while (p != end && *p == delim) ++p;  // runs of blanks separate like one
    }
    const char* next = end;
    col[c++][row] = p == end ? bv : cell(p, end, delim, bv, &next);
    if (next == end) break;
    p = next + 1;
  }
  return c;
}

const char* findLineEnd(const char* p, const char* end) {
#ifdef __SSE2__
  // Sixteen bytes at a time: the first CR or LF among them is the lowest bit of the mask.
  const __m128i lfs = _mm_set1_epi8('\n'), crs = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hit = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lfs), _mm_cmpeq_epi8(bytes, crs)));
    if (hit != 0) return p + std::countr_zero(unsigned(hit));
    p += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: a byte equal to CR or LF turns into a zero byte of x ^ pattern.
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t lf = w ^ (ones * '\n'), cr = w ^ (ones * '\r');
      const uint64_t hit = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p != end && *p != '\n' && *p != '\r') ++p;
  return p;
}

}  // namespace xylo
