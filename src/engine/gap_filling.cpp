/*
 * Blanks flagged readings, bridges short gaps in the readings with straight lines, fills long gaps
 * in the converted output with averages of measured values, and stores the outcome as code columns
 * in the table. A value is missing when it equals the series' blank number. Short filling changes
 * the readings and then has baseline and output recomputed, while long filling writes to the
 * output alone. Both record what they did in FillMarks, which addFlagColumns merges with the rule
 * flags into columns, so it has to run after the blanking and filling it reports.
 * marksFromFlagColumns goes the other way and rebuilds flags and fills from such columns.
 */
#include "engine/gap_filling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/equation.h"
#include "engine/recalculation.h"
#include "engine/recorded_conversion.h"

namespace xylo {

namespace {

// The sensor of the automatic mode that column `col` (0-based) belongs to, or -1.
int sensorOf(const Series& ds, int col) {
  // A result of -1 sends the callers down the path without baseline points, also when automatic
  // mode is on but its state does not fit the data.
  if (!ds.automaticMode || !ds.automaticStateFits()) return -1;
  return ds.points.sensorOf(col);
}

// Baseline and output of rows first..last of `col` after their readings changed.
void recomputeRows(Series& ds, int col, int32_t first, int32_t last, const CompiledEquation& equation,
                   EvalState& state) {
  // A column of a sensor gets its baseline from its points alone. The whole segment between the
  // nearest points on either side is drawn again, and without a point on both sides the baseline
  // and output stay as they are.
  const int k = sensorOf(ds, col);
  if (k >= 0) {
    const int32_t left = ds.points.atOrBefore(k, first);
    const int32_t right = ds.points.atOrAfter(k, last);
    if (left >= 0 && right >= 0 && left < right) segmentBetween(ds, col, left, right, ds.points.longGap(k));
    return;
  }
  const double blank = double(ds.blank);
  double* x = ds.dataArray.column(kUnconverted, col);
  double* b = ds.dataArray.column(kBaseline, col);
  double* out = ds.dataArray.column(kConverted, col);
  // The line needs a baseline value just before and just after the run, so a run touching the
  // first or last row is left alone. Without this test the reads below would leave the column.
  if (first == 0 || last + 1 >= ds.lines) return;
  const double b0 = b[first - 1];
  const double b1 = b[last + 1];
  if (b0 == blank || b1 == blank) return;
  // The run has last - first + 1 rows but one more interval than that. For rows 5 to 7 between
  // baselines 10 and 14 the step is 4 / 4 = 1, giving 11, 12 and 13.
  const double step = (b1 - b0) / double(last - first + 2);
  // A column with a recorded calibration does not go through the equation. It is converted in one
  // call after the loop, when the baseline of every row in the run is in place.
  const bool calibrated = recordedCalibration(std::as_const(ds).recordOf(col));
  for (int32_t r = first; r <= last; ++r) {
    b[r] = b0 + step * double(r - first + 1);
    if (!calibrated) out[r] = equation.eval(x[r], b[r], state);
  }
  if (calibrated) convertRecordedCalibration(ds, col);
}

}  // namespace

// The first mark of a column creates its code row, zeroed and `rows` long; later calls do not
// resize it. A row outside the range stores nothing, so row -1 serves to create the entry only.
void FillMarks::mark(int col, int32_t row, uint8_t code, int32_t rows) {
  auto it = std::find(cols.begin(), cols.end(), col);
  std::size_t i = std::size_t(it - cols.begin());
  if (it == cols.end()) {
    cols.push_back(col);
    codes.emplace_back(std::size_t(std::max<int32_t>(rows, 0)), 0);
  }
  if (row >= 0 && std::size_t(row) < codes[i].size()) codes[i][std::size_t(row)] = code;
}

// Answers 0 for a column never marked and for a row out of range, the same as for a row that was
// not filled.
uint8_t FillMarks::at(int col, int32_t row) const {
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (cols[i] == col)
      return row >= 0 && std::size_t(row) < codes[i].size() ? codes[i][std::size_t(row)] : 0;
  return 0;
}

std::vector<int> columnsToBlank(const Series& ds, const QcResult& flags) {
  std::vector<int> cols;
  // The flag bits must have exactly one entry per row, because blankFlagged indexes them by row
  // without another check.
  for (const ColumnFlags& f : flags.columns)
    if (f.flaggedRows > 0 && ds.dataArray.contains(f.col, 0) && f.bits.size() == std::size_t(ds.lines))
      cols.push_back(f.col);
  return cols;
}

int64_t blankFlagged(Series& ds, const QcResult& flags) {
  const std::vector<int> cols = columnsToBlank(ds, flags);
  if (cols.empty()) return 0;
  const double blank = double(ds.blank);
  int64_t blanked = 0;
  for (const ColumnFlags& f : flags.columns) {
    if (std::find(cols.begin(), cols.end(), f.col) == cols.end()) continue;
    double* x = ds.dataArray.column(kUnconverted, f.col);
    double* out = ds.dataArray.column(kConverted, f.col);
    const int k = sensorOf(ds, f.col);
    // Points on blanked rows are collected first and deleted after the loop, so that the baseline
    // is redrawn over readings that are already blank. Deleting them inside the loop would redraw
    // it over flagged readings still to be blanked.
    std::vector<int32_t> pointsGone;
    for (int32_t r = 0; r < ds.lines; ++r) {
      // A flagged row whose reading is already blank is not counted, and its output and any point
      // there stay untouched.
      if (!f.bits[std::size_t(r)] || x[r] == blank) continue;
      x[r] = blank;
      out[r] = blank;
      ++blanked;
      if (k >= 0 && ds.points.at(k, r)) pointsGone.push_back(r);
    }
    // Each deleted point takes its segments with it; the ones around it are drawn anew.
    for (int32_t r : pointsGone) setPoint(ds, k, f.col, r, -1, true);
  }
  return blanked;
}

ShortFillResult fillShortGaps(Series& ds, const std::vector<int>& cols, int64_t maxRows, FillMarks& marks,
                              EngineContext& ctx) {
  ShortFillResult result;
  const double blank = double(ds.blank);
  // The equation is parsed once and shared by all gaps of all columns.
  const CompiledEquation equation(ds.equation);
  EvalState state = evalStateOf(ds, ds, ctx);
  for (int col : cols) {
    if (!ds.dataArray.contains(col, 0)) continue;
    double* x = ds.dataArray.column(kUnconverted, col);
    int32_t r = 0;
    while (r < ds.lines) {
      if (x[r] != blank) {
        ++r;
        continue;
      }
      int32_t end = r;
      while (end + 1 < ds.lines && x[end + 1] == blank) ++end;
      // A gap needs a reading on either side; one step longer than the limit stays open.
      if (r > 0 && end + 1 < ds.lines && int64_t(end) - r + 1 <= maxRows) {
        // Both neighbours are real readings, as the run was extended until a value that is not
        // blank. With 2 before and 8 after a gap of two rows the step is 6 / 3 = 2, so the rows
        // get 4 and 6.
        const double x0 = x[r - 1];
        const double step = (x[end + 1] - x0) / double(end - r + 2);
        for (int32_t i = r; i <= end; ++i) {
          x[i] = x0 + step * double(i - r + 1);
          marks.mark(col, i, kCodeShortGap, ds.lines);
        }
        // This follows the loop over the gap because the output of each row is computed from its
        // new reading.
        recomputeRows(ds, col, r, end, equation, state);
        ++result.gaps;
        result.values += end - r + 1;
      }
      r = end + 1;
    }
  }
  return result;
}

LongFillParams longFillParams(double intervalMinutes, double maxMinutes, int radiationCol, int vpdCol) {
  LongFillParams p;
  // The small addition keeps a quotient that rounding left just under a whole number from losing a
  // row. With 30-minute steps and a limit of 120 minutes, maxRows is 4, rowsPerDay 48, windowRows
  // 336 and hourRows 2.
  const double maxRows = std::floor(maxMinutes / intervalMinutes + 1e-9);
  // Converting a double too large for int64_t is undefined, so the value is capped before the
  // cast; an infinite limit ends up at the cap too.
  p.maxRows = maxRows < 1e15 ? int64_t(maxRows) : int64_t(1e15);  // beyond any record, held by int64_t
  // At least one row per day, since fillLongColumn divides by this number.
  p.rowsPerDay = std::max<int64_t>(1, std::llround(1440 / intervalMinutes));
  p.windowRows = 7 * p.rowsPerDay;
  p.hourRows = int64_t(std::floor(60 / intervalMinutes + 1e-9));
  p.radiationCol = radiationCol;
  p.vpdCol = vpdCol;
  return p;
}

LongFillResult fillLongColumn(double* out, int32_t rows, double blank, const double* radiation,
                              const double* vpd, const LongFillParams& p, uint8_t* codes) {
  LongFillResult result;
  if (rows <= 0) return result;
  // Gaps are found and means are taken from this copy, while results go to `out`. Averaging `out`
  // itself would feed values filled earlier into later means and make the result depend on the row
  // order.
  const std::vector<double> measured(out, out + rows);
  const bool conditions = radiation && vpd;
  // Mean output of the steps whose radiation and VPD are close to those of row t. It fails when
  // either column is absent, when row t lacks either value, or when fewer than minimumSteps rows
  // match; `mean` is then left unset.
  auto similar = [&](int32_t t, int64_t window, double& mean) {
    if (!conditions || radiation[t] == blank || vpd[t] == blank) return false;
    // The window is cut at both ends of the record, so near an end it is lopsided rather than
    // shifted.
    const int64_t from = std::max<int64_t>(0, t - window);
    const int64_t to = std::min<int64_t>(rows - 1, t + window);
    double sum = 0;
    int64_t n = 0;
    for (int64_t s = from; s <= to; ++s) {
      if (measured[std::size_t(s)] == blank || radiation[s] == blank || vpd[s] == blank) continue;
      // A difference equal to the tolerance still counts as similar.
      if (std::fabs(radiation[s] - radiation[t]) > p.radiationTolerance ||
          std::fabs(vpd[s] - vpd[t]) > p.vpdTolerance)
        continue;
      sum += measured[std::size_t(s)];
      ++n;
    }
    if (n < p.minimumSteps) return false;
    mean = sum / double(n);
    return true;
  };
  // Mean output around the same clock time on the days before and after, and on the day itself.
  // One measured value is enough here, so it fails only when the window holds none.
  auto diurnal = [&](int32_t t, double& mean) {
    double sum = 0;
    int64_t n = 0;
    const int64_t days = p.windowRows / p.rowsPerDay;
    for (int64_t d = -days; d <= days; ++d) {
      for (int64_t o = -p.hourRows; o <= p.hourRows; ++o) {
        const int64_t s = t + d * p.rowsPerDay + o;
        // The distance test trims the outermost days. With 48 rows a day, hourRows 2 and
        // windowRows 336, day +7 covers t+334 to t+338, of which t+337 and t+338 are dropped.
        if (s < 0 || s >= rows || std::llabs(s - t) > p.windowRows || measured[std::size_t(s)] == blank)
          continue;
        sum += measured[std::size_t(s)];
        ++n;
      }
    }
    if (n == 0) return false;
    mean = sum / double(n);
    return true;
  };
  int32_t r = 0;
  while (r < rows) {
    if (measured[std::size_t(r)] != blank) {
      ++r;
      continue;
    }
    int32_t end = r;
    while (end + 1 < rows && measured[std::size_t(end) + 1] == blank) ++end;
    // Unlike a short gap, a run at the start or end of the record is treated too, because the
    // means need no neighbours. A run over the limit is skipped whole and appears in no count.
    if (int64_t(end) - r + 1 <= p.maxRows) {
      ++result.gaps;
      for (int32_t t = r; t <= end; ++t) {
        double mean = 0;
        uint8_t code = 0;
        // The narrowest window is tried first and the first success decides both value and code.
        if (similar(t, p.windowRows, mean))
          code = kCodeSimilar7;
        else if (similar(t, 2 * p.windowRows, mean))
          code = kCodeSimilar14;
        else if (diurnal(t, mean))
          code = kCodeDiurnal;
        // The step keeps its blank, and its gap still counts as treated.
        if (!code) {
          ++result.leftMissing;
          continue;
        }
        out[t] = mean;
        if (codes) codes[t] = code;
        // The three codes must stay consecutive and in this order: 21, 22 and 23 map to indices 0,
        // 1 and 2.
        ++result.byCode[code - kCodeSimilar7];
      }
    }
    r = end + 1;
  }
  return result;
}

LongFillResult fillLongGaps(Series& ds, const std::vector<int>& cols, const LongFillParams& params,
                            FillMarks& marks, int threads) {
  // A condition column outside the table gives a null pointer, which leaves only the diurnal
  // course. Conditions are read from the unconverted plane while the jobs write to the converted
  // one, so filling a column never alters the conditions of another.
  const double* radiation = ds.dataArray.contains(params.radiationCol, 0)
                                ? ds.dataArray.column(kUnconverted, params.radiationCol)
                                : nullptr;
  const double* vpd =
      ds.dataArray.contains(params.vpdCol, 0) ? ds.dataArray.column(kUnconverted, params.vpdCol) : nullptr;
  std::vector<int> valid;
  for (int col : cols)
    if (ds.dataArray.contains(col, 0)) valid.push_back(col);
  // The marks of every column exist before the jobs start, so that no job resizes them.
  for (int col : valid) marks.mark(col, -1, 0, ds.lines);
  // Looked up by column number because `marks` may already hold columns from an earlier fill, in
  // another order than `valid`.
  std::vector<uint8_t*> codeRows;
  for (int col : valid)
    codeRows.push_back(
        marks.codes[std::size_t(std::find(marks.cols.begin(), marks.cols.end(), col) - marks.cols.begin())]
            .data());
  // Each job writes its counts to its own slot and they are summed after all have finished, so no
  // lock is needed.
  std::vector<LongFillResult> results(valid.size());
  runTasks(int(valid.size()), threadCount(threads), [&](int i) {
    results[std::size_t(i)] =
        fillLongColumn(ds.dataArray.column(kConverted, valid[std::size_t(i)]), ds.lines, double(ds.blank),
                       radiation, vpd, params, codeRows[std::size_t(i)]);
  });
  LongFillResult total;
  for (const LongFillResult& r : results) {
    total.gaps += r.gaps;
    for (int i = 0; i < 3; ++i) total.byCode[i] += r.byCode[i];
    total.leftMissing += r.leftMissing;
  }
  return total;
}

// The empty name also serves as the test for "not a fill code" when flag columns are read back.
const char* fillMethodName(uint8_t code) {
  switch (code) {
    case kCodeShortGap:
      return "linear";
    case kCodeSimilar7:
      return "similar7";
    case kCodeSimilar14:
      return "similar14";
    case kCodeDiurnal:
      return "diurnal";
    default:
      return "";
  }
}

namespace {

// The column whose flag column `col` is, or -1.
int probeOfFlagColumn(const Series& data, int col) {
  if (col < 0 || col >= data.columns || std::size_t(col) >= data.labels.size()) return -1;
  const std::string& label = data.labels[std::size_t(col)];
  static constexpr std::string_view kSuffix = " flag";
  // The label must be longer than the suffix, so a bare " flag" belongs to no column.
  if (label.size() <= kSuffix.size() ||
      label.compare(label.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return -1;
  const std::string probe = label.substr(0, label.size() - kSuffix.size());
  // "CO2 flag" is a flag column only if some other column is labelled "CO2"; when several are, the
  // first one is taken.
  for (int c = 0; c < data.columns && std::size_t(c) < data.labels.size(); ++c)
    if (c != col && data.labels[std::size_t(c)] == probe) return c;
  return -1;
}

}  // namespace

bool isFlagColumn(const Series& data, int col) {
  return probeOfFlagColumn(data, col) >= 0;
}

// Flags are only set here, so a column already excluded from conversion stays excluded.
void keepFlagColumnsUnconverted(Series& data) {
  for (int c = 0; c < data.columns && std::size_t(c) < data.doNotConvert.size(); ++c)
    if (isFlagColumn(data, c)) data.doNotConvert[std::size_t(c)] = 1;
}

std::string flagColumnLabel(const Series& data, int col) {
  const std::string label = std::size_t(col) < data.labels.size() ? data.labels[std::size_t(col)] : "";
  // Column numbers in labels count from 1: index 2 without a label gives "column 3 flag".
  return (label.empty() ? "column " + std::to_string(col + 1) : label) + " flag";
}

bool addFlagColumns(Series& ds, const std::vector<int>& cols, const QcResult* flags, const FillMarks* marks) {
  std::vector<int> probes;
  for (int col : cols)
    if (ds.dataArray.contains(col, 0)) probes.push_back(col);
  if (probes.empty()) return true;
  const int oldColumns = ds.columns;
  std::vector<std::string> labels = ds.labels;
  // The label list is kept one entry longer than the columns, with the extra last entry empty.
  if (labels.size() < std::size_t(oldColumns) + 1) labels.resize(std::size_t(oldColumns) + 1);
  auto labelOf = [&](int col) { return flagColumnLabel(ds, col); };
  // A column of the flag's name is written over; the others are appended in the order given.
  std::vector<int> target(probes.size(), -1);
  int added = 0;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    for (int c = 0; c < oldColumns; ++c)
      if (labels[std::size_t(c)] == labelOf(probes[i])) target[i] = c;
    // Appended columns are numbered from oldColumns on; `added` grows only for flags that found no
    // column of their name.
    if (target[i] < 0) target[i] = oldColumns + added++;
  }
  const int newColumns = oldColumns + added;
  // The column count is stored as int16_t, whose largest value is 32767. The test comes before the
  // series is touched, so a refusal changes nothing.
  if (newColumns > 32767) return false;
  if (added > 0) {
    // The larger table is built aside and moved in only when complete, so a failed allocation
    // leaves the series as it was.
    Table grown;
    if (!grown.allocate(newColumns, ds.lines, false)) return false;
    for (int c = 0; c < oldColumns; ++c) grown.copyColumn(c, ds.dataArray, c);
    ds.dataArray = std::move(grown);
    labels.resize(std::size_t(newColumns) + 1);
    for (std::size_t i = 0; i < probes.size(); ++i)
      if (target[i] >= oldColumns) labels[std::size_t(target[i])] = labelOf(probes[i]);
    labels.back().clear();
    ds.labels = std::move(labels);
    ds.columns = int16_t(newColumns);
    ds.labelsInFile = true;
  }
  // Roles never loaded leave no flags at all: a column written over needs its flag too.
  if (ds.doNotConvert.size() < std::size_t(newColumns)) ds.doNotConvert.resize(std::size_t(newColumns), 0);
  ds.rolesLoaded = true;
  ds.saveLabels = true;  // the flag columns are known by their labels when read again
  const double blank = double(ds.blank);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const int col = probes[i];
    const int to = target[i];
    ds.doNotConvert[std::size_t(to)] = 1;
    const ColumnFlags* f = nullptr;
    if (flags)
      for (const ColumnFlags& c : flags->columns)
        if (c.col == col && c.bits.size() == std::size_t(ds.lines)) f = &c;
    // These pointers are fetched after the table may have been replaced; any taken earlier would
    // point into the old one.
    const double* x = ds.dataArray.column(kUnconverted, col);
    const double* out = ds.dataArray.column(kConverted, col);
    double* code = ds.dataArray.column(kUnconverted, to);
    for (int32_t r = 0; r < ds.lines; ++r) {
      // A fill code wins over a rule code, and a rule code over "missing". A reading that was
      // flagged, blanked and then bridged therefore shows 11, the way its present value arose.
      int value = marks ? marks->at(col, r) : 0;
      if (!value && f) value = flagCode(f->bits[std::size_t(r)]);
      // Missing means that both reading and output are blank; a row with only one of them blank
      // keeps 0.
      if (!value && x[r] == blank && out[r] == blank) value = kCodeMissing;
      code[r] = value;
    }
    // With the same codes in all three planes, the flags can be read back from a file that holds
    // just some of them.
    std::copy_n(code, ds.lines, ds.dataArray.column(kBaseline, to));
    std::copy_n(code, ds.lines, ds.dataArray.column(kConverted, to));
  }
  return true;
}

ColumnMarks marksFromFlagColumns(const Series& data) {
  ColumnMarks found;
  const int32_t rows = std::max<int32_t>(data.lines, 0);
  for (int c = 0; c < data.columns; ++c) {
    const int probe = probeOfFlagColumn(data, c);
    if (probe < 0 || !data.dataArray.contains(c, 0)) continue;
    // A file saved with some of the planes holds the codes in those it has; the others read 0
    // or blank there.
    const double* planes[] = {data.dataArray.column(kUnconverted, c), data.dataArray.column(kConverted, c),
                              data.dataArray.column(kBaseline, c)};
    const double blank = double(data.blank);
    ColumnFlags flags;
    flags.col = probe;
    flags.bits.assign(std::size_t(rows), 0);
    for (int32_t r = 0; r < rows; ++r) {
      // Starting from 0 makes negative values count as no code.
      double v = 0;
      for (const double* plane : planes)
        if (plane[r] != blank && plane[r] > v) v = plane[r];
      // Only whole numbers from 1 to kQcRuleCount name a rule. Code 3 gives rule index 2 and sets
      // bit value 4.
      if (v >= 1 && v <= kQcRuleCount && v == std::floor(v)) {
        const int rule = int(v) - 1;
        flags.bits[std::size_t(r)] = uint8_t(1u << rule);
        ++flags.counts[std::size_t(rule)];
        // The range is tested before the cast to uint8_t, so a large number cannot wrap round into
        // a valid fill code. Code 9 passes the cast but has no method name and leaves no mark.
        ++flags.flaggedRows;
      } else if (const uint8_t fill = v >= 0 && v < 256 && v == std::floor(v) ? uint8_t(v) : 0;
                 *fillMethodName(fill)) {
        found.fills.mark(probe, r, fill, rows);
      }
    }
    // Added even when no row is flagged, so each flag column read has an entry for its probe.
    found.flags.columns.push_back(std::move(flags));
  }
  return found;
}

}  // namespace xylo
