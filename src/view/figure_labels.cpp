/*
 * Builds axis wording from a column's label and unit and from a clock basis. For a value axis the
 * quantity is chosen first, then the unit goes through the exponent printer, except for voltage
 * and temperature readings, whose unit stays as the file wrote it. The time axis wraps the clock
 * text in a fixed phrase.
 */
#include "view/figure_labels.h"

#include <cctype>

namespace xylo {

namespace {

// Takes only '-' or a digit: any other character would index outside the table. Returns a string
// because each raised sign is several bytes in UTF-8.
const char* superscript(char c) {
  static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  return c == '-' ? "⁻" : digits[c - '0'];
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string printedUnit(const std::string& unit) {
  std::string out;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const char c = unit[i];
    // An exponent follows a letter straight away: "m-2", "s-1", "m2".
    if (i > 0 && isLetter(unit[i - 1]) &&
        (std::isdigit(static_cast<unsigned char>(c)) ||
         (c == '-' && i + 1 < unit.size() && std::isdigit(static_cast<unsigned char>(unit[i + 1]))))) {
      std::size_t j = i;
      out += superscript(unit[j++]);
      while (j < unit.size() && std::isdigit(static_cast<unsigned char>(unit[j])))
        out += superscript(unit[j++]);
      // Stops on the last character consumed, since the loop's ++i steps past it: in "m-2" the run
      // covers 1 and 2, so i becomes 2.
      i = j - 1;
      continue;
    }
    out += c;
  }
  return out;
}

std::string valueAxisLabel(const Series& data, int col, int plane) {
  if (col < 0) return {};
  const std::size_t c = std::size_t(col);
  const std::string label =
      c < data.labels.size() && !data.labels[c].empty() ? data.labels[c] : "Column " + std::to_string(c + 1);
  // Decided before the file's unit is read, because that unit describes the readings and not the
  // converted output. Parameter columns fall through and keep their own label in either plane.
  if (plane == kConverted && !data.isParameterColumn(col))
    return "Sap flux density (" + printedUnit(unitLabelOf(data, col)) + ")";
  const std::string unit = c < data.units.size() ? data.units[c] : std::string();
  if (unit.empty()) return label;
  if (!data.isParameterColumn(col)) {
    // Lower case serves the comparison only; the label prints `unit` unchanged.
    const std::string u = lower(unit);
    if (u == "mv" || u == "v" || u == "uv" || u == "µv") return "dV (" + unit + ")";
    if (u == "°c" || u == "deg c" || u == "degc" || u == "c" || u == "k") return "dT (" + unit + ")";
  }
  return label + " (" + printedUnit(unit) + ")";
}

std::string clockBasisText(const ClockBasis& basis) {
  // Solar time wins over a shift, which then goes unmentioned.
  if (basis.solarTime) return "local solar time";
  if (basis.shiftMinutes == 0) return "file's clock";
  return "file's clock " + std::string(basis.shiftMinutes > 0 ? "+ " : "- ") +
         std::to_string(basis.shiftMinutes > 0 ? basis.shiftMinutes : -basis.shiftMinutes) + " min";
}

std::string timeAxisLabel(const ClockBasis& basis) {
  return "Date and time (" + clockBasisText(basis) + ")";
}

}  // namespace xylo
