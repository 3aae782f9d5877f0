/*
 * Sorts table columns into kinds by their label and then their unit, and uses the kinds to guess
 * roles, choose the columns of two panes and mark columns not to convert. Texts are first reduced
 * to a plain lower-case form; the label rules then run in a fixed order in which the first match
 * wins, and the unit decides only when no label rule matched. Roles, panes and marks all rest on
 * columnKindOf, so a changed rule or a changed order shows in all three.
 */
#include "models/column_kinds.h"

#include <cctype>
#include <initializer_list>
#include <string_view>

#include "models/label_dialog.h"

namespace xylo {

namespace {

// Text put in is not scanned again. `from` must not be empty, as an empty match would never move
// `at` forward.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, from.size()) == from) {
      out += to;
      at += from.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

// Lower case, with the typographic forms of units spelled plainly ("W m⁻²" reads "wm-2",
// "°C" and "Deg C" read "degc", "µmol" reads "umol") and without spaces, "^", "_" and ".".
std::string plain(std::string text) {
  // These are whole UTF-8 sequences and have to be replaced before the loop below, which works
  // byte by byte.
  const std::pair<std::string_view, std::string_view> forms[] = {
      {"\xE2\x81\xBB", "-"},  // superscript minus
      {"\xC2\xB2", "2"},      // superscript two
      {"\xC2\xB9", "1"},      // superscript one
      {"\xC2\xB5", "u"},      // micro sign
      {"\xCE\xBC", "u"},      // Greek mu
      {"\xC2\xB0", "deg"},    // degree sign
      {"\xC2\xBA", "deg"},    // ordinal sign, often typed for a degree
  };
  for (const auto& [from, to] : forms) text = replaceAll(text, from, to);
  std::string out;
  for (char c : text) {
    // isspace and tolower are undefined for negative values, which a plain char can hold for bytes
    // above 127.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isspace(u) || c == '^' || c == '_' || c == '.' || c == '*') continue;
    out += char(std::tolower(u));
  }
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool anyStart(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes)
    if (startsWith(text, p)) return true;
  return false;
}

bool anyOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (text == w) return true;
  return false;
}

// The label without a trailing "(unit)", and that unit.
std::pair<std::string, std::string> splitUnit(const std::string& label) {
  const std::size_t open = label.rfind('(');
  // Only a parenthesis closed at the very end counts as a unit: "Rg (W m-2)" gives "Rg" and "W
  // m-2", while "dT (1) left" stays whole.
  if (open == std::string::npos || label.empty() || label.back() != ')') return {label, {}};
  std::string name = label.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return {name, label.substr(open + 1, label.size() - open - 2)};
}

// Expects a unit that went through plain(), since the forms below are lower case and without
// spaces or dots.
ColumnKind kindOfUnit(const std::string& u) {
  if (u.empty()) return ColumnKind::Unknown;
  if (u == "mv" || u == "uv") return ColumnKind::Probe;
  if (anyOf(u, {"ts", "rn", "doy", "hhmm", "s", "sec", "min", "h", "yyyy"})) return ColumnKind::Time;
  if (u == "kpa" || u == "hpa" || u == "mbar") return ColumnKind::Vpd;  // the label may say pressure
  // Compared by their start so that a time part may follow, as in "umolm-2s-1". The short units
  // below are compared whole, since a start of "c" or "v" would catch far too much.
  if (anyStart(u, {"wm-2", "w/m2", "wm2", "w/(m2)", "umolm-2", "umol/m2", "umol/(m2", "mjm-2", "mj/m2",
                   "kw/m2", "kwm-2"}))
    return ColumnKind::Radiation;
  if (anyOf(u, {"degc", "c", "degreec", "degreesc", "celsius", "degrees", "deg"}))
    return ColumnKind::Temperature;
  if (u == "%" || u == "%rh" || u == "percent") return ColumnKind::Humidity;
  if (anyOf(u, {"mm", "m/s", "ms-1", "v", "volts", "volt", "m3/m3", "m3m-3", "deg/n"}))
    return ColumnKind::OtherMet;
  return ColumnKind::Unknown;
}

}  // namespace

