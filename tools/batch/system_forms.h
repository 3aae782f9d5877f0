#pragma once
// What the desktop takes from the operating system: the user's number format and today's long date.

#include <ctime>
#include <string>

#include "core/numbers.h"

namespace xylo::batch {

// Decimal point, digit grouping and negative sign of the environment's locale (LC_ALL,
// LC_NUMERIC, LANG); the plain C form when none is set or it is unknown.
NumberLocale environmentNumberLocale();

// A long, human-readable date such as "Monday, December 13, 2010".
std::string longDate(const std::tm& date);
std::string todayLongDate();

}  // namespace xylo::batch
