#include "engine/zero_flow.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/csv_field.h"
#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/detection.h"

namespace xylo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct MethodName {
  ZeroFlowMethod method;
  const char* name;
};
constexpr MethodName kMethodNames[] = {{ZeroFlowMethod::Lull, "lull"},
                                       {ZeroFlowMethod::Predawn, "pd"},
                                       {ZeroFlowMethod::Environmental, "ed"},
                                       {ZeroFlowMethod::MovingWindow, "mw"},
                                       {ZeroFlowMethod::DoubleRegression, "dr"}};

std::string columnOutside(const std::string& what, const std::string& typed, int columns) {
  return "The " + what + " column " + typed + " is not a column of the data (1 to " +
         std::to_string(columns) + ").";
}

// The day each row is a predawn candidate for, -1 when it is none (without its reading: that
// is per column).
std::vector<int32_t> candidateDays(const Series& data, const RowTimes& times, const ZeroFlowParams& p) {
  std::vector<int32_t> cand(times.dayOf.size(), -1);
  const double* rad = data.dataArray.contains(p.radiationCol, 0)
                          ? data.dataArray.column(kUnconverted, p.radiationCol)
                          : nullptr;
  const double blank = double(data.blank);
  const bool wraps = p.windowStart > p.windowEnd;
  for (std::size_t r = 0; r < cand.size(); ++r) {
    const int32_t d = times.dayOf[r];
    if (d < 0) continue;
    // Under the radiation condition a row without radiation is no candidate.
    if (rad && (rad[r] == blank || !(rad[r] < p.radiationLimit))) continue;
    const double c = times.clock[r];
    if (!wraps) {
      if (p.windowStart <= c && c <= p.windowEnd) cand[r] = d;
    } else if (c <= p.windowEnd) {
      cand[r] = d;
    } else if (c >= p.windowStart) {
      // The evening before belongs to the next day, when the data have that day.
      const std::size_t next = std::size_t(d) + 1;
      if (next < times.days.size() && times.days[next].number == times.days[std::size_t(d)].number + 1)
        cand[r] = int32_t(next);
    }
  }
  return cand;
}

// ed: the k rows ending at `point` are dark, humid and steady enough.
bool environmentKeeps(const Series& data, const RowTimes& times, const ZeroFlowParams& p, int col,
                      int32_t point) {
  if (times.intervalMinutes <= 0) return false;
  const int64_t k = int64_t(std::floor(p.edWindowMinutes / times.intervalMinutes + 0.5));
  const int64_t first = int64_t(point) - k + 1;
  if (k < 1 || first < 0) return false;
  const double blank = double(data.blank);
  auto mean = [&](int c, int64_t& n, double* sd) {
    const double* v = data.dataArray.column(kUnconverted, c);
    double sum = 0;
    n = 0;
    for (int64_t r = first; r <= point; ++r) {
      if (v[r] == blank) continue;
      sum += v[r];
      ++n;
    }
    if (n == 0) return kNaN;
    const double m = sum / double(n);
    if (sd && n > 1) {
      double sq = 0;
      for (int64_t r = first; r <= point; ++r)
        if (v[r] != blank) sq += (v[r] - m) * (v[r] - m);
      *sd = std::sqrt(sq / double(n - 1));
    }
    return m;
  };
  int64_t n = 0;
  const double radiation = mean(p.edRadiationCol, n, nullptr);
  if (n == 0 || !(radiation <= p.srLimit)) return false;
  const double vpd = mean(p.edVpdCol, n, nullptr);
  if (n == 0 || !(vpd <= p.vpdLimit)) return false;
  double sd = 0;
  const double reading = mean(col, n, &sd);
  if (n < 2 || reading == 0) return false;
  return sd / std::fabs(reading) * 100 <= p.cvLimit;
}

// The valued days of mw and dr, by day number.
struct Valued {
  std::vector<std::size_t> at;  // index into the column's days
  std::vector<int32_t> number;
  std::vector<double> P;
};

