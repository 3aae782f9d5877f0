#include "view/go_to.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/readouts.h"
#include "view/viewport.h"

namespace xylo {

bool canGoToDayAndTime(const Workspace& ds) {
  return ds.hasData() && ds.dataArray.contains(ds.dateCol - 1, 0) && ds.dataArray.contains(ds.timeCol - 1, 0);
}

std::optional<double> minutesOfDay(double hhmm) {
  if (!(hhmm >= 0) || !std::isfinite(hhmm)) return std::nullopt;
  const double hours = std::floor(hhmm / 100);
  const double minutes = hhmm - hours * 100;
  if (minutes >= 60) return std::nullopt;
  return hours * 60 + minutes;
}

namespace {

// A day column counts the days of the year, so it starts again at 1 after the turn of a year: a
// drop of more than half a year starts a new year, whose days follow on from the last day seen.
struct YearRun {
  double offset;             // added to the day numbers of this year
  double firstDay, lastDay;  // the smallest and largest day number in it
};

bool readable(const Workspace& ds, double day, double time) {
  return !ds.isBlank(day) && !ds.isBlank(time) && std::isfinite(day) && minutesOfDay(time).has_value();
}

}  // namespace

std::optional<int32_t> rowAtOrAfter(const Workspace& ds, double day, double hhmm) {
  if (!canGoToDayAndTime(ds)) return std::nullopt;
  const auto askedMinutes = minutesOfDay(hhmm);
  if (!askedMinutes || !std::isfinite(day)) return std::nullopt;
  const double* days = ds.dataArray.column(kUnconverted, ds.dateCol - 1);
  const double* times = ds.dataArray.column(kUnconverted, ds.timeCol - 1);

  std::vector<YearRun> years;
  std::vector<double> offsets(std::size_t(ds.lines), 0);
  double previous = 0;
  for (int32_t r = 0; r < ds.lines; ++r) {
    if (!readable(ds, days[r], times[r])) continue;
    if (years.empty()) {
      years.push_back({0, days[r], days[r]});
    } else if (days[r] < previous - 183) {
      years.push_back({years.back().offset + std::floor(previous), days[r], days[r]});
    }
    YearRun& y = years.back();
    y.firstDay = std::min(y.firstDay, days[r]);
    y.lastDay = std::max(y.lastDay, days[r]);
    offsets[std::size_t(r)] = y.offset;
    previous = days[r];
  }
  // The asked day is taken in the first year whose days include it, else in the first year.
  double askedOffset = 0;
  for (const YearRun& y : years) {
    if (day >= std::floor(y.firstDay) && day <= y.lastDay) {
      askedOffset = y.offset;
      break;
    }
  }
  const double asked = (day + askedOffset) * 1440 + *askedMinutes;

  std::optional<int32_t> best;
  double bestKey = 0;
  for (int32_t r = 0; r < ds.lines; ++r) {
    if (!readable(ds, days[r], times[r])) continue;
    const double key = (days[r] + offsets[std::size_t(r)]) * 1440 + *minutesOfDay(times[r]);
    if (key >= asked && (!best || key < bestKey)) {
      best = r;
      bestKey = key;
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
