#pragma once
// Splitting the lines of the tables built into the program (calibration database, sapwood
// allometry). Each table trims its fields its own way, so the trimming is the caller's.

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace xylo {

inline std::string lowerText(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The fields of `line` between the `delimiter`s, each as `trim` gives it back.
template <typename Trim>
std::vector<std::string> splitTrimmed(std::string_view line, char delimiter, Trim trim) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = line.find(delimiter, at);
    fields.push_back(
        trim(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return fields;
}

}  // namespace xylo