// For each valued day: the index of the valued day whose window it uses (itself when its window
// fits the days with a value, else the nearest one that fits; the earlier on a tie).
std::vector<std::size_t> windowOwners(const Valued& v, int a, int b, std::vector<char>& fits) {
  const std::size_t n = v.number.size();
  std::vector<std::size_t> owner(n);
  fits.assign(n, 0);
  const int32_t first = v.number.front(), last = v.number.back();
  std::vector<std::size_t> fitting;
  for (std::size_t i = 0; i < n; ++i) {
    if (v.number[i] - a >= first && v.number[i] + b <= last) {
      fits[i] = 1;
      fitting.push_back(i);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (fits[i] || fitting.empty()) {
      owner[i] = i;
      continue;
    }
    // The nearest fitting valued day; the earlier one on a tie.
    auto it = std::lower_bound(fitting.begin(), fitting.end(), i,
                               [&](std::size_t f, std::size_t x) { return v.number[f] < v.number[x]; });
    std::size_t best = it == fitting.end() ? fitting.back() : *it;
    if (it != fitting.begin()) {
      const std::size_t before = *(it - 1);
      if (it == fitting.end() || v.number[i] - v.number[before] <= v.number[best] - v.number[i])
        best = before;
    }
    owner[i] = best;
  }
  return owner;
}

// Calls f(j) for the valued days j in day i's window.
template <typename F>
void forWindow(const Valued& v, std::size_t i, int a, int b, F f) {
  const int32_t lo = v.number[i] - a, hi = v.number[i] + b;
  std::size_t j = i;
  while (j > 0 && v.number[j - 1] >= lo) --j;
  for (; j < v.number.size() && v.number[j] <= hi; ++j)
    if (v.number[j] >= lo) f(j);
}

void movingWindow(ColumnZeroFlow& out, const Valued& v, int days, bool regression) {
  const int a = (days - 1) / 2, b = days - 1 - a;
  std::vector<char> fits;
  const std::vector<std::size_t> owner = windowOwners(v, a, b, fits);
  const std::size_t n = v.number.size();
  std::vector<double> result(n, kNaN);
  if (!regression) {
    for (std::size_t i = 0; i < n; ++i) {
      if (owner[i] != i) continue;
      double m = -std::numeric_limits<double>::infinity();
      forWindow(v, i, a, b, [&](std::size_t j) { m = std::max(m, v.P[j]); });
      result[i] = m;
    }
  } else {
    std::vector<double> m1(n, kNaN);
    for (std::size_t i = 0; i < n; ++i) {
      if (owner[i] != i) continue;
      double sum = 0;
      int count = 0;
      forWindow(v, i, a, b, [&](std::size_t j) { sum += v.P[j], ++count; });
      m1[i] = sum / count;
    }
    // A day below its own window's mean drops out.
    std::vector<char> dropped(n, 0);
    for (std::size_t i = 0; i < n; ++i) dropped[i] = v.P[i] < m1[owner[i]];
    for (std::size_t i = 0; i < n; ++i) {
      if (owner[i] != i) continue;
      double sum = 0;
      int count = 0;
      forWindow(v, i, a, b, [&](std::size_t j) {
        if (!dropped[j]) sum += v.P[j], ++count;
      });
      if (count > 0) result[i] = sum / count;
    }
    // A window with nothing left takes the m2 of the nearest day that has one (earlier on a tie).
    std::vector<double> filled = result;
    for (std::size_t i = 0; i < n; ++i) {
      if (owner[i] != i || !std::isnan(result[i])) continue;
      std::size_t best = n;
      for (std::size_t j = i; j-- > 0;)
        if (owner[j] == j && !std::isnan(result[j])) {
          best = j;
          break;
        }
      for (std::size_t j = i + 1; j < n; ++j)
        if (owner[j] == j && !std::isnan(result[j])) {
          if (best == n || v.number[j] - v.number[i] < v.number[i] - v.number[best]) best = j;
          break;
        }
      if (best < n) filled[i] = result[best];
    }
    for (std::size_t i = 0; i < n; ++i)
      if (std::isnan(result[i])) fits[i] = 0;  // took a neighbour's m2
    result = filled;
  }
  for (std::size_t i = 0; i < n; ++i) {
    DailyDtmax& day = out.days[v.at[i]];
    day.value = result[owner[i]];
    day.own = owner[i] == i && fits[i];
  }
}

// Writes B from the placements of mw/dr: linear in rows between them, or held to the next. A run
// of at least longGap rows without a reading is not bridged: each side holds its placement's value
// up to it (readings between two such runs the nearer one's).
void writePlacements(Series& data, int col, const ColumnZeroFlow& z, bool dailySteps, int32_t longGap) {
  const double* x = data.dataArray.column(kUnconverted, col);
  double* base = data.dataArray.column(kBaseline, col);
  double* out = data.dataArray.column(kConverted, col);
  const double blank = double(data.blank);
  const std::vector<int32_t>& at = z.points;
  const std::vector<double>& v = z.placeValues;
  std::size_t i = 0;
  std::vector<BlankRun> runs =
      i + 1 < at.size() ? longBlankRuns(data, col, at[0], at[1], longGap) : std::vector<BlankRun>{};
  for (int32_t r = 0; r < data.lines; ++r) {
    while (i + 1 < at.size() && at[i + 1] <= r) {
      ++i;
      runs =
          i + 1 < at.size() ? longBlankRuns(data, col, at[i], at[i + 1], longGap) : std::vector<BlankRun>{};
    }
    if (x[r] == blank) continue;
    double b = v[i];
    if (r > at[i] && i + 1 < at.size()) {
      if (!runs.empty()) {
        if (r > runs.back().last)
          b = v[i + 1];
        else if (r > runs.front().first && r - at[i] > at[i + 1] - r)
          b = v[i + 1];
      } else if (!dailySteps) {
        b = v[i] + (v[i + 1] - v[i]) * double(r - at[i]) / double(at[i + 1] - at[i]);
      }
    }
    base[r] = b;
    out[r] = builtInOutput(x[r], b, blank);
  }
}

// Writes B from baseline points: held before the first and after the last, linear between (held
// up to a run of at least longGap rows without a reading on each side of it).
void writePoints(Series& data, int col, const std::vector<int32_t>& points, int32_t longGap) {
  holdBaseline(data, col, 0, points.front() - 1, data.dataArray.at(kUnconverted, col, points.front()));
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    segmentBetween(data, col, points[i], points[i + 1], longGap);
  if (points.size() == 1)
    holdBaseline(data, col, points[0], points[0], data.dataArray.at(kUnconverted, col, points[0]));
  holdBaseline(data, col, points.back() + 1, data.lines - 1,
               data.dataArray.at(kUnconverted, col, points.back()));
}

std::string columnName(const Series& data, int col) {
  const std::string label = std::size_t(col) < data.labels.size() ? data.labels[std::size_t(col)] : "";
  return label.empty() ? std::to_string(col + 1) : std::to_string(col + 1) + " (" + label + ")";
}

std::string numberText(double v) {
  if (std::isnan(v)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

// The lull detection with the series' detection parameters over every probe column. Its refusals
// show their own messages.
ZeroFlowResult applyLull(Series& ds, const ZeroFlowParams& p, EngineContext& ctx) {
  ZeroFlowResult result;
  if (p.column >= 0) {
    result.message = "The lull detection treats every probe column at once.";
    return result;
  }
  if (!runDetection(ds, ctx)) return result;
  ds.automaticMode = true;
  for (const char flag : ds.points.allFlags()) result.points += flag != 0;
  for (std::size_t k = 0; k < ds.points.sensorCol.size(); ++k) {
    const char* f = std::as_const(ds.points).of(int(k));
    if (f && std::find(f, f + ds.lines, 1) == f + ds.lines)
      result.columnsWithoutPoint.push_back(ds.points.sensorCol[k] - 1);
  }
  result.status = ZeroFlowStatus::Applied;
  return result;
}

}  // namespace

const char* methodName(ZeroFlowMethod method) {
  for (const MethodName& m : kMethodNames)
    if (m.method == method) return m.name;
  return "";
}

std::optional<ZeroFlowMethod> methodFromName(const std::string& name) {
  for (const MethodName& m : kMethodNames)
    if (name == m.name) return m.method;
  return std::nullopt;
}

std::vector<int32_t> predawnCandidates(const Series& data, const RowTimes& times, const ZeroFlowParams& p) {
  return candidateDays(data, times, p);
}

ColumnZeroFlow zeroFlowColumn(const Series& data, const RowTimes& times, const ZeroFlowParams& p, int col) {
  return zeroFlowColumn(data, times, p, candidateDays(data, times, p), col);
}

ColumnZeroFlow zeroFlowColumn(const Series& data, const RowTimes& times, const ZeroFlowParams& p,
                              const std::vector<int32_t>& cand, int col) {
  ColumnZeroFlow z;
  z.days.resize(times.days.size());
  for (std::size_t d = 0; d < z.days.size(); ++d) {
    z.days[d].col = col;
    z.days[d].day = int32_t(d);
    z.days[d].P = kNaN;
    z.days[d].value = kNaN;
  }
  if (!data.dataArray.contains(col, 0) || cand.size() != std::size_t(data.lines)) return z;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double blank = double(data.blank);
  for (std::size_t r = 0; r < cand.size(); ++r) {
    const int32_t d = cand[r];
    if (d < 0 || x[r] == blank || !std::isfinite(x[r])) continue;
    double& P = z.days[std::size_t(d)].P;
    if (std::isnan(P) || x[r] > P) P = x[r];
  }
  // Every candidate equal to its day's maximum is a point: a tied plateau keeps B flat.
  std::vector<int32_t> predawn;
  for (std::size_t r = 0; r < cand.size(); ++r) {
    const int32_t d = cand[r];
    if (d >= 0 && x[r] == z.days[std::size_t(d)].P) predawn.push_back(int32_t(r));
  }
  for (int32_t r : predawn) {
    DailyDtmax& day = z.days[std::size_t(cand[std::size_t(r)])];
    day.pointRow = std::max(day.pointRow, r);
  }
  int32_t firstNumber = 0, lastNumber = -1;
  bool any = false;
  for (const DailyDtmax& day : z.days) {
    if (std::isnan(day.P)) continue;
    const int32_t n = times.days[std::size_t(day.day)].number;
    if (!any) firstNumber = lastNumber = n;
    firstNumber = std::min(firstNumber, n);
    lastNumber = std::max(lastNumber, n);
    any = true;
  }
  z.spanDays = any ? lastNumber - firstNumber + 1 : 0;

  switch (p.method) {
    case ZeroFlowMethod::Lull:
      break;
    case ZeroFlowMethod::Predawn:
      z.points = std::move(predawn);
      for (DailyDtmax& day : z.days) {
        day.value = day.P;
        day.own = !std::isnan(day.P);
      }
      break;
    case ZeroFlowMethod::Environmental: {
      for (DailyDtmax& day : z.days) day.pointRow = -1;
      for (int32_t r : predawn) {
        if (!environmentKeeps(data, times, p, col, r)) continue;
        z.points.push_back(r);
        DailyDtmax& day = z.days[std::size_t(cand[std::size_t(r)])];
        day.pointRow = r;
        day.value = day.P;
        day.own = true;
      }
      // A day without a kept point shows the value of the nearest day with one (earlier on a tie).
      std::vector<std::size_t> kept;
      for (std::size_t d = 0; d < z.days.size(); ++d)
        if (z.days[d].own) kept.push_back(d);
      for (std::size_t d = 0; d < z.days.size() && !kept.empty(); ++d) {
        if (z.days[d].own) continue;
        const int32_t n = times.days[d].number;
        auto it = std::lower_bound(kept.begin(), kept.end(), d);
        std::size_t best = it == kept.end() ? kept.back() : *it;
        if (it != kept.begin()) {
          const std::size_t before = *(it - 1);
          if (it == kept.end() || n - times.days[before].number <= times.days[best].number - n) best = before;
        }
        z.days[d].value = z.days[best].value;
      }
      break;
    }
    case ZeroFlowMethod::MovingWindow:
    case ZeroFlowMethod::DoubleRegression: {
      Valued v;
      for (std::size_t d = 0; d < z.days.size(); ++d) {
        if (std::isnan(z.days[d].P)) continue;
        v.at.push_back(d);
        v.number.push_back(times.days[d].number);
        v.P.push_back(z.days[d].P);
      }
      if (v.at.empty() || z.spanDays < p.days) break;
      movingWindow(z, v, p.days, p.method == ZeroFlowMethod::DoubleRegression);
      for (std::size_t i = 0; i < v.at.size(); ++i) {
        const DailyDtmax& day = z.days[v.at[i]];
        if (day.pointRow < 0 || std::isnan(day.value)) continue;
        z.points.push_back(day.pointRow);
        z.placeValues.push_back(day.value);
      }
      break;
    }
  }
  for (DailyDtmax& day : z.days)
    day.pointClock = day.pointRow >= 0 ? times.clock[std::size_t(day.pointRow)] : 0;
  return z;
}

int32_t dayOfMissingRows(double intervalMinutes) {
  if (!(intervalMinutes > 0)) return 0;
  const double rows = std::ceil(1440 / intervalMinutes - 1e-9);
  return rows > double(std::numeric_limits<int32_t>::max()) ? 0 : std::max<int32_t>(1, int32_t(rows));
}

std::vector<int> probeColumns(const Series& ds, const ZeroFlowParams& params) {
  if (params.column >= 0) return {params.column};
  std::vector<int> cols;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c)) cols.push_back(c);
  return cols;
}

