/*
 * Finds the zero-flow points of probe columns and turns them into a baseline and converted output.
 * Searching and writing are separate: findZeroFlow only reads the series and returns its findings
 * per column, and writeZeroFlow changes the series, and only when the search ended as Applied.
 * Within the search, the candidate rows of each day give that day's maximum, the rows at the
 * maximum become its points, and the chosen method's own function works from them. Columns are
 * handled in parallel, each task writing to its own slot, and the merge runs in column order, so
 * the result does not depend on thread timing. The status text from before the search travels with
 * the findings, and the writing puts it back.
 */
#include "engine/zero_flow.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/quality/dtmax_jump.h"
#include "engine/quality/fields.h"
#include "engine/sap_flux.h"
#include "engine/zero_flow/auto_window.h"
#include "engine/zero_flow/methods.h"

namespace xylo {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// `typed` is the column number as the user counts it, from 1, so callers add 1 to the index before
// they pass it.
std::string columnOutside(const std::string& what, const std::string& typed, int columns) {
  return "The " + what + " column " + typed + " is not a column of the data (1 to " +
         std::to_string(columns) + ").";
}

// The day each row is a predawn candidate for, -1 when it is none (without its reading: that
// is per column).
std::vector<int32_t> candidateDays(const Series& data, const RowTimes& times, const ZeroFlowParams& p) {
  // One entry per row, holding an index into times.days rather than a calendar number.
  std::vector<int32_t> cand(times.dayOf.size(), -1);
  // The automatic window finds its candidates in each column's readings.
  if (p.autoWindow) return cand;
  // Null when no radiation column is set or it lies outside the data; the radiation condition is
  // then skipped. With a column, the negated comparison below also turns away a NaN reading.
  const double* rad = data.dataArray.contains(p.radiationCol, 0)
                          ? data.dataArray.column(kUnconverted, p.radiationCol)
                          : nullptr;
  const double blank = double(data.blank);
  // A window such as 22:00 to 06:00 (1320 to 360) runs over midnight. Both ends count as inside in
  // either form.
  const bool wraps = p.windowStart > p.windowEnd;
  for (std::size_t r = 0; r < cand.size(); ++r) {
    const int32_t d = times.dayOf[r];
    // A row without a day cannot be a candidate for one.
    if (d < 0) continue;
    // Under the radiation condition a row without radiation is no candidate.
    if (rad && (rad[r] == blank || !(rad[r] < p.radiationLimit))) continue;
    const double c = times.clock[r];
    if (!wraps) {
      if (p.windowStart <= c && c <= p.windowEnd) cand[r] = d;
    } else if (c <= p.windowEnd) {
      // After midnight the row already carries the right day: with 22:00 to 06:00, 05:00 on the
      // 5th counts for the 5th, as does 23:00 on the 4th through the branch below.
      cand[r] = d;
    } else if (c >= p.windowStart) {
      // The evening before belongs to the next day, when the data have that day.
      const std::size_t next = std::size_t(d) + 1;
      // The next entry of times.days may lie several calendar days later, because days without
      // rows can be absent. The evening is then dropped, so that it does not count for a day it
      // does not adjoin.
      if (next < times.days.size() && times.days[next].number == times.days[std::size_t(d)].number + 1)
        cand[r] = int32_t(next);
    }
  }
  return cand;
}

// Gives the column as the user counts it, with its label when there is one: index 2 labelled T1
// becomes "3 (T1)", and without a label just "3".
std::string columnName(const Series& data, int col) {
  const std::string label = std::size_t(col) < data.labels.size() ? data.labels[std::size_t(col)] : "";
  return label.empty() ? std::to_string(col + 1) : std::to_string(col + 1) + " (" + label + ")";
}

// The shortest text that reads back as `v`, for the record of a run's parameters.
std::string numberText(double v) {
  char text[64];
  // to_chars without a precision gives the shortest form that round-trips and ignores the locale,
  // so the record has a decimal point everywhere. 64 characters are ample for that form of a
  // double.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

// The entries depend on the clock and the radiation but not on a probe's readings, so one result
// serves all columns treated with the same parameters.
std::vector<int32_t> predawnCandidates(const Series& data, const RowTimes& times, const ZeroFlowParams& p) {
  return candidateDays(data, times, p);
}

// Works out the candidates for this one call; for several columns, compute them once and use the
// overload that takes them.
ColumnZeroFlow zeroFlowColumn(const Series& data, const RowTimes& times, const ZeroFlowParams& p, int col) {
  return zeroFlowColumn(data, times, p, candidateDays(data, times, p), col);
}

// Runs in a fixed order: the maximum P of each day, the rows that reach it, the row that stands
// for the day, the span of days, then the method's own function, which needs all of these, and
// last the daily steps, which need the values the method has set.
ColumnZeroFlow zeroFlowColumn(const Series& data, const RowTimes& times, const ZeroFlowParams& p,
                              const std::vector<int32_t>& timeCand, int col) {
  ColumnZeroFlow z;
  z.days.resize(times.days.size());
  // Every day gets its entry, even one without a usable reading; NaN in P and value marks it, and
  // the code below tests for that.
  for (std::size_t d = 0; d < z.days.size(); ++d) {
    z.days[d].col = col;
    z.days[d].day = int32_t(d);
    z.days[d].P = kNaN;
    z.days[d].value = kNaN;
  }
  // A column outside the data or a candidate list of another length gives the empty days and no
  // points. The length counts with the automatic window too, although the entries are not used
  // then.
  if (!data.dataArray.contains(col, 0) || timeCand.size() != std::size_t(data.lines)) return z;
  const double* x = data.dataArray.column(kUnconverted, col);
  const double blank = double(data.blank);
  std::vector<int32_t> ownCand;
  AutoWindow autoFound;
  if (p.autoWindow) {
    const double* rad = data.dataArray.contains(p.radiationCol, 0)
                            ? data.dataArray.column(kUnconverted, p.radiationCol)
                            : nullptr;
    ownCand = autoPredawnDays(x, blank, times, rad, p.radiationLimit, &autoFound);
  }
  const std::vector<int32_t>& cand = p.autoWindow ? ownCand : timeCand;
  for (std::size_t r = 0; r < cand.size(); ++r) {
    const int32_t d = cand[r];
    // Blanks and non-finite readings are left out here, so P is either a real reading or NaN.
    if (d < 0 || x[r] == blank || !std::isfinite(x[r])) continue;
    double& P = z.days[std::size_t(d)].P;
    if (std::isnan(P) || x[r] > P) P = x[r];
  }
  // Every candidate equal to its day's maximum is a point: a tied plateau keeps B flat.
  std::vector<int32_t> predawn;
  // A second pass is needed because a day's maximum is known only after all its candidates. With
  // readings 0.61, 0.64 and 0.64, P is 0.64 and the last two rows become points. A day whose P
  // stayed NaN gives none, as nothing equals NaN.
  for (std::size_t r = 0; r < cand.size(); ++r) {
    const int32_t d = cand[r];
    if (d >= 0 && x[r] == z.days[std::size_t(d)].P) predawn.push_back(int32_t(r));
  }
  // The first point of each day: at its maximum, or with the automatic window any of its points
  // (they are the highest readings of their stretches).
  std::vector<int32_t> firstRow(z.days.size(), -1);
  // The points are in row order, so the first one met is the earliest of its day, while pointRow
  // moves on to the latest.
  for (int32_t r : predawn) {
    const std::size_t d = std::size_t(cand[std::size_t(r)]);
    if (firstRow[d] < 0) firstRow[d] = r;
    z.days[d].pointRow = std::max(z.days[d].pointRow, r);
  }
  // Going backwards through the rows leaves the earliest candidate of each day in place. Days
  // without a point stay at -1.
  std::vector<int32_t> firstAny = firstRow;
  if (p.autoWindow)
    for (std::size_t r = cand.size(); r-- > 0;)
      if (cand[r] >= 0 && firstAny[std::size_t(cand[r])] >= 0) firstAny[std::size_t(cand[r])] = int32_t(r);
  if (p.placeFirst) {
    for (std::size_t d = 0; d < z.days.size(); ++d) z.days[d].pointRow = firstRow[d];
    if (p.autoWindow && autoFound.stretchHours > 0) {
      std::vector<int32_t> first(z.days.size(), -1);
      // Half the stretch in minutes: hours times 60, divided by 2.
      const double half = autoFound.stretchHours * 30;
      for (std::size_t r = 0; r < cand.size(); ++r) {
        if (cand[r] < 0) continue;
        const double t =
            double(times.days[std::size_t(times.dayOf[r])].number) * 1440 + times.clock[r] + half;
        // The day is the one in which the row's time plus half a stretch falls. With 4 hours, half
        // is 120: a row at 23:00 on day 10 reaches 01:00 and counts for day 11, while one at 22:00
        // reaches exactly midnight and stays with day 10.
        int32_t number = int32_t(std::floor(t / 1440));
        if (double(number) * 1440 == t) --number;  // midnight closes the day before
        // The search starts at the row's own day and goes forward, since the added half stretch
        // can only move the time later. When the data lack the day sought, the row is passed over.
        std::size_t d = std::size_t(times.dayOf[r]);
        while (d < z.days.size() && times.days[d].number < number) ++d;
        if (d < z.days.size() && times.days[d].number == number && first[d] < 0) first[d] = int32_t(r);
      }
      // Only days that have a point are moved; a day for which no row was found keeps its first
      // point at the maximum.
      for (std::size_t d = 0; d < z.days.size(); ++d)
        if (firstRow[d] >= 0 && first[d] >= 0) z.days[d].pointRow = first[d];
    }
  }
  // The span counts calendar days with both ends included, gaps and all: maxima on days 100 and
  // 104 alone give 5. It is 0 when no day has a maximum.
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

  const ZeroFlowMethodInfo& method = methodInfo(p.method);
  if (method.column) {
    // The method sees the series either cut into segments or as one whole.
    const DaySegments segments = p.trexSegments ? trexSegments(data, times, col) : wholeSeries(times);
    MethodInput input{data, times, p, cand, col, predawn, segments};
    method.column(z, input);
  }
  // pd and ed in daily steps: each day's value from its first point on.
  if (!method.placements && p.dailySteps) {
    std::vector<std::pair<int32_t, double>> steps;
    for (std::size_t d = 0; d < z.days.size(); ++d)
      if (firstAny[d] >= 0 && !std::isnan(z.days[d].value)) steps.emplace_back(firstAny[d], z.days[d].value);
    // The days are in calendar order, but their values are laid at rows, so the pairs are sorted
    // by row. Days without a value were left out above and make no step.
    std::sort(steps.begin(), steps.end());
    for (const auto& [row, value] : steps) {
      z.stepRows.push_back(row);
      z.stepValues.push_back(value);
    }
  }
  // Done last, so that the clock belongs to the final pointRow. 0 stands for midnight as well as
  // for no point; pointRow tells the two apart.
  for (DailyDtmax& day : z.days)
    day.pointClock = day.pointRow >= 0 ? times.clock[std::size_t(day.pointRow)] : 0;
  return z;
}

int32_t dayOfMissingRows(double intervalMinutes) {
  if (!(intervalMinutes > 0)) return 0;
  // The rows that make up one day, rounded up: 30 minutes give 48, 7 minutes give 206 (205.7). The
  // small subtraction keeps a quotient a hair above a whole number from counting one row too many.
  // An interval longer than a day still gives 1; an unknown interval, or a count beyond int32,
  // gives 0.
  const double rows = std::ceil(1440 / intervalMinutes - 1e-9);
  return rows > double(std::numeric_limits<int32_t>::max()) ? 0 : std::max<int32_t>(1, int32_t(rows));
}

std::vector<int> probeColumns(const Series& ds, const ZeroFlowParams& params) {
  // A column chosen by the user is taken as it is, even one marked as a parameter; findZeroFlow
  // checks that it exists.
  if (params.column >= 0) return {params.column};
  std::vector<int> cols;
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c)) cols.push_back(c);
  return cols;
}

