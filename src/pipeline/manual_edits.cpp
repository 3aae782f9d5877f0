/*
 * Records edits made by hand and replays them on a series, which may come from another file.
 * editAt stores 1-based rows and columns together with the rows' times; replayEdits passes each
 * edit to replayOne, which finds the rows again, changes the cells or baseline points and
 * refreshes what depends on them. Edits act on the state left by those before them, so their order
 * matters. One that does not fit yields a reason, which skippedEditsText puts into a message.
 */
#include "pipeline/manual_edits.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/baseline.h"
#include "engine/edit_rules.h"

namespace xylo::pipeline {

namespace {

// Indexed by EditKind, so the order must follow the enum. editKindFromName looks the same words up
// in reverse.
constexpr std::array<const char*, 7> kKindNames = {"add-point", "move-point", "delete-point", "delete",
                                                   "bridge",    "type",       "paste"};

bool hasTimes(const Series& s) {
  return timesCover(s.times, s.lines) && !s.times.days.empty();
}

// Rows outside the series or without a day give "", which findRow then treats as having no time.
std::string timeOf(const Series& s, int32_t row) {
  return row >= 0 && row < s.lines && hasTimes(s) && s.times.dayOf[std::size_t(row)] >= 0
             ? rowTimeText(s.times, row)
             : std::string();
}

// The 0-based row an edit names: by its time when both sides have times (the nearest to the
// stored number among rows of that time), else by its number; -1 when the series has none.
int32_t findRow(const Series& s, int32_t row1, const std::string& time) {
  // A stored row of 0 becomes -1 and fails the range checks below.
  const int32_t wanted = row1 - 1;
  if (!time.empty() && hasTimes(s)) {
    if (wanted >= 0 && wanted < s.lines && timeOf(s, wanted) == time) return wanted;
    // Where a time occurs more than once the nearest row wins, and the strict comparison gives a
    // tie to the earlier one: wanted 10 with matches at 8 and 12 gives 8. A time found nowhere
    // gives -1, without falling back on the number.
    int32_t best = -1;
    for (int32_t r = 0; r < s.lines; ++r) {
      if (timeOf(s, r) != time) continue;
      if (best < 0 || std::llabs(int64_t(r) - wanted) < std::llabs(int64_t(best) - wanted)) best = r;
    }
    return best;
  }
  return wanted >= 0 && wanted < s.lines ? wanted : -1;
}

// The sensor of an automatic-mode column, or -1.
int automaticSensor(const Series& s, int col) {
  if (!s.automaticMode || !s.automaticStateFits()) return -1;
  return s.points.sensorOf(col);
}

// Why an edit cannot be replayed, or "" after replaying it.
std::string replayOne(Series& s, const ManualEdit& e) {
  // Every refusal comes before the first change, so a skipped edit leaves the series as it was.
  const int col = e.column - 1;
  if (col < 0 || col >= s.columns) return "column " + std::to_string(e.column) + " is not in the file";
  if (e.plane < kUnconverted || e.plane > kConverted) return "no such plane";
  const int32_t first = findRow(s, e.row, e.time);
  if (first < 0) return "row " + (e.time.empty() ? std::to_string(e.row) : e.time) + " is not in the file";
  const int sensor = automaticSensor(s, col);
  switch (e.kind) {
    case EditKind::AddPoint:
    case EditKind::MovePoint:
    case EditKind::DeletePoint: {
      if (sensor < 0) return "column " + std::to_string(e.column) + " has no baseline points";
      int32_t from = -1;
      if (e.kind == EditKind::MovePoint) {
        from = findRow(s, e.fromRow, e.fromTime);
        if (from < 0)
          return "row " + (e.fromTime.empty() ? std::to_string(e.fromRow) : e.fromTime) +
                 " is not in the file";
      }
      setPoint(s, sensor, col, first, from, e.kind == EditKind::DeletePoint);
      return "";
    }
    default:
      break;
  }
  const int32_t last = e.kind == EditKind::TypeValue ? first : findRow(s, e.lastRow, e.lastTime);
  // Catches a last row that was not found (-1) as well as one that now lies before the first.
  if (last < first)
    return "rows up to " + (e.lastTime.empty() ? std::to_string(e.lastRow) : e.lastTime) +
           " are not in the file";
  double* v = s.dataArray.column(e.plane, col);
  switch (e.kind) {
    case EditKind::DeleteReadings:
      // The unconverted plane comes last so that the loop can stop before it: deleting in the
      // baseline or converted plane blanks those two and keeps the raw readings.
      for (int plane : {kBaseline, kConverted, kUnconverted}) {
        if (plane == kUnconverted && e.plane != kUnconverted) break;
        blankCells(s, plane, col, first, last);
      }
      break;
    case EditKind::Bridge:
      if (last == first) return "a bridge needs two rows";
      bridgeCells(s, e.plane, col, first, last);
      break;
    case EditKind::TypeValue:
      if (e.values.size() != 1) return "a typed value needs one value";
      v[first] = e.values.front();
      // A typed reading has its own point refresh for a single row, so this case returns before
      // the general refresh below.
      if (e.plane == kUnconverted && sensor >= 0) refreshPointAfterTypedReading(s, sensor, col, first);
      if (e.plane == kUnconverted) refreshTimesAfterEdit(s, col);
      return "";
    case EditKind::Paste:
      // Both ends count: rows 5 to 7 need three values.
      if (e.values.size() != std::size_t(last - first) + 1) return "the pasted values do not fit its rows";
      std::copy(e.values.begin(), e.values.end(), v + first);
      break;
    default:
      break;
  }
  // Baseline points and times are refreshed only after a change to the raw readings.
  if (e.plane == kUnconverted) {
    if (sensor >= 0) refreshPointsAfterEdit(s, sensor, col, first, last);
    refreshTimesAfterEdit(s, col);
  }
  return "";
}

}  // namespace

const char* editKindName(EditKind kind) {
  return kKindNames[std::size_t(kind)];
}

std::optional<EditKind> editKindFromName(const std::string& name) {
  for (std::size_t k = 0; k < kKindNames.size(); ++k)
    if (name == kKindNames[k]) return EditKind(k);
  return std::nullopt;
}

// Takes 0-based positions. Without `from` the edit keeps `fromRow` 0 and no `fromTime`; `values`
// is left for the caller to fill.
ManualEdit editAt(const Series& series, EditKind kind, int col, int plane, int32_t first, int32_t last,
                  int32_t from) {
  ManualEdit e;
  e.kind = kind;
  e.column = col + 1;
  e.plane = plane;
  e.row = first + 1;
  e.lastRow = last + 1;
  e.time = timeOf(series, first);
  e.lastTime = timeOf(series, last);
  if (from >= 0) {
    e.fromRow = from + 1;
    e.fromTime = timeOf(series, from);
  }
  return e;
}

std::vector<SkippedEdit> replayEdits(Series& series, const std::vector<ManualEdit>& edits) {
  std::vector<SkippedEdit> skipped;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    std::string reason = replayOne(series, edits[i]);
    // A skipped edit does not stop the ones after it.
    if (!reason.empty()) skipped.push_back({i, std::move(reason)});
  }
  return skipped;
}

// `edits` must be the list that was replayed, because each skipped entry looks up its kind there
// by index. The numbers shown count from 1.
std::string skippedEditsText(const std::vector<SkippedEdit>& skipped, const std::vector<ManualEdit>& edits,
                             const std::string& file) {
  if (skipped.empty()) return "";
  std::string text = std::to_string(skipped.size()) + (skipped.size() == 1 ? " edit falls" : " edits fall") +
                     " outside " + file + ":";
  for (const SkippedEdit& s : skipped) {
    text += "\n  " + std::to_string(s.index + 1) + ". " + editKindName(edits[s.index].kind) + ": " + s.reason;
  }
  return text;
}

}  // namespace xylo::pipeline
