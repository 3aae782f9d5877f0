#pragma once
// What mw and dr share: the days with a predawn value, the window of N days around each, and
// the placement of each day's value at its last predawn point.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/row_time.h"
#include "engine/zero_flow.h"
#include "engine/zero_flow/methods.h"

namespace xylo {

struct DailyWindows {
  // The valued days, by day number.
  std::vector<std::size_t> at;  // index into the column's days
  std::vector<int32_t> number;
  std::vector<double> P;
  int before = 0, after = 0;  // days of a window before and after its own
  // The valued day whose window each one uses: itself when its window fits the days with a
  // value, else the nearest one that fits (the earlier on a tie).
  std::vector<std::size_t> owner;
  std::vector<char> fits;  // the day's value is its own window's

  std::size_t size() const { return number.size(); }
  // Calls f(j) for the valued days j in day i's window.
  template <typename F>
  void forWindow(std::size_t i, F f) const {
    const int32_t lo = number[i] - before, hi = number[i] + after;
    std::size_t j = i;
    while (j > 0 && number[j - 1] >= lo) --j;
    for (; j < number.size() && number[j] <= hi; ++j)
      if (number[j] >= lo) f(j);
  }
};

// The windows of N = `days` days over the column's valued days; false (nothing to place) without
// a valued day or when they span fewer than N calendar days. With `shrink` a window at the ends
// is its own while the days it keeps there span at least 3 (N when fewer).
bool dailyWindows(const ColumnZeroFlow& column, const RowTimes& times, int days, bool shrink,
                  DailyWindows& windows);

// Gives each valued day the value of its owner's window (`values` by valued day, NaN for none)
// and places the values at the days' last predawn points.
void placeDailyValues(ColumnZeroFlow& column, const DailyWindows& windows, const std::vector<double>& values);

// TREX's windows: over every calendar day of each segment, with or without a value, a window
// fitting within its segment (or shrunk to it).
struct CalendarWindows {
  int32_t firstNumber = 0;       // the day number of calendar day 0
  std::vector<double> P;         // by calendar day; NaN without a value
  std::vector<int32_t> segment;  // by calendar day
  std::vector<int32_t> lo, hi;   // each day's window; lo > hi: it has none of its own

  std::size_t size() const { return P.size(); }
  // Calls f(j) for the valued days j of day i's window.
  template <typename F>
  void forWindow(std::size_t i, F f) const {
    for (int32_t j = lo[i]; j <= hi[i]; ++j)
      if (P[std::size_t(j)] == P[std::size_t(j)]) f(std::size_t(j));
  }
  // Every day of day i's window has a value.
  bool complete(std::size_t i) const;
};
bool calendarWindows(const ColumnZeroFlow& column, const MethodInput& input, CalendarWindows& windows);

// A calendar day without a value of its own takes the latest earlier one of its segment, else
// the earliest later one.
std::vector<double> fillWithinSegments(const CalendarWindows& windows, const std::vector<double>& values);

// Gives each of the column's days its calendar day's value (`own` where it is the day's own
// window's) and places them at the valued days' predawn points.
void placeCalendarValues(ColumnZeroFlow& column, const MethodInput& input, const CalendarWindows& windows,
                         const std::vector<double>& own);

}  // namespace xylo
