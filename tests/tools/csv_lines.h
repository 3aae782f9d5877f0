#pragma once
// The lines of a file's text and the fields of a CSV line, for the batch tests that read back
// what the converter wrote (no quoted fields in these files).

#include <sstream>
#include <string>
#include <vector>

namespace xylo::testing {

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) out.push_back(f);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

}  // namespace xylo::testing
