#pragma once
// The output units of the equation and their factors to g m-2 s-1 (what 119 K^1.231 gives).

#include <optional>
#include <string>
#include <vector>

namespace xylo {

struct OutputUnit {
  const char* id;     // as typed on the command line and kept in the settings: "cm3/cm2/h"
  const char* label;  // as written in file headers: "cm3 cm-2 h-1"
  double toGramsPerSquareMetreSecond;
};

// g m-2 s-1 first (the default), then cm3 cm-2 h-1, mL cm-2 min-1, m3 m-2 s-1, mm h-1.
const std::vector<OutputUnit>& outputUnits();

// The unit chosen by its id or label (any case), or "other" as a positive factor to g m-2 s-1
// ("2.5"); the label of such a unit is "x 2.5 g m-2 s-1". None when the text is neither.
struct ChosenUnit {
  std::string id;
  std::string label;
  double factor = 1;
};
std::optional<ChosenUnit> unitFromText(const std::string& text);

}  // namespace xylo
