#pragma once
// A text of everything a read puts into the series data, to show that a refused file left a data
// set exactly as it was.

#include <sstream>
#include <string>

#include "core/series.h"

namespace xylo::testing {

// Everything a read puts into the series data: shape, label facts, file name and every cell.
inline std::string dataFingerprint(const Series& data) {
  std::ostringstream s;
  s << data.columns << '|' << data.lines << '|' << data.blank << '|' << data.labelsInFile << '|'
    << data.labelsAreText << '|' << data.fileName << '|' << data.lullFlags.size() << '|';
  for (const auto& l : data.labels) s << l << ';';
  s << '|';
  if (data.hasData()) {
    for (int p = 1; p <= 3; ++p)
      for (int c = 0; c < data.columns; ++c)
        for (int32_t r = 0; r < data.lines; ++r) s << data.at(p, c, r) << ',';
  }
  return s.str();
}

}  // namespace xylo::testing
