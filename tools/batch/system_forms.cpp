/*
 * Takes the number format from the C++ locale the environment names and builds the long date from
 * the C library's local time. The month and day names are fixed English, whatever that locale is.
 */
#include "system_forms.h"

#include <locale>
#include <stdexcept>

namespace xylo::batch {

NumberLocale environmentNumberLocale() {
  try {
    const std::locale user("");
    const auto& punct = std::use_facet<std::numpunct<char>>(user);
    NumberLocale loc = NumberLocale::c();
    loc.decimalPoint = std::string(1, punct.decimal_point());
    const std::string grouping = punct.grouping();
    // The first character of grouping() is the size of the rightmost group: a 3 turns grouping on,
    // while an empty string or a value of zero or less leaves it off.
    loc.groupDigits = !grouping.empty() && grouping[0] > 0;
    loc.groupSeparator = loc.groupDigits ? std::string(1, punct.thousands_sep()) : std::string();
    return loc;
  } catch (const std::runtime_error&) {
    return NumberLocale::c();
  }
}

std::string longDate(const std::tm& date) {
  static const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  // An index outside the table falls back to Sunday, or January below, instead of reading past the
  // array.
  const int wday = date.tm_wday >= 0 && date.tm_wday < 7 ? date.tm_wday : 0;
  const int month = date.tm_mon >= 0 && date.tm_mon < 12 ? date.tm_mon : 0;
  return std::string(days[wday]) + ", " + months[month] + " " + std::to_string(date.tm_mday) + ", " +
         std::to_string(date.tm_year + 1900);
}

std::string todayLongDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return longDate(local);
}

}  // namespace xylo::batch
