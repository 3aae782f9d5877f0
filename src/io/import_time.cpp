/*
 * Converts between calendar dates, clock fields, stamp texts and milliseconds counted from 1970.
 * daysFromCivil and civilFromDays do the calendar arithmetic, and msOfDay checks and adds the time
 * within the day. A text takes two steps: readStamp splits it by shape alone, then stampTime
 * settles the order of day and month and checks the ranges. A stamp that readStamp accepts can
 * therefore still end as kNoTime.
 */
#include "io/import_time.h"

#include <cmath>

namespace xylo {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits at p (at most `most`); false when there is none.
bool readInt(const char*& p, const char* end, int most, int& value, int& count) {
  value = 0;
  count = 0;
  // Stops after `most` digits and leaves further ones for the caller to refuse. `count` tells "5"
  // from "05", which the fixed-width fields and two-digit years depend on.
  while (p != end && isDigit(*p) && count < most) {
    value = value * 10 + (*p - '0');
    ++p;
    ++count;
  }
  return count > 0;
}

// H:MM[:SS[.fff]] at p.
bool readClock(const char*& p, const char* end, StampText& s) {
  int n = 0, digits = 0;
  if (!readInt(p, end, 2, n, digits)) return false;
  s.hour = n;
  if (p == end || *p != ':') return false;
  ++p;
  // The hour may have one digit, the minutes need two. Ranges are not tested here: 99:99 gets
  // through and is refused later by msOfDay.
  if (!readInt(p, end, 2, n, digits) || digits != 2) return false;
  s.minute = n;
  s.seconds = 0;
  if (p != end && *p == ':') {
    ++p;
    if (!readInt(p, end, 2, n, digits) || digits != 2) return false;
    s.hasSeconds = true;
    double sec = n;
    if (p != end && (*p == '.' || *p == ',')) {
      ++p;
      double scale = 0.1;
      // A decimal mark needs a digit after it, so "12:30:15." fails.
      if (p == end || !isDigit(*p)) return false;
      while (p != end && isDigit(*p)) {
        sec += (*p - '0') * scale;
        scale /= 10;
        ++p;
      }
    }
    s.seconds = sec;
  }
  s.hasTime = true;
  return true;
}

// Blanks and AM or PM (any case) at p: the 12-hour clock's hour made one of 24 hours. False when
// the hour is not one of 1 to 12; p stays where it was when neither follows.
bool readMeridiem(const char*& p, const char* end, StampText& s) {
  // Looks ahead with a second pointer, so blanks that belong to a following offset are not used
  // up.
  const char* q = p;
  while (q != end && *q == ' ') ++q;
  if (end - q < 2 || (q[1] != 'M' && q[1] != 'm')) return true;
  const char c = q[0];
  const bool am = c == 'A' || c == 'a', pm = c == 'P' || c == 'p';
  if (!am && !pm) return true;
  if (s.hour < 1 || s.hour > 12) return false;
  // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
  s.hour = s.hour % 12 + (pm ? 12 : 0);
  s.meridiem = true;
  p = q + 2;
  return true;
}

int fullYear(int year, int digits) {
  // Two-digit years run from 1969 to 2068: 69 gives 1969, 68 gives 2068.
  if (digits == 2) return year >= 69 ? 1900 + year : 2000 + year;
  return year;
}

}  // namespace

