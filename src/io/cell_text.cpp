#include "io/cell_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace xylo {

static bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

// The largest double written with fifteen significant digits, as our files hold it: it rounds up
// to 1.79769313486232E+308, just past what a double holds.
static constexpr std::string_view kLargestDigits = "179769313486232";

// A well-formed number text that does not fit a double. Below the smallest one it is zero (with
// its sign). Above the largest, up to the fifteen-digit text of the largest, it is the largest
// (with its sign), so that a saved file opens with the values that were saved; beyond that it is
// not a number we can keep.
static std::optional<double> beyondDoubles(std::string_view s) {
  const bool negative = s[0] == '-';
  std::size_t i = negative ? 1 : 0;
  std::string digits;  // the significant digits
  int64_t place = 0;   // decimal place of the first significant digit, 1 for the units
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (digits.empty() && s[i] == '0') continue;
    digits += s[i];
    ++place;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      if (digits.empty() && s[i] == '0') {
        --place;
        continue;
      }
      digits += s[i];
    }
  }
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool negativeExponent = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      exponent = std::min<int64_t>(exponent * 10 + (s[i] - '0'), int64_t(1) << 40);
    if (negativeExponent) exponent = -exponent;
  }
  const double sign = negative ? -1.0 : 1.0;
  // The value lies in [10^(magnitude-1), 10^magnitude).
  const int64_t magnitude = place + exponent;
  if (digits.empty() || magnitude < 0) return sign * 0.0;
  if (magnitude != 309) return std::nullopt;
  const std::size_t rest = std::min(digits.size(), kLargestDigits.size());
  const int order = digits.compare(0, rest, kLargestDigits, 0, rest);
  const bool within =
      order < 0 || (order == 0 && digits.find_first_not_of('0', kLargestDigits.size()) == std::string::npos);
  if (!within) return std::nullopt;
  return sign * std::numeric_limits<double>::max();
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
  if (res.ec == std::errc::result_out_of_range)
    return beyondDoubles(std::string_view(p, std::size_t(end - p)));
  if (res.ec != std::errc()) return std::nullopt;
  return v;
}

namespace {

// A label in double quotes at `pos` (quotes inside doubled), as labelField writes one that holds
// the delimiter: its text, and the place after its closing quote. None without a closing quote
// followed by the delimiter or the end of the line.
std::optional<std::pair<std::string, std::size_t>> quotedLabel(std::string_view line, std::size_t pos,
                                                               char delim) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = pos + 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      text += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      text += '"';
      ++i;
    } else if (i + 1 == line.size() || line[i + 1] == delim) {
      return std::pair{std::move(text), i + 1};
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string labelField(const std::string& label, char delim) {
  if (label.find(delim) == std::string::npos && (label.empty() || label.front() != '"')) return label;
  std::string quoted = "\"";
  for (char c : label) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> splitLabels(std::string_view line, char delim, std::size_t limit) {
  std::vector<std::string> labels;
  const bool blankDelim = isBlankDelimiter(delim);
  std::size_t pos = 0;
  for (;;) {
    if (auto quoted = quotedLabel(line, pos, delim)) {
      labels.push_back(std::move(quoted->first));
      pos = quoted->second;
      if (pos >= line.size()) break;
      pos += 1;  // the delimiter after the closing quote
      if (pos >= line.size() || labels.size() > limit) break;
      continue;
    }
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