ZeroFlowFound findZeroFlow(const Series& ds, const ZeroFlowParams& p, EngineContext& ctx) {
  ZeroFlowFound run;
  ZeroFlowResult& result = run.result;
  auto refuse = [&](std::string text) {
    result.status = ZeroFlowStatus::Refused;
    result.message = std::move(text);
    return run;
  };
  if (!ds.hasData() || ds.dataArray.lines() != ds.lines)
    return refuse("There is no data for the zero-flow method.");
  if (p.method == ZeroFlowMethod::Lull) {
    result.status = ZeroFlowStatus::Applied;
    return run;
  }
  if (!ds.dataArray.contains(p.time.dateCol, 0) || !ds.dataArray.contains(p.time.timeCol, 0))
    return refuse("These methods need the date and time columns; set them in Tools > Options.");
  run.cols = probeColumns(ds, p);
  const std::vector<int>& cols = run.cols;
  for (int c : cols)
    if (!ds.dataArray.contains(c, 0))
      return refuse(columnOutside("probe", std::to_string(c + 1), ds.columns));
  if (cols.empty())
    return refuse("Every column is marked \"Do not convert\": there is no probe column to treat.");

  const std::string statusBefore = ctx.progress.currentStatus();
  ctx.progress.status("Finding zero-flow points...");
  ctx.hooks.setBusy(true);
  const RowTimes& times = ds.times;
  const std::vector<int32_t> candidates = candidateDays(ds, times, p);
  std::vector<ColumnZeroFlow>& found = run.found;
  found.resize(cols.size());
  std::atomic<bool> cancelled{false};
  std::atomic<int64_t> done{0};
  auto tick = [&] {
    ctx.progress.rowCounter(done.load());
    ctx.progress.processEvents();
    if (ctx.progress.cancelRequested()) cancelled = true;
  };
  tick();
  const int threads = threadCount(0);
  runTasks(
      int(cols.size()), threads,
      [&](int i) {
        if (cancelled) return;
        found[std::size_t(i)] = zeroFlowColumn(ds, times, p, candidates, cols[std::size_t(i)]);
        done += ds.lines;
      },
      tick);
  tick();
  auto finish = [&](ZeroFlowStatus status) {
    ctx.hooks.setBusy(false);
    ctx.progress.status(statusBefore);
    result.status = status;
    return run;
  };
  if (cancelled) return finish(ZeroFlowStatus::Cancelled);

  result.daily.days = times.days;
  result.daily.hasYear = times.hasYear;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const ColumnZeroFlow& z = found[i];
    if (givesPlacements(p.method) && z.spanDays > 0 && z.spanDays < p.days) {
      finish(ZeroFlowStatus::Refused);
      return refuse("The series of column " + columnName(ds, cols[i]) + " is shorter than " +
                    std::to_string(p.days) + " days: its predawn values span " + std::to_string(z.spanDays) +
                    " calendar days. Choose fewer days.");
    }
    if (z.points.empty())
      result.columnsWithoutPoint.push_back(cols[i]);
    else
      run.changed.push_back(cols[i]);
    result.points += int64_t(z.points.size());
    result.daily.rows.insert(result.daily.rows.end(), z.days.begin(), z.days.end());
  }
  if (run.changed.empty()) {
    finish(ZeroFlowStatus::Refused);
    return refuse("The method found no zero-flow point in any column; the data are unchanged.");
  }
  ctx.hooks.setBusy(false);
  result.status = ZeroFlowStatus::Applied;
  run.statusBefore = statusBefore;
  return run;
}

