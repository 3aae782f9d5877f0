#pragma once
// The clock time of every row, from a date (day of year) and time (hours x 100 + minutes) column
// and optional year and second columns: the calendar day a row belongs to, its minutes
// after midnight and the logging interval.

#include <cstdint>
#include <string>
#include <vector>

namespace xylo {

struct Series;

// The columns a row time is read from, 0-based; yearCol -1 when there is none.
struct TimeColumns {
  int dateCol = 0;
  int timeCol = 1;
  int yearCol = -1;
  int secondCol = -1;  // seconds of the minute; -1 when there is none

  bool operator==(const TimeColumns&) const = default;
  // Column `col` is one the times are made from.
  bool holds(int col) const { return col == dateCol || col == timeCol || col == yearCol || col == secondCol; }
};

// One calendar day that has rows: rows first..last (consecutive in the table).
struct RowDay {
  int32_t number = 0;  // day number: consecutive calendar days differ by 1
  int32_t year = 0;    // 0 without a year column
  int32_t doy = 0;
  int32_t first = 0;
  int32_t last = -1;
};

struct RowTimes {
  std::vector<double> clock;   // minutes after midnight, 0 <= clock < 1440; NaN without a time
  std::vector<int32_t> dayOf;  // index into days per row; -1 for a row without a time
  std::vector<RowDay> days;    // in row order
  double intervalMinutes = 0;  // most frequent positive step between rows; 0 when there is none
  bool hasYear = false;
  // Rows whose year or day of year lies beyond any calendar day (more than a million years
  // from 1970): they have no time, and the steps that lay out days name them.
  std::vector<int32_t> beyondCalendar;
};

// The column labelled "Year" (any case, blanks around it ignored), 0-based, or -1.
int findYearColumn(const Series& data);
// The column labelled "Second" the same way, or -1.
int findSecondColumn(const Series& data);

// Row times of the whole table. A time of 2400 is 0:00 of the next day; minutes may carry seconds
// as a fraction, and a second column adds its seconds. With a year column a day is a calendar day; without
// one the day of year counts on by 365 at each fall. A run of rows of one day is one RowDay; a day that comes
// back after other days starts a RowDay of its own. Rows whose date or time is missing have no time. Called
// by setTimeColumns (core/series.h) alone: every step reads the series' times.
RowTimes rowTimes(const Series& data, const TimeColumns& columns);

// The times have a clock and a day for each of `lines` rows (made for this table, not another).
inline bool timesCover(const RowTimes& times, int32_t lines) {
  return lines >= 0 && times.clock.size() == std::size_t(lines) && times.dayOf.size() == times.clock.size();
}

// "YYYY-MM-DD HH:MM" of a row (day of year for the date without a year), or "row N" without a
// time: as the reports and the quality dialog name a stretch's start and end.
std::string rowTimeText(const RowTimes& times, int32_t row);

// "YYYY-MM-DD" of a year and day of year.
std::string calendarDate(int32_t year, int32_t doy);

}  // namespace xylo
