/*
 * Sizes a series' per-column records and roles when they are written, and rebuilds its stored row
 * times whenever the time columns are set.
 */
#include "core/series.h"

namespace xylo {

namespace {
const ColumnRecord kNoRecord{};
}  // namespace

const ColumnRecord& Series::recordOf(int c) const {
  if (c < 0 || std::size_t(c) >= records.size()) return kNoRecord;
  return records[std::size_t(c)];
}

ColumnRecord& Series::recordOf(int c) {
  if (c < 0) {
    // No column: what is written goes nowhere.
    static thread_local ColumnRecord scratch;
    scratch = ColumnRecord{};
    return scratch;
  }
  // Grows to the table's full width at once, so later writes within it move nothing; growing
  // invalidates references handed out earlier.
  const std::size_t n = std::size_t(std::max<int>({c + 1, int(columns), 0}));
  if (records.size() < n) records.resize(n);
  return records[std::size_t(c)];
}

void setTimeColumns(Series& series, const TimeColumns& columns, bool fromImport) {
  series.timeColumns = columns;
  series.timesFromImport = fromImport;
  series.times = rowTimes(series, columns);
}

TimeColumns defaultTimeColumns(const Series& series, int dateCol1, int timeCol1) {
  // A "Second" column counts when it follows the time column, as an import writes it.
  const int second = findSecondColumn(series);
  // The 1-based time column number is also the 0-based index of the column after it: timeCol1 = 2
  // means column 1, and seconds count only in column 2.
  return TimeColumns{dateCol1 - 1, timeCol1 - 1, findYearColumn(series), second == timeCol1 ? second : -1};
}

void Series::setDiscarded(int c, bool on) {
  if (c < 0 || c >= columns) return;
  const std::size_t n = std::size_t(columns);
  // Entries added here are 0, so setting rolesLoaded leaves those columns probes.
  discarded.resize(n, 0);
  doNotConvert.resize(n, 0);
  rolesLoaded = true;
  discarded[std::size_t(c)] = on ? 1 : 0;
  doNotConvert[std::size_t(c)] = on ? 1 : 0;
}

std::string unitLabelOf(const Series& series, int c) {
  const ColumnRecord& r = series.recordOf(c);
  return r.unitLabel.empty() ? std::string("g m-2 s-1") : r.unitLabel;
}

double unitFactorOf(const Series& series, int c) {
  return series.recordOf(c).unitFactor;
}

}  // namespace xylo
