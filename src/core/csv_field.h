#pragma once
// One field of a CSV line as the reports and tables write it: as it is, or in double quotes with
// its quotes doubled when it holds a comma, a quote or a line break.

#include <string>

namespace xylo {

inline std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace xylo
