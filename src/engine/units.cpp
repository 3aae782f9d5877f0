/*
 * Matches typed text against a fixed unit table and, only when no id or label fits, reads it as a
 * positive factor to g m-2 s-1, so a known unit wins over a number.
 */
#include "engine/units.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace xylo {

const std::vector<OutputUnit>& outputUnits() {
  // 1 cm3 of water weighs 1 g; 1 cm-2 is 1e4 m-2; an hour has 3600 s.
  static const std::vector<OutputUnit> units = {
      {"g/m2/s", "g m-2 s-1", 1.0},
      {"cm3/cm2/h", "cm3 cm-2 h-1", 1e4 / 3600},
      {"mL/cm2/min", "mL cm-2 min-1", 1e4 / 60},
      {"m3/m2/s", "m3 m-2 s-1", 1e6},
      {"mm/h", "mm h-1", 1e3 / 3600},
  };
  return units;
}

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<ChosenUnit> unitFromText(const std::string& text) {
  const std::string key = lower(text);
  for (const OutputUnit& u : outputUnits())
    if (key == lower(u.id) || key == lower(u.label))
      return ChosenUnit{u.id, u.label, u.toGramsPerSquareMetreSecond};
  double factor = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes no leading plus, so "+2.5" is parsed from its 2.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, factor);
  // end != last refuses trailing text such as "2.5 g"; isfinite refuses "inf" and "nan", which
  // from_chars accepts.
  if (first == last || ec != std::errc() || end != last || !std::isfinite(factor) || factor <= 0)
    return std::nullopt;
  return ChosenUnit{text, "x " + text + " g m-2 s-1", factor};
}

}  // namespace xylo