// Leaves the series unchanged. The refusals ahead of the busy mark can return at once; from there
// on an early end has to go through `finish`, which takes the busy mark off and puts the status
// line back.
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
  // A method with a run of its own finds nothing here.
  if (methodInfo(p.method).run) {
    // Applied lets writeZeroFlow go past its status check and hand over to the method's own run.
    result.status = ZeroFlowStatus::Applied;
    return run;
  }
  if (!ds.dataArray.contains(p.time.dateCol, 0) || !ds.dataArray.contains(p.time.timeCol, 0) ||
      !timesCover(ds.times, ds.lines))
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
  // Worked out once and then only read by the tasks.
  const std::vector<int32_t> candidates = candidateDays(ds, times, p);
  std::vector<ColumnZeroFlow>& found = run.found;
  // Sized before the tasks start: each writes its own element, so no lock is needed, but the
  // vector must not grow meanwhile.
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
        // After a cancel the remaining columns are passed over quickly; those already under way
        // run to their end.
        if (cancelled) return;
        found[std::size_t(i)] = zeroFlowColumn(ds, times, p, candidates, cols[std::size_t(i)]);
        done += ds.lines;
      },
      tick);
  // Brings the counter up to date and picks up a cancel that arrived during the last tasks. It has
  // to come before the check below, since a cancelled run can leave entries of `found` unfilled.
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
    // Methods that give placements need a series of at least p.days: with days at 7, a span of 5
    // refuses the whole run, not just this column. A span of 0 passes, and the column is then
    // treated like the others by whether it has points.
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
    // The table takes the days of every column treated, including those without a point.
    result.daily.rows.insert(result.daily.rows.end(), z.days.begin(), z.days.end());
  }
  // At the default share; a run with a share of its own marks the table again.
  markDtmaxJumps(result.daily, qcDefault(QcField::DtmaxJump));
  if (run.changed.empty()) {
    // `finish` restores the display, then `refuse` adds the message; columnsWithoutPoint and the
    // daily table stay filled in the refused result.
    finish(ZeroFlowStatus::Refused);
    return refuse("The method found no zero-flow point in any column; the data are unchanged.");
  }
  ctx.hooks.setBusy(false);
  result.status = ZeroFlowStatus::Applied;
  // The status line still shows the search at this point; writeZeroFlow puts the earlier text back
  // when it is done.
  run.statusBefore = statusBefore;
  return run;
}

