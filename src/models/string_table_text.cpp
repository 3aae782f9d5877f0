/*
 * Turns the string table's text into a map and decides what counts as an entry number.
 * parseStringTable cuts the text into lines and hands whatever stands before a line's first blank
 * to captionNumber; a line that fails there is skipped without ending the parse.
 */
#include "models/string_table_text.h"

#include <charconv>

namespace xylo {

std::optional<int> captionNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  // std::from_chars takes a minus but no plus, so the plus is dropped by hand; the second test
  // keeps "+-5" from reading as -5.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::map<int, std::string> parseStringTable(const std::string& text) {
  std::map<int, std::string> table;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    std::string_view line(text.data() + start, stop - start);
    start = stop + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t space = line.find(' ');
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    // A lone quote makes open equal close and is refused; 7 "Say "hi"" keeps its inner quotes.
    if (space == std::string_view::npos || space == 0 || open == std::string_view::npos || open < space ||
        close <= open) {
      continue;
    }
    if (const auto number = captionNumber(line.substr(0, space))) {
      table[*number] = std::string(line.substr(open + 1, close - open - 1));
    }
  }
  return table;
}

}  // namespace xylo