// Counts years from March, which puts the leap day at the end, in eras of 400 years or 146097
// days. 719468 moves the zero from 1 March of year 0 to 1 January 1970: 1 March 2000 is 5 * 146097
// - 719468 = 11017. The arguments are not checked.
int64_t daysFromCivil(int year, int month, int day) {
  const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted to round down: year -1 belongs
  // to era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = month > 2 ? month - 3 : month + 9;
  // The fraction gives the days before a month counted from March: 31 for April, 61 for May.
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. Without the last term the final day of an era,
  // 146096, would come out as year 400 instead of 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return CivilDate{int(yoe + era * 400 + (m <= 2 ? 1 : 0)), int(m), int(d)};
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps the month from indexing outside the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

TimeFields timeFields(int64_t ms) {
  // Rounds down before 1970 too, so the time within the day is not negative: -1 ms is day -1 at
  // 2359 and 59.999 seconds.
  const int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  const int64_t inDay = ms - days * kMsPerDay;
  const CivilDate date = civilFromDays(days);
  TimeFields f;
  f.year = date.year;
  f.doy = int(days - daysFromCivil(date.year, 1, 1)) + 1;
  const int64_t minutes = inDay / kMsPerMinute;
  // 785 minutes become 1305, that is 13:05.
  f.hhmm = int(minutes / 60 * 100 + minutes % 60);
  f.second = double(inDay % kMsPerMinute) / 1000.0;
  return f;
}

int64_t msOfDay(int hour, int minute, double second) {
  // The negated comparison also refuses NaN.
  if (hour < 0 || hour > 24 || minute < 0 || minute > 59 || !(second >= 0) || second >= 60) return -1;
  // 24:00:00 is allowed and means midnight of the following day; 24:01 is not.
  if (hour == 24 && (minute != 0 || second != 0)) return -1;
  // Seconds that round up carry over: 59.9996 adds 60000 ms, a full minute.
  return int64_t(hour) * 3600000 + int64_t(minute) * kMsPerMinute + std::llround(second * 1000.0);
}

int64_t timeFromFields(double year, double doy, double hhmm, double second) {
  if (!std::isfinite(year) || !std::isfinite(doy) || !std::isfinite(hhmm) || !std::isfinite(second))
    return kNoTime;
  if (year != std::floor(year) || doy != std::floor(doy) || hhmm != std::floor(hhmm)) return kNoTime;
  // The limits are tested on the doubles, so the casts to int below are in range.
  if (year < 1 || year > 9999 || doy < 1 || doy > 366 || hhmm < 0 || hhmm > 2400) return kNoTime;
  const int y = int(year);
  if (doy == 366 && !isLeapYear(y)) return kNoTime;
  const int t = int(hhmm);
  // An hhmm such as 1290 passes the range test above, but its 90 minutes are refused here.
  const int64_t inDay = msOfDay(t / 100, t % 100, second);
  if (inDay < 0) return kNoTime;
  return (daysFromCivil(y, 1, 1) + int64_t(doy) - 1) * kMsPerDay + inDay;
}

bool readStamp(std::string_view text, StampText& s) {
  // Clears what an earlier text left behind. After a false return the fields may be partly filled.
  s = StampText{};
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end && (*p == ' ' || *p == '\t')) ++p;
  while (end != p && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (p == end) return false;

  const char* start = p;
  // The character after the first number decides the form: a colon means a clock, which is read
  // again from the start, and a date separator means a date.
  int n1 = 0, c1 = 0;
  if (!readInt(p, end, 4, n1, c1)) return false;
  if (p != end && *p == ':') {
    // A time of day alone.
    p = start;
    if (c1 > 2 || !readClock(p, end, s) || !readMeridiem(p, end, s) || p != end) return false;
    s.form = StampText::TimeOnly;
    return true;
  }
  if (p == end) return false;
  const char sep = *p;
  if (sep != '-' && sep != '/' && sep != '.') return false;
  ++p;
  int n2 = 0, c2 = 0, n3 = 0, c3 = 0;
  // Both separators must be the same, so "2024-05/01" fails.
  if (!readInt(p, end, 2, n2, c2) || p == end || *p != sep) return false;
  ++p;
  if (!readInt(p, end, 4, n3, c3)) return false;
  if (c1 == 4) {
    if (c3 > 2) return false;
    s.form = StampText::Iso;
    s.year = n1;
    s.first = n2;
    // `second` is the second number after the year, here the day; the clock's seconds are in
    // `seconds`.
    s.second = n3;
    s.yearDigits = 4;
    s.padded = c2 == 2 && c3 == 2;
  } else if (c3 == 4 || c3 == 2) {
    if (c1 > 2) return false;
    // A slash leaves the order of day and month open until stampTime; a dash or dot means day
    // first.
    s.form = sep == '/' ? StampText::Slash : StampText::DayMonthYear;
    s.year = fullYear(n3, c3);
    s.first = n1;
    s.second = n2;
    s.yearDigits = c3;
  } else {
    return false;
  }
  s.hasDate = true;
  if (p == end) return true;
  if (*p == 'T') {
    ++p;
  } else if (*p == ' ') {
    while (p != end && *p == ' ') ++p;
  } else {
    return false;
  }
  if (!readClock(p, end, s) || !readMeridiem(p, end, s)) return false;
  while (p != end && *p == ' ') ++p;
  if (p == end) return true;
  if (*p == 'Z' && p + 1 == end) {
    s.hasOffset = true;
    return true;
  }
  if (*p != '+' && *p != '-') return false;
  const int sign = *p == '-' ? -1 : 1;
  ++p;
  int oh = 0, oc = 0, om = 0, omc = 0;
  if (!readInt(p, end, 2, oh, oc) || oc != 2) return false;
  if (p != end && *p == ':') ++p;
  if (p != end && (!readInt(p, end, 2, om, omc) || omc != 2)) return false;
  if (p != end || oh > 14 || om > 59) return false;
  s.hasOffset = true;
  // The sign covers hours and minutes together: -03:30 gives -210.
  s.offsetMinutes = sign * (oh * 60 + om);
  return true;
}

// The offset of the stamp is not applied: the result is the clock reading as written.
int64_t stampTime(const StampText& s, DateOrder order) {
  if (!s.hasDate) return kNoTime;
  int month = 0, day = 0;
  switch (s.form) {
    case StampText::Iso:
      month = s.first, day = s.second;
      break;
    case StampText::DayMonthYear:
      day = s.first, month = s.second;
      break;
    case StampText::Slash:
      if (order == DateOrder::DayFirst)
        day = s.first, month = s.second;
      else
        month = s.first, day = s.second;
      break;
    default:
      return kNoTime;
  }
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(s.year, month)) return kNoTime;
  // A date without a time stands for its midnight.
  const int64_t inDay = s.hasTime ? msOfDay(s.hour, s.minute, s.seconds) : 0;
  if (inDay < 0) return kNoTime;
  return daysFromCivil(s.year, month, day) * kMsPerDay + inDay;
}

int solarShiftMinutes(double longitudeDeg, double utcOffsetHours) {
  // The sun needs 4 minutes per degree. Longitude 10 with an offset of 1 hour gives 40 - 60 = -20.
  return int(std::round(4.0 * longitudeDeg - 60.0 * utcOffsetHours));
}

}  // namespace xylo