ZeroFlowResult writeZeroFlow(Series& ds, const ZeroFlowParams& p, ZeroFlowFound&& run, EngineContext& ctx) {
  ZeroFlowResult result = std::move(run.result);
  if (result.status != ZeroFlowStatus::Applied) return result;
  if (p.method == ZeroFlowMethod::Lull) return applyLull(ds, p, ctx);
  const std::vector<int>& cols = run.cols;
  const std::vector<ColumnZeroFlow>& found = run.found;
  const RowTimes& times = ds.times;
  ctx.hooks.setBusy(true);
  ctx.progress.status("Converting all data...");
  const int threads = threadCount(0);
  std::atomic<int64_t> done{0};
  auto tick = [&] {
    ctx.progress.rowCounter(done.load());
    ctx.progress.processEvents();
  };
  const bool onPoints = !givesPlacements(p.method);
  // pd and ed lay their points as the automatic mode's, beside any other sensors' points.
  std::vector<int32_t> sensorCol;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c)) sensorCol.push_back(c + 1);
  if (onPoints && (!ds.automaticStateFits() || ds.points.sensorCol != sensorCol)) {
    ds.points.reset(sensorCol, ds.lines);
    ds.sensors = int32_t(sensorCol.size());
  }
  if (ds.points.holdEnds.size() != ds.points.sensorCol.size())
    ds.points.holdEnds.resize(ds.points.sensorCol.size(), 0);
  if (ds.points.longGapRows.size() != ds.points.sensorCol.size())
    ds.points.longGapRows.resize(ds.points.sensorCol.size(), 0);
  const int32_t longGap = dayOfMissingRows(times.intervalMinutes);
  auto sensorOf = [&](int col) {
    for (std::size_t k = 0; k < ds.points.sensorCol.size(); ++k)
      if (ds.points.sensorCol[k] == col + 1) return int(k);
    return -1;
  };
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (!found[i].points.empty()) work.push_back(i);
  // The sensors' flags are taken before the tasks start: the tasks write them side by side.
  std::vector<char*> sensorFlags(ds.points.sensorCol.size(), nullptr);
  if (ds.points.fits(ds.columns, ds.lines))
    for (std::size_t k = 0; k < sensorFlags.size(); ++k) sensorFlags[k] = ds.points.of(int(k));
  runTasks(
      int(work.size()), threads,
      [&](int w) {
        const std::size_t i = work[std::size_t(w)];
        const int col = cols[i];
        const int k = sensorOf(col);
        char* flags = k >= 0 ? sensorFlags[std::size_t(k)] : nullptr;
        if (flags) std::fill(flags, flags + ds.lines, 0);
        if (onPoints) {
          if (flags)
            for (int32_t r : found[i].points) flags[r] = 1;
          if (k >= 0) {
            ds.points.holdEnds[std::size_t(k)] = 1;
            ds.points.longGapRows[std::size_t(k)] = longGap;
          }
          writePoints(ds, col, found[i].points, longGap);
        } else {
          if (k >= 0) {
            ds.points.holdEnds[std::size_t(k)] = 0;
            ds.points.longGapRows[std::size_t(k)] = 0;
          }
          writePlacements(ds, col, found[i], p.dailySteps, longGap);
        }
        done += ds.lines;
      },
      tick);
  ds.points.recount();
  ctx.progress.rowCounter(done.load());
  if (onPoints) {
    ds.automaticMode = true;
    ds.lullFlags.assign(std::size_t(ds.lines), 0);  // no lull bands: the points come from the clock
  }
  for (int col : run.changed) ds.recordOf(col).baseline = zeroFlowRecordText(p);
  ctx.hooks.setBusy(false);
  ctx.progress.status(run.statusBefore);
  return result;
}