// Takes over the findings and expects the same series and parameters they were made with, since
// rows and columns are used as indices without another check.
ZeroFlowResult writeZeroFlow(Series& ds, const ZeroFlowParams& p, ZeroFlowFound&& run, EngineContext& ctx,
                             Baselines baselines) {
  ZeroFlowResult result = std::move(run.result);
  // A refused or cancelled search passes through with its message, before anything in the series
  // is touched.
  if (result.status != ZeroFlowStatus::Applied) return result;
  if (const ZeroFlowRunFn own = methodInfo(p.method).run) return own(ds, p, ctx);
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
  // Sensor columns are counted from 1, so column index 2 is stored as 3.
  for (int c = 0; c < ds.columns; ++c)
    if (!ds.isParameterColumn(c)) sensorCol.push_back(c + 1);
  if (onPoints && (!ds.automaticStateFits() || ds.points.sensorCol != sensorCol)) {
    ds.points.reset(sensorCol, ds.lines);
    ds.sensors = int32_t(sensorCol.size());
  }
  // One entry per sensor must exist before the tasks run, because they assign to single elements
  // side by side and a resize would move the storage under them.
  if (ds.points.holdEnds.size() != ds.points.sensorCol.size())
    ds.points.holdEnds.resize(ds.points.sensorCol.size(), 0);
  if (ds.points.longGapRows.size() != ds.points.sensorCol.size())
    ds.points.longGapRows.resize(ds.points.sensorCol.size(), 0);
  const int32_t longGap = dayOfMissingRows(times.intervalMinutes);
  // Columns without a point are left out, so their baseline and output stay as they were.
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (!found[i].points.empty()) work.push_back(i);
  // The sensors' flags are taken before the tasks start: the tasks write them side by side.
  std::vector<char*> sensorFlags(ds.points.sensorCol.size(), nullptr);
  if (ds.points.fits(ds.columns, ds.lines))
    for (std::size_t k = 0; k < sensorFlags.size(); ++k) sensorFlags[k] = ds.points.of(int(k));
  // The columns go in groups: each group's baselines, then its conversion. A run whose baselines
  // nobody reads afterwards gives each group's back before the next group's are written, so
  // that only about one baseline column per core is ever held; otherwise all form one group.
  const bool release = baselines == Baselines::ReleasedAfterConversion;
  const std::size_t group =
      release ? std::size_t(std::max(1, threads)) : std::max<std::size_t>(work.size(), 1);
  // The conversion, by far the larger part, in blocks of rows: as many columns as cores would
  // leave some cores idle while the last columns convert.
  const int32_t blockRows = 1 << 16;
  // Rounds up: 150000 rows need 3 blocks of 65536. The sum is taken in 64 bits, as adding to a row
  // count near the int32 limit would overflow.
  const int blocks = std::max(1, int((int64_t(ds.lines) + blockRows - 1) / blockRows));
  for (std::size_t from = 0; from < work.size(); from += group) {
    const std::size_t count = std::min(group, work.size() - from);
    runTasks(
        int(count), threads,
        [&](int w) {
          const std::size_t i = work[from + std::size_t(w)];
          const int col = cols[i];
          const int k = ds.points.sensorOf(col);
          char* flags = k >= 0 ? sensorFlags[std::size_t(k)] : nullptr;
          // Old points of this column are cleared whichever method runs; only methods that work on
          // points then set new ones.
          if (flags) std::fill(flags, flags + ds.lines, 0);
          if (onPoints) {
            if (flags)
              for (int32_t r : found[i].points) flags[r] = 1;
            if (k >= 0) {
              ds.points.holdEnds[std::size_t(k)] = 1;
              ds.points.longGapRows[std::size_t(k)] = longGap;
            }
          } else if (k >= 0) {
            ds.points.holdEnds[std::size_t(k)] = 0;
            ds.points.longGapRows[std::size_t(k)] = 0;
          }
          // A points method passes its rows alone, a placements method adds a value for each row,
          // and daily steps replace both rows and values with one pair per day.
          BaselineSource source{
              .rows = found[i].points, .values = {}, .dailySteps = p.dailySteps, .longGap = longGap};
          if (!onPoints) source.values = found[i].placeValues;
          if (onPoints && !found[i].stepRows.empty()) {
            source.rows = found[i].stepRows;
            source.values = found[i].stepValues;
          }
          writeBaseline(ds, col, source, {ds.dataArray.column(kBaseline, col), std::size_t(ds.lines)});
          ds.dataArray.column(kConverted, col);  // its cells, before the blocks below write them
        },
        tick);
    // Starts only after the baselines of the whole group are written, because the conversion needs
    // them. The task number holds both column and block: with 3 blocks, task 7 is the group's
    // column 2 (from 0) and block 1, rows 65536 to 131071.
    runTasks(
        int(count) * blocks, threads,
        [&](int t) {
          const int col = cols[work[from + std::size_t(t / blocks)]];
          const int32_t first = int32_t(t % blocks) * blockRows;
          // The last row is included, and the final block is cut at the end of the data: with
          // 150000 rows, block 2 covers 131072 to 149999.
          const int32_t last = std::min<int32_t>(ds.lines - 1, first + (blockRows - 1));
          convertBuiltIn(ds, col, first, last);
          done += last - first + 1;
        },
        tick);
    if (release)
      for (std::size_t w = from; w < from + count; ++w)
        ds.dataArray.releaseColumn(kBaseline, cols[work[w]], double(ds.blank));
  }
  // The tasks wrote the flags directly, so the counts kept beside them are renewed once all groups
  // are done.
  ds.points.recount();
  ctx.progress.rowCounter(done.load());
  // A placements method leaves the mode and the lull flags as they are.
  if (onPoints) {
    ds.automaticMode = true;
    ds.lullFlags.assign(std::size_t(ds.lines), 0);  // no lull bands: the points come from the clock
  }
  // The record is written only for columns that had points, the same ones that were converted
  // above.
  for (int col : run.changed) recordBuiltIn(ds.recordOf(col), zeroFlowRecordText(p));
  ctx.hooks.setBusy(false);
  ctx.progress.status(run.statusBefore);
  return result;
}

