/*
 * Turns the raw bytes of a label into UTF-8 for display. The choice is made once for the whole
 * label: a single malformed sequence makes every byte of it read as one Windows-1252 character and
 * encoded anew.
 */
#include "models/label_text.h"

namespace xylo {
namespace {

// Handles code points up to U+FFFF, enough for its caller, which passes single bytes or entries of
// kHigh. 0xB0 becomes C2 B0, and 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Windows-1252 bytes 0x80..0x9F; the others are the Latin-1 code points of the same number.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool isValidUtf8(const std::string& bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0, least = 0;
    // `least` is the smallest code point that needs this length. It exposes overlong forms the
    // lead byte lets through: E0 80 80 decodes to 0, below 0x800.
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07, least = 0x10000;
    } else {
      return false;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end is refused
    // without indexing past the string.
    if (n - i < std::size_t(length)) return false;
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + std::size_t(k)]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += std::size_t(length);
  }
  return true;
}

std::string labelDisplayText(const std::string& bytes) {
  if (isValidUtf8(bytes) || bytes.find("\xEF\xBF\xBD") != std::string::npos) return bytes;
  std::string out;
  // A starting capacity, not a limit: characters such as the euro sign take three bytes.
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    appendUtf8(out, b >= 0x80 && b < 0xA0 ? char32_t(kHigh[b - 0x80]) : char32_t(b));
  }
  return out;
}

}  // namespace xylo
