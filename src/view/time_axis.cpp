/*
 * Draws the time strip: picks a tick spacing wide enough for its labels, then walks the visible
 * rows and marks those that enter a new unit. timeAxis sends both of its modes, row times and
 * plain row numbers, through one tick lambda, which draws the mark and decides whether the label
 * fits. rowStamp supplies the times, and a row without one is stepped over. Nothing is kept
 * between calls.
 */
#include "view/time_axis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace xylo {

namespace {

bool isLeap(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whole units of time a tick may stand at, in minutes.
constexpr double kTimeSteps[] = {
    1,   2,    5,        10,       15,        30,        60,        120,        180,        360,
    720, 1440, 2 * 1440, 7 * 1440, 14 * 1440, 28 * 1440, 91 * 1440, 182 * 1440, 364 * 1440,
};

std::string clockText(double clock) {
  const int minutes = int(std::floor(clock + 1e-6));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return text;
}

// The short form drops the first five characters of calendarDate's text, which must be at least
// that long, as substr throws beyond the end.
std::string dateText(const RowStamp& s, bool withYear, bool fullDate) {
  if (!withYear) return "DOY " + std::to_string(s.doy);
  const std::string date = calendarDate(s.year, s.doy);
  return fullDate ? date : date.substr(5);
}

float textWidth(const AxisStyle& style, std::size_t chars) {
  return float(chars) * style.charWidth * style.textHeight;
}

}  // namespace

bool hasRowTimes(const Series& data) {
  const TimeColumns& c = data.timeColumns;
  return data.dataArray.contains(c.dateCol, 0) && data.dataArray.contains(c.timeCol, 0) &&
         timesCover(data.times, data.lines);
}

std::optional<RowStamp> rowStamp(const Series& data, int32_t r) {
  const RowTimes& t = data.times;
  if (r < 0 || std::size_t(r) >= t.dayOf.size() || std::size_t(r) >= t.clock.size()) return std::nullopt;
  const int32_t day = t.dayOf[std::size_t(r)];
  if (day < 0 || std::size_t(day) >= t.days.size()) return std::nullopt;
  const RowDay& d = t.days[std::size_t(day)];
  RowStamp s;
  s.clock = t.clock[std::size_t(r)];
  s.minute = double(d.number) * 1440 + s.clock;
  s.year = d.year;
  // Carries day numbers past the year's end into the following years: day 366 of 2023 is over 365,
  // so it becomes day 1 of 2024. Without a year column the number stays as stored.
  int64_t doy = d.doy;
  while (t.hasYear && doy > (isLeap(s.year) ? 366 : 365)) doy -= isLeap(s.year++) ? 366 : 365;
  s.doy = int32_t(doy);
  return s;
}

double timeStepMinutes(double pixelsPerMinute, double labelPixels) {
  for (double step : kTimeSteps) {
    if (step * pixelsPerMinute >= labelPixels) return step;
  }
  return kTimeSteps[std::size(kTimeSteps) - 1];
}

void timeAxis(const Series& data, const AxisRows& rows, const AxisStyle& style, DrawList& out) {
  out.push_back(Primitive::penWidth(style.penWidth));
  out.push_back(Primitive::line(rows.left, style.top, rows.left + rows.width, style.top, style.colour));
  const float labelTop = style.top + style.majorTick + 1;
  float lastLabelRight = -1e9f;
  std::ptrdiff_t lastLabelPushed = -1;  // index in `out` of a label moved right of its tick
  bool lastLabelMajor = false;
  const float gap = style.textHeight * 0.8f;
  auto xOf = [&](int32_t r) { return float(rows.x0 + double(r - rows.first) * rows.pixelsPerRow); };
  auto tick = [&](float x, bool major, std::string text) {
    out.push_back(Primitive::line(x, style.top, x, style.top + (major ? style.majorTick : style.minorTick),
                                  style.colour));
    if (text.empty()) return;
    const float w = textWidth(style, text.size());
    // Centred on the tick, but kept inside the strip.
    const float centred = x - w / 2;
    const float left = std::clamp(centred, rows.left, std::max(rows.left, rows.left + rows.width - w));
    if (left < lastLabelRight + gap) {
      // A label pushed off its tick at the left end gives way to the next one of its rank.
      if (lastLabelPushed < 0 || (lastLabelMajor && !major)) return;
      // A pushed label starts at the strip's left edge, so no earlier label can be left to collide
      // with. The new index is taken from out.size() only after this erase, which shifts the
      // entries behind it.
      out.erase(out.begin() + lastLabelPushed);
    }
    lastLabelPushed = left > centred ? std::ptrdiff_t(out.size()) : -1;
    lastLabelMajor = major;
    lastLabelRight = left + w;
    out.text(left, labelTop, style.textHeight, -1, std::move(text), style.colour);
  };
  const int32_t first = std::max<int32_t>(rows.first, 0);
  const int32_t last = std::min<int32_t>(rows.last, data.lines - 1);
  // The base line is already out, so an empty view still shows it. A pixelsPerRow of 0 would keep
  // the step search below from ending.
  if (last < first || rows.pixelsPerRow <= 0) return;

  if (!hasRowTimes(data)) {
    // Row numbers as the Go To dialog counts them, from 1.
    const std::size_t digits = std::to_string(last + 1).size();
    const double need = textWidth(style, digits) + gap;
    int64_t step = 1;
    // Tries 1, 2, 5, 10, 20, 50 and so on. With the default style, 1000 rows and 1 pixel per row,
    // four digits need about 36 pixels, so the step is 50.
    for (int64_t decade = 1; double(step) * rows.pixelsPerRow < need; decade *= 10) {
      for (int64_t m : {1, 2, 5}) {
        step = m * decade;
        if (double(step) * rows.pixelsPerRow >= need) break;
      }
    }
    for (int64_t n = ((first + 1 + step - 1) / step) * step; n <= last + 1; n += step) {
      const int32_t r = int32_t(n - 1);
      tick(xOf(r), (n / step) % 5 == 0, std::to_string(n));
    }
    return;
  }

  // The stamps of the visible rows; the row before the first, when there is one, tells whether
  // the first visible row starts a unit.
  const int32_t from = std::max<int32_t>(first - 1, 0);
  std::vector<std::optional<RowStamp>> stamps;
  stamps.reserve(std::size_t(last - from + 1));
  for (int32_t r = from; r <= last; ++r) stamps.push_back(rowStamp(data, r));
  auto stampOf = [&](int32_t r) -> const std::optional<RowStamp>& { return stamps[std::size_t(r - from)]; };

  // Minutes per pixel over the timed rows in view.
  int32_t a = first, b = last;
  while (a <= last && !stampOf(a)) ++a;
  while (b >= a && !stampOf(b)) --b;
  if (a > b) return;
  double pixelsPerMinute = 0;
  if (b > a && stampOf(b)->minute > stampOf(a)->minute)
    pixelsPerMinute = double(b - a) * rows.pixelsPerRow / (stampOf(b)->minute - stampOf(a)->minute);
  const bool withYear = data.times.hasYear;
  // Room for "DOY 123" without a year, or for five characters such as "12:30" with one.
  const double need = textWidth(style, withYear ? 5 : 7) + gap;
  const double step = pixelsPerMinute > 0 ? timeStepMinutes(pixelsPerMinute, need) : 1440;

  // Points into stamps, which must not grow from here on. It passes over untimed rows, so a unit
  // that begins inside a gap is still noticed at the next timed row.
  const std::optional<RowStamp>* previous = nullptr;
  int32_t labelledYear = -1;
  for (int32_t r = from; r <= last; ++r) {
    const std::optional<RowStamp>& s = stampOf(r);
    if (!s) continue;
    bool onUnit = false;
    bool newDay = false;
    if (previous) {
      onUnit = std::floor(s->minute / step) != std::floor((*previous)->minute / step);
      newDay = std::floor(s->minute / 1440) != std::floor((*previous)->minute / 1440);
    } else {
      onUnit = std::fmod(s->minute, step) == 0;
      newDay = s->clock == 0;
    }
    previous = &s;
    if (r < first || !onUnit) continue;
    // Each step below a day divides 1440, so midnight begins a unit as well and newDay is never
    // lost to the onUnit test.
    const bool dayLabel = step >= 1440 || newDay;
    std::string text;
    if (dayLabel) {
      const bool full = s->year != labelledYear;
      text = dateText(*s, withYear, full);
      labelledYear = s->year;
    } else {
      text = clockText(s->clock);
    }
    tick(xOf(r), dayLabel, std::move(text));
  }
}

}  // namespace xylo
