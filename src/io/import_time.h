#pragma once
// Calendar arithmetic and the timestamp texts of logger files. A row time is a count of
// milliseconds on the file's own clock (no time zone applied), from 1970-01-01 00:00.

#include <cstdint>
#include <limits>
#include <string_view>

namespace xylo {

inline constexpr int64_t kNoTime = std::numeric_limits<int64_t>::min();
inline constexpr int64_t kMsPerMinute = 60000;
inline constexpr int64_t kMsPerDay = 86400000;

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int year, int month, int day);
struct CivilDate {
  int year = 1970, month = 1, day = 1;
};
CivilDate civilFromDays(int64_t days);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// The numeric time columns of a row time: Year, DOY (1-366), Time (hours x 100 + minutes) and
// Second (with its fraction).
struct TimeFields {
  int year = 0;
  int doy = 0;
  int hhmm = 0;
  double second = 0;
};
TimeFields timeFields(int64_t ms);

// A row time from the numeric columns; kNoTime when a part is out of range (DOY outside 1-366,
// minutes of 60 and more, hours above 24, 24:00 is 0:00 of the next day).
int64_t timeFromFields(double year, double doy, double hhmm, double second = 0);
// Milliseconds of the day from hours, minutes and seconds; -1 when out of range (24:00:00 is
// allowed and gives the whole day).
int64_t msOfDay(int hour, int minute, double second);

// How day and month are told apart in slash dates.
enum class DateOrder { Auto, DayFirst, MonthFirst };

// The parts of one timestamp text, as written.
struct StampText {
  enum Form : uint8_t { None, Iso, DayMonthYear, Slash, TimeOnly };
  Form form = None;
  bool hasDate = false, hasTime = false;
  int year = 0;    // four digits (two-digit years already mapped: 69-99 -> 19xx, 00-68 -> 20xx)
  int first = 0;   // Iso: month; DayMonthYear: day; Slash: first part (month or day)
  int second = 0;  // Iso: day; DayMonthYear: month; Slash: second part
  int hour = 0, minute = 0;
  double seconds = 0;
  bool hasOffset = false;  // a trailing Z or +hh:mm
  int offsetMinutes = 0;
  // How it is written, to tell a cut stamp from the others of its column.
  int yearDigits = 0;       // 2 or 4
  bool padded = false;      // Iso: month and day of two digits each
  bool hasSeconds = false;  // the clock has :SS
  bool meridiem = false;    // a 12-hour clock with AM or PM (hour already on the 24-hour clock)
};

// Reads `YYYY-MM-DD HH:MM[:SS[.fff]]` (also T between date and time, / or . between the date
// parts, a trailing Z or +hh:mm), `DD.MM.YYYY HH:MM[:SS]`, `M/D/YY H:MM`, a date alone or a time
// of day alone (`HH:MM[:SS]`); a clock may be of 12 hours with AM or PM after it. Blanks around the text are
// ignored. False when the text is none of these; the ranges of month and day are checked by stampTime.
bool readStamp(std::string_view text, StampText& out);

// The row time of a stamp with a date; kNoTime when the date or time is out of range. `order`
// decides slash dates (Auto reads them month first).
int64_t stampTime(const StampText& s, DateOrder order);

// Rounds half away from zero to a whole number of minutes: the clock shift to local solar time,
// 4 minutes per degree east minus the time zone's offset.
int solarShiftMinutes(double longitudeDeg, double utcOffsetHours);

}  // namespace xylo
