#pragma once
// What a save writes: the planes, the header line and dots for missing values.

#include <string>

namespace xylo {

struct SaveContents {
  bool in = false, base = false, out = true, header = true, dots = true;
};

// The contents word of the header: "unconverted-baseline-converted", "baseline", "converted", ...
std::string contentsWord(const SaveContents&);

}  // namespace xylo