// Search and writing in one call; a refusal or cancel from the search comes back as the result
// with the series unchanged.
ZeroFlowResult applyZeroFlow(Series& ds, const ZeroFlowParams& p, EngineContext& ctx, Baselines baselines) {
  return writeZeroFlow(ds, p, findZeroFlow(ds, p, ctx), ctx, baselines);
}

// Writes the method's name and then only the fields that method reads, so a parameter without
// effect on the run does not appear. Switches that are off and a radiation column that is not set
// are left out too.
std::string zeroFlowRecordText(const ZeroFlowParams& p) {
  auto clock = [](double minutes) {
    char text[16];
    // Minutes after midnight become hours and minutes, with a fraction of a minute cut off: 330
    // gives 05:30.
    std::snprintf(text, sizeof text, "%02d:%02d", int(minutes) / 60, int(minutes) % 60);
    return std::string(text);
  };
  // The fields the method reads, in the table's order.
  std::string text = methodName(p.method);
  for (const ZeroFlowField field : methodInfo(p.method).fields) {
    switch (field) {
      case ZeroFlowField::Window:
        text += p.autoWindow ? std::string(" window auto")
                             : " window " + clock(p.windowStart) + "-" + clock(p.windowEnd);
        break;
      case ZeroFlowField::Radiation:
        if (p.radiationCol >= 0)
          text += " radiation column " + std::to_string(p.radiationCol + 1) + " below " +
                  numberText(p.radiationLimit);
        break;
      case ZeroFlowField::Days:
        text += " days " + std::to_string(p.days);
        break;
      case ZeroFlowField::DailySteps:
        if (p.dailySteps) text += " daily steps";
        break;
      case ZeroFlowField::EdWindow:
        text += " ed window " + numberText(p.edWindowMinutes) + " min";
        break;
      case ZeroFlowField::SrLimit:
        text += " sr " + numberText(p.srLimit);
        break;
      case ZeroFlowField::VpdLimit:
        text += " vpd " + numberText(p.vpdLimit);
        break;
      case ZeroFlowField::CvLimit:
        text += " cv " + numberText(p.cvLimit);
        break;
      case ZeroFlowField::Place:
        if (p.placeFirst) text += " place first";
        break;
      case ZeroFlowField::DrDrop:
        if (p.dropByWindow) text += " dr drop window";
        break;
      case ZeroFlowField::WindowEnds:
        if (p.shrinkEnds) text += " window ends shrink";
        break;
      case ZeroFlowField::Segments:
        if (p.trexSegments) text += " segments trex";
        break;
    }
  }
  return text;
}

// An empty list gives an empty text, so the result can be shown or appended without a check.
std::string columnsWithoutPointText(const Series& ds, const std::vector<int>& columns) {
  if (columns.empty()) return {};
  std::string text = columns.size() == 1 ? "No zero-flow point was found in column "
                                         : "No zero-flow point was found in columns ";
  for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? ", " : "") + columnName(ds, columns[i]);
  return text + "; left as it was.";
}

}  // namespace xylo
