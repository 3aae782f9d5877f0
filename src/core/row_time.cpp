#include "core/row_time.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "core/series.h"

namespace xylo {

namespace {

// Days from 1970-01-01 to the first of January of `year` (proleptic Gregorian).
int64_t daysBeforeYear(int64_t year) {
  const int64_t y = year - 1;
  // Counts the leap days up to the end of the previous year, less the 477 up to the end of 1969.
  // For 1973 that is 3 * 365 + 1 = 1096.
  return 365 * (year - 1970) + (y / 4 - y / 100 + y / 400) - (1969 / 4 - 1969 / 100 + 1969 / 400);
}

bool isLeap(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::string trimmedLower(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  std::string out = s.substr(a, b - a);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

namespace {
int columnLabelled(const Series& data, const char* label) {
  for (int c = 0; c < data.columns && std::size_t(c) < data.labels.size(); ++c) {
    if (trimmedLower(data.labels[std::size_t(c)]) == label) return c;
  }
  return -1;
}
}  // namespace

int findYearColumn(const Series& data) {
  return columnLabelled(data, "year");
}

int findSecondColumn(const Series& data) {
  return columnLabelled(data, "second");
}

std::string calendarDate(int32_t year, int32_t doy) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t y = year;
  int64_t d = doy;
  while (d > (isLeap(y) ? 366 : 365)) d -= isLeap(y++) ? 366 : 365;
  while (d < 1) d += isLeap(--y) ? 366 : 365;
  int month = 0;
  while (month < 11) {
    const int length = kMonthDays[month] + (month == 1 && isLeap(y) ? 1 : 0);
    if (d <= length) break;
    d -= length;
    ++month;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(y), month + 1, int(d));
  return text;
}

namespace {
constexpr double kLargestDay = 1e9;
constexpr double kLargestYear = 1e6;
}  // namespace

RowTimes rowTimes(const Series& data, const TimeColumns& columns) {
  RowTimes t;
  const int32_t lines = data.lines;
  t.clock.assign(std::size_t(std::max<int32_t>(lines, 0)), std::numeric_limits<double>::quiet_NaN());
  t.dayOf.assign(t.clock.size(), -1);
  if (!data.dataArray.contains(columns.dateCol, 0) || !data.dataArray.contains(columns.timeCol, 0)) return t;
  const double* date = data.dataArray.column(kUnconverted, columns.dateCol);
  const double* time = data.dataArray.column(kUnconverted, columns.timeCol);
  const bool hasYear = data.dataArray.contains(columns.yearCol, 0);
  const double* year = hasYear ? data.dataArray.column(kUnconverted, columns.yearCol) : nullptr;
  const double* second = data.dataArray.contains(columns.secondCol, 0)
                             ? data.dataArray.column(kUnconverted, columns.secondCol)
                             : nullptr;
  t.hasYear = hasYear;
  const double blank = double(data.blank);

  // The logging interval: the most frequent positive step between neighbouring timed rows,
  // counted in microminutes so that steps with seconds compare exactly. A run of equal steps is
  // counted at once: most rows of a logger file follow the one before by the interval.
  std::map<int64_t, int64_t> steps;
  double previous = std::numeric_limits<double>::quiet_NaN();
  int64_t runStep = 0, runCount = 0;
  auto countStep = [&](double absolute) {
    if (!std::isnan(previous) && absolute > previous) {
      const int64_t step = std::llround((absolute - previous) * 1e6);
      if (step != runStep && runCount > 0) {
        steps[runStep] += runCount;
        runCount = 0;
      }
      runStep = step;
      ++runCount;
    }
    previous = absolute;
  };
  int64_t yearOffset = 0;  // without a year column: 365 for each fall of the day of year
  double lastDoy = std::numeric_limits<double>::quiet_NaN();
  for (int32_t r = 0; r < lines; ++r) {
    const double d = date[r];
    const double hhmm = time[r];
    if (d == blank || hhmm == blank || !std::isfinite(d) || !std::isfinite(hhmm) || hhmm < 0 || hhmm > 2400)
      continue;
    if (year && (year[r] == blank || !std::isfinite(year[r]))) continue;
    // A day or a year that no calendar holds (a damaged cell) gives the row no time, as a blank
    // does; it would not even fit the day count.
    if (std::fabs(d) > kLargestDay || (year && std::fabs(year[r]) > kLargestYear)) continue;
    // A missing second reads as 0: the minute is still known.
    const double seconds =
        second && second[r] != blank && std::isfinite(second[r]) && second[r] >= 0 && second[r] < 60
            ? second[r]
            : 0;
    const double hours = std::floor(hhmm / 100);
    const double minutes = hhmm - hours * 100;
    if (minutes >= 60 && hhmm != 2400) continue;
    int64_t doy = int64_t(std::floor(d));
    if (!year) {
      if (!std::isnan(lastDoy) && d < lastDoy) yearOffset += 365;
      lastDoy = d;
    }
    double clock = hours * 60 + minutes + seconds / 60;
    int64_t dayNumber = 0;
    int32_t y = 0;
    if (year) {
      y = int32_t(std::floor(year[r]));
      dayNumber = daysBeforeYear(y) + doy - 1;
    } else {
      dayNumber = yearOffset + doy;
    }
    if (clock >= 1440) {  // 2400 closes the day: 0:00 of the next one
      clock -= 1440;
      ++dayNumber;
      ++doy;
      if (year && doy > (isLeap(y) ? 366 : 365)) {
        doy = 1;
        ++y;
      }
    }
    t.clock[std::size_t(r)] = clock;
    countStep(double(dayNumber) * 1440 + clock);
    if (t.days.empty() || t.days.back().number != int32_t(dayNumber)) {
      t.days.push_back(RowDay{int32_t(dayNumber), y, int32_t(doy), r, r});
    }
    t.days.back().last = r;
    t.dayOf[std::size_t(r)] = int32_t(t.days.size() - 1);
  }

  if (runCount > 0) steps[runStep] += runCount;
  int64_t best = 0;
  int64_t bestCount = 0;
  for (const auto& [step, count] : steps) {
    if (count > bestCount) {
      best = step;
      bestCount = count;
    }
  }
  t.intervalMinutes = double(best) / 1e6;
  return t;
}

std::string rowTimeText(const RowTimes& times, int32_t row) {
  if (row < 0 || std::size_t(row) >= times.dayOf.size() || times.dayOf[std::size_t(row)] < 0)
    return "row " + std::to_string(row + 1);
  const RowDay& day = times.days[std::size_t(times.dayOf[std::size_t(row)])];
  const int minutes = int(std::floor(times.clock[std::size_t(row)]));
  char clock[16];
  std::snprintf(clock, sizeof clock, " %02d:%02d", minutes / 60, minutes % 60);
  const std::string date = times.hasYear ? calendarDate(day.year, day.doy) : "DOY " + std::to_string(day.doy);
  return date + clock;
}

}  // namespace xylo
