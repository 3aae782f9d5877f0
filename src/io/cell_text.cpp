#include "io/cell_text.h"

#include <charconv>

namespace xylo {

static bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::optional<double> cellNumber(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end && isSpaceOrTab(*p)) ++p;
  while (end != p && isSpaceOrTab(end[-1])) --end;
  if (p == end) return std::nullopt;
  const bool plus = *p == '+';
  if (plus) ++p;
  // Only digits or a point may start the number: from_chars would also take "inf" and "nan".
  const char* first = (!plus && p != end && *p == '-') ? p + 1 : p;
  if (first == end || !((*first >= '0' && *first <= '9') || *first == '.')) return std::nullopt;
  double v = 0;
  const auto res = std::from_chars(p, end, v);
  if (res.ptr != end) return std::nullopt;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is not a number we can keep.
    const std::string_view s(p, std::size_t(end - p));
    const auto e = s.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-') return *p == '-' ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (res.ec != std::errc()) return std::nullopt;
  return v;
}

std::vector<std::string> splitLabels(std::string_view line, char delim, std::size_t limit) {
  std::vector<std::string> labels;
  const bool blankDelim = isBlankDelimiter(delim);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t d = line.find(delim, pos);
    if (d == std::string_view::npos) {
      labels.emplace_back(line.substr(pos));
      break;
    }
    if (!(blankDelim && d == pos)) labels.emplace_back(line.substr(pos, d - pos));
    pos = d + 1;
    if (pos >= line.size() || labels.size() > limit) break;
  }
  return labels;
}

}  // namespace xylo
