/*
 * Fills the three planes of a table from imported columns, and widens or narrows the table of an
 * open Series. toParsedFile makes a new file of a whole import; joinOnTime and addVpdColumn work
 * out values and hand them to appendColumns, and removeLastColumns cuts columns off the end. A
 * join needs row times first: rowMillisOf gives them, and mostFrequentStep turns them into the
 * interval that limits near matches. Widening and narrowing fill a second Table and move it into
 * the Series after allocation has succeeded, so both tables are in memory for a while and a
 * refusal leaves the Series unchanged.
 */
#include "io/import_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/parallel.h"
#include "io/cell_text.h"

namespace xylo {
namespace {

// The Series gets its column count through a cast to int16_t, so a larger count would not survive
// it.
constexpr int kMaxColumns = std::numeric_limits<int16_t>::max();

ReadMessage failure(std::string text) {
  return ReadMessage{std::move(text), kImportErrorTitle, Icon::Critical};
}

std::string notEnoughMemory(int64_t rows, int64_t columns) {
  return "Not enough memory for " + std::to_string(rows) + " rows of " + std::to_string(columns) +
         " columns!";
}

// The labels of `data` without the empty element after the last.
std::vector<std::string> labelsOf(const Series& data) {
  std::vector<std::string> labels(data.labels.begin(), data.labels.end());
  if (!labels.empty() && labels.back().empty() && labels.size() > std::size_t(data.columns))
    labels.pop_back();
  // Cuts surplus labels and pads missing ones; the loop then puts the 1-based column number
  // wherever a label is empty. Labels {"a", ""} with three columns become "a", "2", "3".
  labels.resize(std::size_t(data.columns));
  for (std::size_t c = 0; c < labels.size(); ++c)
    if (labels[c].empty()) labels[c] = std::to_string(c + 1);
  return labels;
}

// Rebuilds data's table with `extra` more columns labelled `labels` with `units` ("" where none);
// fill(plane-1 column pointer, k) writes new column k. False (data untouched) when it does not fit.
template <typename Fill>
bool appendColumns(Series& data, int extra, const std::vector<std::string>& labels,
                   const std::vector<std::string>& units, bool zeroOut, uint64_t memoryLimit, Fill&& fill) {
  const int old = data.columns;
  // The sum is formed in int, so the limit is tested on the true count before the cast to int16_t
  // further down.
  if (old + extra > kMaxColumns || extra < 1) return false;
  Table table;
  const int32_t rows = data.lines;
  if (!table.allocate(old + extra, rows, false, memoryLimit)) return false;
  const double bv = double(data.blank);
  // Columns may be handled at the same time, so a task writes to its own column alone, and `fill`
  // must tolerate concurrent calls with different k.
  parallelFor(std::size_t(old + extra), [&](std::size_t c) {
    const int col = int(c);
    if (col < old) {
      table.copyColumn(col, data.dataArray, col);
      return;
    }
    fill(table.column(kUnconverted, col), col - old);
    table.fillColumn(kBaseline, col, bv);
    table.fillColumn(kConverted, col, zeroOut ? 0.0 : bv);
  });
  // labelsOf goes by data.columns, so this has to come before the new count is stored. The empty
  // element it drops is put back after the last new label.
  std::vector<std::string> all = labelsOf(data);
  all.insert(all.end(), labels.begin(), labels.end());
  all.emplace_back();
  data.dataArray = std::move(table);
  data.columns = int16_t(old + extra);
  data.labels = std::move(all);
  // Units stay absent until a column has one.
  const bool anyUnit =
      std::any_of(units.begin(), units.end(), [](const std::string& u) { return !u.empty(); });
  if (anyUnit || !data.units.empty()) {
    // Padding to the old count first puts the new units at their own columns: three columns
    // without units plus {"kPa"} give "", "", "", "kPa". The last resize fills up when fewer units
    // than new columns were passed.
    data.units.resize(std::size_t(old));
    data.units.insert(data.units.end(), units.begin(), units.end());
    data.units.resize(std::size_t(data.columns));
  }
  return true;
}

}  // namespace

// Consumes the values of `table` column by column, while its labels, units and roles stay readable
// for the second loop and the columnOf calls. The refusals come before the first value is moved.
AdoptResult toParsedFile(ImportedTable&& table, bool labelsWithUnits, bool zeroOut, uint64_t memoryLimit) {
  AdoptableImport a;
  ParsedFile& f = a.file;
  const int columns = int(table.columns.size());
  if (columns < 1) return failure(kNoDataColumns);
  if (table.rows < 1) return failure(kNoDataRows);
  if (!f.table.allocate(columns, table.rows, false, memoryLimit))
    return failure(notEnoughMemory(table.rows, columns));
  f.columns = columns;
  f.lines = table.rows;
  f.blank = table.blank;
  f.foreign = true;
  f.labelsInFile = false;
  const double bv = double(table.blank);
  const std::size_t rows = std::size_t(table.rows);
  // One task per column, and a task touches just its own source vector and its own place in the
  // planes. Memory use falls as the copying goes on.
  runTasks(columns, threadCount(0), [&](int c) {
    std::vector<double>& values = table.columns[std::size_t(c)].values;
    double* in = f.table.column(kUnconverted, c);
    // A column longer than table.rows is cut, and a shorter one is filled up with the blank number
    // below.
    std::copy(values.begin(), values.begin() + std::ptrdiff_t(std::min(rows, values.size())), in);
    if (values.size() < rows) std::fill(in + values.size(), in + rows, bv);
    // Swapping with an empty vector gives the storage back; clear() would keep the capacity.
    std::vector<double>().swap(values);
    f.table.fillColumn(kBaseline, c, bv);
    f.table.fillColumn(kConverted, c, zeroOut ? 0.0 : bv);
  });
  bool text = false;
  for (int c = 0; c < columns; ++c) {
    const ImportedColumn& col = table.columns[std::size_t(c)];
    std::string label = col.label;
    if (labelsWithUnits && !col.unit.empty()) label += " (" + col.unit + ")";
    // One label that is not a number makes the whole line count as text. The test stands before
    // the move, which leaves `label` unusable.
    text = text || !cellNumber(label);
    f.labels.push_back(std::move(label));
    a.units.push_back(col.unit);
    a.doNotConvert.push_back(col.doNotConvert() ? 1 : 0);
  }
  f.labelsAreText = text ? 1 : 0;
  a.timeColumns.year = table.columnOf(ColumnRole::Year);
  a.timeColumns.doy = table.columnOf(ColumnRole::DayOfYear);
  a.timeColumns.time = table.columnOf(ColumnRole::Time);
  a.timeColumns.second = table.columnOf(ColumnRole::Second);
  if (a.timeColumns.doy >= 0) a.dateCol = int16_t(a.timeColumns.doy + 1);
  if (a.timeColumns.time >= 0) a.timeCol = int16_t(a.timeColumns.time + 1);
  return a;
}

std::vector<int64_t> rowMillisOf(const RowTimes& t) {
  // Without a year the day of year counts in 2000, as a table without a year column is read.
  const int64_t noYearBase = timeFromFields(2000, 1, 0) / kMsPerDay - 1;
  std::vector<int64_t> ms(t.dayOf.size(), kNoTime);
  for (std::size_t r = 0; r < ms.size(); ++r) {
    const int32_t d = t.dayOf[r];
    // A row without a valid day index or with a NaN clock keeps the kNoTime it was created with.
    if (d < 0 || std::size_t(d) >= t.days.size() || std::isnan(t.clock[r])) continue;
    // noYearBase is 10956, the day before 1 January 2000, so day of year 1 gives 10957. With a
    // year column the number is already a full day count.
    const int64_t day =
        t.hasYear ? t.days[std::size_t(d)].number : noYearBase + t.days[std::size_t(d)].number;
    // The clock is in minutes: 750.5 becomes 45030000 ms. Rounding to whole milliseconds lets
    // joinOnTime compare times with ==.
    ms[r] = day * kMsPerDay + std::llround(t.clock[r] * 60000);
  }
  return ms;
}

int64_t mostFrequentStep(const std::vector<int64_t>& times) {
  std::vector<int64_t> steps;
  int64_t previous = kNoTime;
  for (int64_t t : times) {
    if (t == kNoTime) continue;
    // Repeated times and steps backwards add nothing, but `previous` still moves on, so 10, 5, 8
    // yields the single step 3.
    if (previous != kNoTime && t > previous) steps.push_back(t - previous);
    previous = t;
  }
  if (steps.empty()) return 0;
  std::sort(steps.begin(), steps.end());
  int64_t best = steps[0], bestCount = 0;
  for (std::size_t i = 0; i < steps.size();) {
    std::size_t j = i;
    while (j < steps.size() && steps[j] == steps[i]) ++j;
    // Equal steps form runs in ascending order, and the strict comparison keeps the earlier run on
    // a tie: 30, 30, 60, 60 gives 30.
    if (int64_t(j - i) > bestCount) best = steps[i], bestCount = int64_t(j - i);
    i = j;
  }
  return best;
}

JoinResult joinOnTime(Series& data, const std::vector<int64_t>& times, const ImportedTable& second,
                      bool zeroOut, uint64_t memoryLimit, bool labelsWithUnits) {
  const bool timed = std::any_of(times.begin(), times.end(), [](int64_t t) { return t != kNoTime; });
  if (!data.hasData() || !timed || times.size() != std::size_t(data.lines))
    return failure("The open data have no DOY and Time columns to match rows on.");
  // The times of `second` must also be in ascending order, because the rows are found by binary
  // search.
  if (second.times.size() != std::size_t(second.rows) || second.rows < 1) return failure(kNoTimeColumn);
  std::vector<int> taken;
  for (std::size_t c = 0; c < second.columns.size(); ++c)
    if (!isTimeRole(second.columns[c].role)) taken.push_back(int(c));
  if (taken.empty()) return failure("This file has no columns to add besides its time columns.");
  if (data.columns + int(taken.size()) > kMaxColumns) return failure(kTooManyColumns);

  std::vector<int64_t> sorted;
  for (int64_t t : times)
    if (t != kNoTime) sorted.push_back(t);
  // The rows of `data` may stand in any order; this sorted copy serves the interval alone, while
  // matching walks `times` itself.
  std::sort(sorted.begin(), sorted.end());
  const int64_t interval = mostFrequentStep(sorted);

  // The row of `second` for each row of data; -1 when none.
  JoinReport report;
  // Several rows of data may point to the same row of `second`, and rows of `second` that nothing
  // points to are left out.
  std::vector<int32_t> match(times.size(), -1);
  const std::vector<int64_t>& st = second.times;
  for (std::size_t r = 0; r < times.size(); ++r) {
    const int64_t t = times[r];
    if (t == kNoTime) {
      ++report.unmatched;
      continue;
    }
    // Finds the first time not before t, so among equal times in `second` the first row is used.
    // For an inexact time the two candidates are this row and the one before it.
    const auto at = std::lower_bound(st.begin(), st.end(), t);
    if (at != st.end() && *at == t) {
      match[r] = int32_t(at - st.begin());
      ++report.matchedExactly;
      continue;
    }
    // Nearest: the earlier on a tie; only within less than half the interval.
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    int32_t best = -1;
    if (at != st.begin()) best = int32_t(at - st.begin() - 1), bestDistance = t - *(at - 1);
    if (at != st.end() && *at - t < bestDistance) best = int32_t(at - st.begin()), bestDistance = *at - t;
    // Doubling the distance avoids halving an odd interval. At 30 minutes a row 14 minutes away
    // matches (28 < 30), one 15 minutes away does not. An interval of 0, as from a single time,
    // rules out near matches.
    if (best >= 0 && interval > 0 && 2 * bestDistance < interval) {
      match[r] = best;
      ++report.matchedNearby;
    } else {
      ++report.unmatched;
    }
  }

  for (int c : taken) {
    const ImportedColumn& col = second.columns[std::size_t(c)];
    std::string label = col.label;
    if (labelsWithUnits && !col.unit.empty()) label += " (" + col.unit + ")";
    report.labels.push_back(std::move(label));
    report.units.push_back(col.unit);
    // These flags go back in the report; the Series' own doNotConvert list is not extended here.
    report.doNotConvert.push_back(col.doNotConvert() ? 1 : 0);
  }
  // Taken before appendColumns raises data.columns, as it is the index of the first added column.
  report.firstColumn = data.columns;
  report.added = int(taken.size());
  const double bv = double(data.blank), secondBlank = double(second.blank);
  const bool fitted = appendColumns(
      data, report.added, report.labels, report.units, zeroOut, memoryLimit, [&](double* out, int k) {
        const std::vector<double>& values = second.columns[std::size_t(taken[std::size_t(k)])].values;
        for (std::size_t r = 0; r < match.size(); ++r) {
          const double v = match[r] < 0 ? bv : values[std::size_t(match[r])];
          // The two tables may use different blank numbers, so a missing value of `second` is
          // translated to that of `data`.
          out[r] = v == secondBlank ? bv : v;
        }
      });
  // After a refusal data.columns is still the old count, so the sum names the size that was asked
  // for.
  if (!fitted) return failure(notEnoughMemory(data.lines, data.columns + report.added));
  return report;
}

// Magnus formula: 0 degrees gives 0.6112 kPa, 20 degrees about 2.33 kPa.
double saturationVapourPressure(double t) {
  return 0.6112 * std::exp(17.62 * t / (243.12 + t));
}

double vapourPressureDeficit(double t, double rh) {
  // The clamp keeps a humidity reading above 100 from giving a negative deficit. At 20 degrees and
  // 50 % the result is about 1.17 kPa.
  return saturationVapourPressure(t) * (1.0 - std::clamp(rh, 0.0, 100.0) / 100.0);
}

int addVpdColumn(Series& data, int tempCol, int rhCol, const std::string& label, bool zeroOut,
                 uint64_t memoryLimit) {
  if (!data.hasData() || tempCol < 0 || rhCol < 0 || tempCol >= data.columns || rhCol >= data.columns)
    return -1;
  // Both pointers lead into the planes that appendColumns replaces, so they must not be used after
  // that call.
  const double* t = data.dataArray.column(kUnconverted, tempCol);
  const double* rh = data.dataArray.column(kUnconverted, rhCol);
  const double bv = double(data.blank);
  // Read before the table is rebuilt: the fill runs on the old planes' copies.
  std::vector<double> vpd(std::size_t(data.lines));
  for (std::size_t r = 0; r < vpd.size(); ++r) {
    // The blank number is an ordinary finite value and would pass through the formula as a
    // temperature or humidity, so it is tested apart from NaN and infinity.
    const bool missing = t[r] == bv || rh[r] == bv || !std::isfinite(t[r]) || !std::isfinite(rh[r]);
    vpd[r] = missing ? bv : vapourPressureDeficit(t[r], rh[r]);
  }
  const int column = data.columns;
  const bool fitted = appendColumns(data, 1, {label}, {kVpdUnit}, zeroOut, memoryLimit,
                                    [&](double* out, int) { std::copy(vpd.begin(), vpd.end(), out); });
  return fitted ? column : -1;
}

bool removeLastColumns(Series& data, int count) {
  // At least one column has to remain.
  if (count < 1 || count >= data.columns) return false;
  const int keep = data.columns - count;
  Table table;
  const int32_t rows = data.lines;
  if (!table.allocate(keep, rows, false)) return false;
  for (int c = 0; c < keep; ++c) table.copyColumn(c, data.dataArray, c);
  // As in appendColumns, the labels are taken while data.columns still holds the old count.
  std::vector<std::string> labels = labelsOf(data);
  labels.resize(std::size_t(keep));
  labels.emplace_back();
  data.dataArray = std::move(table);
  data.columns = int16_t(keep);
  data.labels = std::move(labels);
  // These per-column lists may be shorter than the table or empty, so they are cut where too long
  // but not padded.
  if (data.units.size() > std::size_t(keep)) data.units.resize(std::size_t(keep));
  if (data.doNotConvert.size() > std::size_t(keep)) data.doNotConvert.resize(std::size_t(keep));
  if (data.records.size() > std::size_t(keep)) data.records.resize(std::size_t(keep));
  // Points that no longer fit the narrower table are dropped together with the sensor count.
  if (!data.points.fits(data.columns, data.lines)) {
    data.points.clear();
    data.sensors = 0;
  }
  return true;
}

}  // namespace xylo
