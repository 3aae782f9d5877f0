#include "view/go_to.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/readouts.h"
#include "view/time_axis.h"
#include "view/viewport.h"

namespace xylo {

bool canGoToDayAndTime(const Workspace& ds) {
  return ds.hasData() && hasRowTimes(ds);
}

std::optional<double> minutesOfDay(double hhmm) {
  if (!(hhmm >= 0) || !std::isfinite(hhmm)) return std::nullopt;
  const double hours = std::floor(hhmm / 100);
  const double minutes = hhmm - hours * 100;
  if (minutes >= 60) return std::nullopt;
  return hours * 60 + minutes;
}

namespace {

// The days of one year of the series: a day's number less its day of year is the same for every
// day of a year (the row times count on by a year where the day of year falls, or go by the year
// column), so that difference tells the years apart.
struct YearRun {
  int64_t offset;       // day number - day of year
  int32_t first, last;  // the smallest and largest day of year in it
};

}  // namespace

std::optional<int32_t> rowAtOrAfter(const Workspace& ds, double day, double hhmm) {
  if (!canGoToDayAndTime(ds)) return std::nullopt;
  const auto askedMinutes = minutesOfDay(hhmm);
  if (!askedMinutes || !std::isfinite(day)) return std::nullopt;
  const RowTimes& t = ds.times;

  std::vector<YearRun> years;
  for (const RowDay& d : t.days) {
    const int64_t offset = int64_t(d.number) - d.doy;
    auto y =
        std::find_if(years.begin(), years.end(), [&](const YearRun& run) { return run.offset == offset; });
    if (y == years.end()) {
      years.push_back({offset, d.doy, d.doy});
    } else {
      y->first = std::min(y->first, d.doy);
      y->last = std::max(y->last, d.doy);
    }
  }
  // The asked day is taken in the first year whose days include it, else in the first year.
  int64_t askedOffset = years.empty() ? 0 : years.front().offset;
  for (const YearRun& y : years) {
    if (day >= y.first && day <= y.last) {
      askedOffset = y.offset;
      break;
    }
  }
  const double asked = (day + double(askedOffset)) * 1440 + *askedMinutes;

  std::optional<int32_t> best;
  double bestKey = 0;
  for (int32_t r = 0; r < ds.lines; ++r) {
    const auto s = rowStamp(ds, r);
    if (!s) continue;
    if (s->minute >= asked && (!best || s->minute < bestKey)) {
      best = r;
      bestKey = s->minute;
    }
  }
  return best;
}

void goToRow(ViewContext& ctx, int32_t row) {
  Workspace& ds = ctx.ds;
  if (!ds.hasData() || ds.lines <= 0) return;
  row = std::clamp(row, int32_t(0), ds.lines - 1);
  if (!ds.lineMode) {
    ds.selStart = ds.selEnd = ds.selAnchor = row;
    updateCues(ctx);
  }
  const double left = std::round(double(row) - rowsPerScreen(ds) / 2);
  const int32_t value =
      int32_t(std::clamp(left, double(ds.scroll.min), double(std::max(ds.scroll.min, ds.scroll.max))));
  if (!setScrollValue(ctx, value)) {
    ctx.host.redraw(0, true);
    ctx.host.redraw(1, true);
  }
}

}  // namespace xylo