ColumnKind columnKindOf(const std::string& label, const std::string& unit) {
  // The unit is split off first so that the label rules see the name alone. A unit given
  // separately wins over the one in the label.
  auto [name, carried] = splitUnit(label);
  const std::string l = plain(name);
  const std::string u = plain(unit.empty() ? carried : unit);
  // Probes first: a dT may well be given in degrees.
  if (anyStart(l, {"dt", "dv", "deltat", "probe", "sapflow", "sap", "tdp", "granier"}) &&
      !contains(l, "dtime"))
    return ColumnKind::Probe;
  // The short words are matched whole: "ts" as a start would take "tsoil" away from the
  // temperature rule below.
  if (anyOf(l, {"year",   "yr",   "doy",      "day",    "jday",  "julian",   "julianday", "date",
                "time",   "hour", "hhmm",     "minute", "min",   "second",   "sec",       "timestamp",
                "record", "rec",  "datetime", "ts",     "month", "dayofyear"}) ||
      anyStart(l, {"timestamp", "datetime", "date", "record"}))
    return ColumnKind::Time;
  if (contains(l, "vpd") || contains(l, "deficit")) return ColumnKind::Vpd;
  // Must stay ahead of the radiation rule, whose start "sw" would also match "swc".
  if (anyStart(l, {"swc", "vwc", "soilwater", "soilmoist"})) return ColumnKind::OtherMet;
  if (anyStart(l, {"par", "ppfd", "rg", "rad", "solar", "swin", "swdown", "sw", "rs", "rn", "netrad",
                   "global", "sun", "sr"}) ||
      contains(l, "radiation"))
    return ColumnKind::Radiation;
  if (anyStart(l, {"rh", "relhum"}) || contains(l, "humid")) return ColumnKind::Humidity;
  // "ta", "t" and "tc" are matched whole because as starts they would claim unrelated labels;
  // "ta-" lets numbered ones such as "Ta-2" through.
  if (contains(l, "temp") || anyStart(l, {"airt", "tair", "tsoil", "tstem"}) || anyOf(l, {"ta", "t", "tc"}) ||
      startsWith(l, "ta-"))
    return ColumnKind::Temperature;
  if (anyStart(l,
               {"rain", "precip", "ppt", "wind", "ws", "wd", "press", "baro", "bp", "patm", "batt", "snow"}))
    return ColumnKind::OtherMet;
  const ColumnKind byUnit = kindOfUnit(u);
  // A pressure in kPa is no VPD; a label that says nothing leaves a kPa column for VPD.
  if (byUnit == ColumnKind::Vpd && (contains(l, "press") || startsWith(l, "p"))) return ColumnKind::OtherMet;
  // A percentage is a humidity only when nothing says otherwise; it is never a probe.
  return byUnit;
}

ColumnKind columnKindOf(const Series& data, int col) {
  if (col < 0 || col >= data.columns) return ColumnKind::Unknown;
  // The time columns an import found; the window's default Date and Time columns say nothing.
  if (data.timesFromImport && data.timeColumns.holds(col)) return ColumnKind::Time;
  const std::size_t c = std::size_t(col);
  // `units` may be shorter than the table; the empty unit then lets one in the label's parentheses
  // count.
  const std::string unit = c < data.units.size() ? data.units[c] : std::string();
  return columnKindOf(columnLabel(data, c), unit);
}

RoleGuess guessRoles(const Series& data) {
  RoleGuess g;
  int otherTemperature = -1;
  for (int c = 0; c < data.columns; ++c) {
    switch (columnKindOf(data, c)) {
      case ColumnKind::Vpd:
        if (g.vpd < 0) g.vpd = c;
        break;
      case ColumnKind::Radiation:
        if (g.radiation < 0) g.radiation = c;
        break;
      case ColumnKind::Humidity:
        if (g.humidity < 0) g.humidity = c;
        break;
      case ColumnKind::Temperature: {
        // The kind does not tell air from other temperatures, so the name is read again for words
        // such as stem, soil or panel.
        const std::string l = plain(splitUnit(columnLabel(data, std::size_t(c))).first);
        const bool notAir = anyStart(l, {"stem", "tstem", "soil", "tsoil", "leaf", "panel", "ptemp", "log",
                                         "wood", "water", "ref", "probe"}) ||
                            contains(l, "stem") || contains(l, "soil") || contains(l, "panel");
        if (!notAir && g.temperature < 0) g.temperature = c;
        if (notAir && otherTemperature < 0) otherTemperature = c;
        break;
      }
      default:
        break;
    }
  }
  // A table whose only temperature is "Tsoil" proposes that one; as soon as an air temperature
  // exists, wherever it stands, it is preferred.
  if (g.temperature < 0) g.temperature = otherTemperature;
  return g;
}

std::pair<int, int> openedPaneColumns(const Series& data) {
  int upper = 0;
  // A column of unknown kind is accepted as a probe here, so an unlabelled column can be chosen
  // ahead of a later one labelled "dT_1". Without a match the upper pane stays at index 0.
  for (int c = 0; c < data.columns; ++c) {
    if (!data.isParameterColumn(c) && !tellsNoProbe(columnKindOf(data, c))) {
      upper = c;
      break;
    }
  }
  const RoleGuess roles = guessRoles(data);
  // VPD comes before radiation, and index 0 is the last resort, so both panes can end up on the
  // same column.
  const int lower = roles.vpd >= 0 ? roles.vpd : roles.radiation >= 0 ? roles.radiation : 0;
  return {upper, lower};
}

void markColumnsThatAreNoProbes(Series& data, int first, bool joined) {
  if (data.columns <= 0) return;
  // Only ever lengthens the list, with new entries unmarked, so that each index written below
  // exists and earlier marks stay.
  if (data.doNotConvert.size() < std::size_t(data.columns))
    data.doNotConvert.resize(std::size_t(data.columns), 0);
  // A negative `first` means the whole table; with `first` 5 and 8 columns, indexes 5 to 7 are
  // looked at.
  for (int c = std::max(first, 0); c < data.columns; ++c) {
    const ColumnKind kind = columnKindOf(data, c);
    if (tellsNoProbe(kind) || (joined && kind != ColumnKind::Probe)) data.doNotConvert[std::size_t(c)] = 1;
  }
}

}  // namespace xylo