ZeroFlowResult applyZeroFlow(Series& ds, const ZeroFlowParams& p, EngineContext& ctx) {
  return writeZeroFlow(ds, p, findZeroFlow(ds, p, ctx), ctx);
}

std::string zeroFlowRecordText(const ZeroFlowParams& p) {
  auto clock = [](double minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", int(minutes) / 60, int(minutes) % 60);
    return std::string(text);
  };
  std::string text = methodName(p.method);
  if (p.method == ZeroFlowMethod::Lull) return text;
  text += " window " + clock(p.windowStart) + "-" + clock(p.windowEnd);
  if (p.radiationCol >= 0)
    text +=
        " radiation column " + std::to_string(p.radiationCol + 1) + " below " + numberText(p.radiationLimit);
  if (givesPlacements(p.method))
    text += " days " + std::to_string(p.days) + (p.dailySteps ? " daily steps" : "");
  if (p.method == ZeroFlowMethod::Environmental)
    text += " ed window " + numberText(p.edWindowMinutes) + " min sr " + numberText(p.srLimit) + " vpd " +
            numberText(p.vpdLimit) + " cv " + numberText(p.cvLimit);
  return text;
}

std::string columnsWithoutPointText(const Series& ds, const std::vector<int>& columns) {
  if (columns.empty()) return {};
  std::string text = columns.size() == 1 ? "No zero-flow point was found in column "
                                         : "No zero-flow point was found in columns ";
  for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + columnName(ds, columns[i]);
  return text + "; left as it was.";
}

std::string dailyDtmaxCsv(const DailyTable& table, const Series& data) {
  std::string out = "column,label,date,year,doy,P,point_time,value,own\n";
  for (const DailyDtmax& row : table.rows) {
    const RowDay& day = table.days[std::size_t(row.day)];
    const std::string label =
        std::size_t(row.col) < data.labels.size() ? data.labels[std::size_t(row.col)] : "";
    out += std::to_string(row.col + 1) + ',' + csvField(label) + ',';
    if (table.hasYear)
      out += calendarDate(day.year, day.doy) + ',' + std::to_string(day.year);
    else
      out += ',';
    out += ',' + std::to_string(day.doy) + ',' + numberText(row.P) + ',';
    if (row.pointRow >= 0) {
      const int minutes = int(std::floor(row.pointClock));
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
      out += text;
    }
    out += ',' + numberText(row.value) + ',' + (row.own ? "1" : "0") + '\n';
  }
  return out;
}

}  // namespace xylo
