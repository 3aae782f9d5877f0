/*
 * Splits the text of hand-written tables into lines and fields and converts their numbers both
 * ways. The line reader skips what does not count and passes the rest to the field splitter.
 * Number parsing expects the trimmed fields that this yields.
 */
#include "io/reports/table_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace xylo {

bool nextTableLine(std::istream& in, int& number, TableLine& line) {
  for (std::string text; std::getline(in, text);) {
    // Counted before the skip, so messages give the line as an editor shows it.
    ++number;
    const std::string t = trimmedField(text);
    if (t.empty() || t[0] == '#') continue;
    line.fields = tableFields(t);
    line.joined.clear();
    for (const std::string& field : line.fields) {
      if (!line.joined.empty()) line.joined += ',';
      line.joined += loweredField(field);
    }
    return true;
  }
  return false;
}

std::string trimmedField(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string loweredField(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> tableFields(const std::string& line) {
  // Starts with one field, and each comma outside quotes adds one, so a comma at the end gives an
  // empty last field: oak2,,850, has four.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A doubled quote must be tested before a closing one. The text "a,""b""",2 gives the fields
    // a,"b" and 2.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      out.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  for (std::string& f : out) f = trimmedField(f);
  return out;
}

bool readTableNumber(const std::string& text, double& value, double empty, double low, bool strict) {
  if (text.empty()) {
    value = empty;
    return true;
  }
  // The whole text must be used up, so 12cm is refused, as are inf and nan, which from_chars
  // accepts. A refused number may still have overwritten value.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
         (strict ? value > low : value >= low);
}

std::string shortestNumber(double v) {
  if (std::isnan(v)) return "";
  char text[32];
  for (int digits = 6; digits <= 17; ++digits) {
    // Seventeen digits bring back any finite double, so the loop ends with an exact text: 0.1
    // stops at six, 0.1 + 0.2 needs all seventeen.
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

}  // namespace xylo
