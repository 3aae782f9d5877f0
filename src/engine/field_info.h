#pragma once
// What a method's or rule's field is, for the tables the dialogs, the batch options and their
// help are made from: its name, batch option, default as typed and limits. The defaults are read
// at compile time, so the typed parameters start from the very same numbers.

#include <limits>
#include <string_view>

namespace xylo {

// How a field's text is read.
enum class FieldKind {
  Switch,         // an option without a value
  Number,         // any number
  WholeNumber,    // a whole number
  ClockWindow,    // HH:MM-HH:MM
  Duration,       // 90min, 2h, 7d or 48rows (quality/parseDuration)
  ColumnLimit,    // COL,LIM: a 1-based column of the data and a number
  LowHighLimits,  // LO,HI: either may be left empty
  Choice,         // one of the words of the placeholder, "first|last"
};

struct FieldInfo {
  const char* name;         // the member of the typed fields or parameters it sets
  const char* option;       // the batch converter's option
  const char* placeholder;  // the option's value in the help ("" for a switch)
  const char* defaultText;  // as typed; "" when there is none
  FieldKind kind;
  // Limits of a number, both ends included unless `aboveMinimum` / `belowMaximum`.
  double minimum = -std::numeric_limits<double>::infinity();
  double maximum = std::numeric_limits<double>::infinity();
  bool aboveMinimum = false;
  const char* help = "";  // the batch help; "{default}" stands for defaultText
  bool belowMaximum = false;
  const char* unit = "";  // what the number counts ("minutes"), for the checks' messages

  // The number lies within the limits.
  constexpr bool allows(double v) const {
    if (aboveMinimum ? !(v > minimum) : !(v >= minimum)) return false;
    return belowMaximum ? v < maximum : v <= maximum;
  }
};

namespace field_text {

constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A plain decimal number as a default is typed ("0.1", "120"). The digits are taken as a whole
// number and divided once by a power of ten, so the result is the nearest double, as a literal.
constexpr double number(std::string_view text) {
  double digits = 0, scale = 1;
  bool fraction = false;
  for (char c : text) {
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (!isDigit(c)) break;
    digits = digits * 10 + (c - '0');
    if (fraction) scale *= 10;
  }
  return digits / scale;
}

// Minutes after midnight of "HH:MM".
constexpr double clock(std::string_view text) {
  const auto colon = text.find(':');
  return number(text.substr(0, colon)) * 60 + number(text.substr(colon + 1));
}

// The two ends of "HH:MM-HH:MM".
constexpr double windowStart(std::string_view text) {
  return clock(text.substr(0, text.find('-')));
}
constexpr double windowEnd(std::string_view text) {
  return clock(text.substr(text.find('-') + 1));
}

// `word` is one of the words of a choice's placeholder "first|last".
constexpr bool isChoice(std::string_view placeholder, std::string_view word) {
  while (!word.empty()) {
    const auto bar = placeholder.find('|');
    if (placeholder.substr(0, bar) == word) return true;
    if (bar == std::string_view::npos) return false;
    placeholder.remove_prefix(bar + 1);
  }
  return false;
}

// Minutes of a default duration "90min", "2h" or "7d".
constexpr double minutes(std::string_view text) {
  std::size_t unit = 0;
  while (unit < text.size() && (isDigit(text[unit]) || text[unit] == '.')) ++unit;
  const double value = number(text.substr(0, unit));
  const std::string_view u = text.substr(unit);
  return u == "h" ? value * 60 : u == "d" ? value * 1440 : value;
}

}  // namespace field_text

}  // namespace xylo
