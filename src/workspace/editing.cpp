/*
 * Edits cells and baseline points of the current column and keeps what Undo and Redo need to
 * reverse the edits. A command first takes a step, which copies the old cells together with the
 * work and column records, and then changes the cells and logs the edit; the copy has to come
 * before both. The newest step lives in the history object itself, older ones in its `older` list
 * and undone ones in `redo`. Undo and Redo share one routine that swaps a step's copy with the
 * table, so the same step serves both directions.
 */
#include "workspace/editing.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/parallel.h"
#include "engine/baseline.h"
#include "engine/edit_rules.h"
#include "workspace/work_record.h"

namespace xylo {

void setPoint(Workspace& ds, int32_t toPoint, int32_t fromPoint, bool dlt) {
  setPoint(ds, ds.curSensor, ds.curCol, toPoint, fromPoint, dlt);
}

namespace {

// The plane shown in the upper chart, the one that edits change.
int shownPlane(const Workspace& ds) {
  // A view mode outside the three planes falls back to plane 1, so callers can index the table
  // with the result.
  return ds.viewMode >= kUnconverted && ds.viewMode <= kConverted ? ds.viewMode : 1;
}

// Tells whether a change of readings must also refresh baseline points. The bounds are tested here
// because callers go on to use curSensor without a check of their own.
bool automaticSensorShown(const Workspace& ds) {
  return ds.automaticMode && ds.curSensor > -1 && ds.automaticStateFits() &&
         ds.curSensor < int32_t(ds.points.sensorCol.size());
}

void refreshPointsOfRows(Workspace& ds, int32_t first, int32_t last) {
  refreshPointsAfterEdit(ds, ds.curSensor, ds.curCol, first, last);
}

// The snapshot still describes rows and a column of this table.
bool snapshotFits(const Workspace& ds, const UndoSnapshot& u) {
  if (!ds.dataArray.contains(u.col, u.first) || !ds.dataArray.contains(u.col, u.last) || u.first > u.last) {
    return false;
  }
  // `last` is included: rows 5 to 9 need five values in each plane.
  const std::size_t rows = std::size_t(u.last - u.first) + 1;
  return u.planes[0].size() == rows && u.planes[1].size() == rows && u.planes[2].size() == rows;
}

// The copy holds baseline and then output for each column: 3 columns of 100 lines make 600 cells.
// Readings are either absent or complete, here 300 values.
bool columnsFit(const Workspace& ds, const ColumnsUndo& c) {
  bool fits = c.valid && c.lines == ds.lines && ds.dataArray.lines() == ds.lines && c.planes &&
              c.planeCells == c.cols.size() * 2 * std::size_t(std::max<int32_t>(c.lines, 0));
  for (int32_t col : c.cols) fits = fits && ds.dataArray.contains(col, 0);
  return fits && (c.readings.empty() || c.readings.size() == c.cols.size() * std::size_t(c.lines));
}

bool pointFits(const Workspace& ds, const PointUndo& p) {
  const std::size_t rows = p.baseline.size();
  if (!p.valid || rows == 0 || p.output.size() != rows || p.flags.size() != p.flagRows.size()) return false;
  if (!ds.points.fits(ds.columns, ds.lines) || ds.dataArray.lines() != ds.lines) return false;
  // sensorCol counts columns from 1 while p.col counts from 0, hence the + 1. A sensor that has
  // since moved to another column makes the step unusable.
  if (p.sensor < 0 || std::size_t(p.sensor) >= ds.points.sensorCol.size() ||
      ds.points.sensorCol[std::size_t(p.sensor)] != p.col + 1)
    return false;
  if (!ds.dataArray.contains(p.col, p.first) || !ds.dataArray.contains(p.col, p.first + int32_t(rows) - 1))
    return false;
  for (int32_t r : p.flagRows)
    if (!ds.dataArray.contains(p.col, r)) return false;
  return true;
}

// The step's copy and what the table holds now trade places: afterwards the copy holds what Undo
// took back (or Redo did again), and swapping once more goes the other way. False, changing
// nothing, when the copy no longer describes this table (another file was opened since).
bool swapPlanes(Workspace& ds, UndoSnapshot& u) {
  if (u.point.valid) {
    PointUndo& p = u.point;
    if (!pointFits(ds, p)) return false;
    std::swap_ranges(p.baseline.begin(), p.baseline.end(), ds.dataArray.column(kBaseline, p.col) + p.first);
    std::swap_ranges(p.output.begin(), p.output.end(), ds.dataArray.column(kConverted, p.col) + p.first);
    for (std::size_t i = 0; i < p.flagRows.size(); ++i) {
      // After a point was added, the copy has 0 and the table 1; Undo clears the flag and keeps
      // the 1, which Redo then sets again.
      const char now = ds.points.at(p.sensor, p.flagRows[i]) ? 1 : 0;
      ds.points.set(p.sensor, p.flagRows[i], p.flags[i] != 0);
      p.flags[i] = now;
    }
    return true;
  }
  if (u.columns.valid) {
    ColumnsUndo& c = u.columns;
    if (!columnsFit(ds, c)) return false;
    const std::size_t n = std::size_t(c.lines);
    // Each index swaps its own column with its own stretch of the copy, so the calls can run side
    // by side as long as `cols` names no column twice. With 100 lines, index 2 has its baseline at
    // cells 400 to 499 and its output at 500 to 599.
    parallelFor(c.cols.size(), [&](std::size_t i) {
      double* copy = c.planes.get() + i * 2 * n;
      std::swap_ranges(copy, copy + n, ds.dataArray.column(kBaseline, c.cols[i]));
      std::swap_ranges(copy + n, copy + 2 * n, ds.dataArray.column(kConverted, c.cols[i]));
      if (!c.readings.empty())
        std::swap_ranges(c.readings.data() + i * n, c.readings.data() + (i + 1) * n,
                         ds.dataArray.column(kUnconverted, c.cols[i]));
    });
    std::swap(ds.points, c.points);
    std::swap(ds.lullFlags, c.lullFlags);
    std::swap(ds.sensors, c.sensors);
    std::swap(ds.automaticMode, c.automaticMode);
    // Times are refreshed only when the step carried readings; a swap of baseline and output alone
    // does not call for it.
    if (!c.readings.empty())
      for (int32_t col : c.cols) refreshTimesAfterEdit(ds, col);
    return true;
  }
  if (u.addedColumns > 0 || !snapshotFits(ds, u)) return false;
  ds.selStart = u.first;
  ds.selEnd = u.last;
  for (int p = 0; p < 3; ++p)
    std::swap_ranges(u.planes[p].begin(), u.planes[p].end(), ds.dataArray.column(p + 1, u.col) + u.first);
  refreshTimesAfterEdit(ds, u.col);
  return true;
}

bool swapStep(Workspace& ds, UndoSnapshot& u) {
  // The planes go first because only they can be refused; the records must not be exchanged when
  // the cells were not. Each record is swapped only if the step holds a copy of it.
  if (!swapPlanes(ds, u)) return false;
  if (u.work) std::swap(ds.work, *u.work);
  if (u.workDaily) std::swap(ds.workDaily, *u.workDaily);
  if (u.records) std::swap(ds.records, *u.records);
  return true;
}

// Sums the levels below the top only; the size of the step on top reaches makeRoom through
// `incoming`.
std::size_t heldBytes(const UndoHistory& h) {
  std::size_t bytes = 0;
  for (const UndoSnapshot& s : h.older) bytes += s.bytes();
  return bytes;
}

// Drops the oldest levels until `incoming` more bytes fit. A dropped whole-column copy of
// `reuseCells` cells gives its memory to the step about to be taken, so that applying a method
// again and again to a long table costs no fresh pages.
std::unique_ptr<double[]> makeRoom(UndoHistory& h, std::size_t incoming, std::size_t reuseCells = 0) {
  std::unique_ptr<double[]> reused;
  std::size_t held = heldBytes(h);
  // Stops at levelLimit - 1 older levels, which leaves one for the top. With a memory limit of
  // 100, three levels of 30 and 20 incoming, one level goes and 60 + 20 fits. A step larger than
  // the limit empties the list but is still taken.
  while (!h.older.empty() && (h.older.size() >= h.levelLimit || held + incoming > h.memoryLimit)) {
    UndoSnapshot& oldest = h.older.front();
    held -= oldest.bytes();
    // The cell count must match exactly, since the caller uses the buffer as one of `reuseCells`
    // cells without looking at its size.
    if (!reused && reuseCells > 0 && oldest.columns.planes && oldest.columns.planeCells == reuseCells)
      reused = std::move(oldest.columns.planes);
    h.older.pop_front();
  }
  return reused;
}

// The step there now goes below the one about to be taken; `keepRedo` for a step that Redo puts
// back, any other step ends what Redo had.
void pushStep(UndoHistory& h, bool keepRedo) {
  if (!keepRedo) h.redo.clear();
  // An invalid top is an empty or unfinished step. It is overwritten, not pushed, so that `older`
  // gets usable steps only.
  if (!h.valid) {
    h.top() = UndoSnapshot{};
    return;
  }
  h.older.push_back(std::move(h.top()));
  // A move can leave plain fields such as `valid` as they were, so the top is reset explicitly.
  h.top() = UndoSnapshot{};
}

}  // namespace

// An estimate to hold against memoryLimit: cell copies and flags are counted, the contents of the
// work and column records are not. A step of 1000 rows has 24000 bytes of cells in its three
// planes.
std::size_t UndoSnapshot::bytes() const {
  std::size_t b = sizeof(UndoSnapshot) + name.size();
  for (const auto& p : planes) b += p.size() * sizeof(double);
  b += columns.planeCells * sizeof(double) + columns.readings.size() * sizeof(double);
  b += columns.points.allFlags().size() + columns.lullFlags.size();
  b += (point.baseline.size() + point.output.size()) * sizeof(double);
  b += point.flagRows.size() * sizeof(int32_t) + point.flags.size();
  return b;
}

// Leaves the new step with `valid` false. The caller fills in its copies and sets the flag; until
// then Undo beeps, and the next step would overwrite this one.
void beginUndoStep(Workspace& ds) {
  pushStep(ds.undo, false);
  makeRoom(ds.undo, 0);
  ds.undo.work = ds.work;
  ds.undo.records = ds.records;
}

// Leaves `redo` alone, which undoCommand relies on when it has just put a step there.
void dropUndoStep(Workspace& ds) {
  UndoHistory& h = ds.undo;
  if (h.older.empty()) {
    h.top() = UndoSnapshot{};
    return;
  }
  h.top() = std::move(h.older.back());
  h.older.pop_back();
}

void undoSave(Workspace& ds, int col) {
  // When the selection does not fit, no step begins and the Undo and Redo levels stay as they are.
  if (!ds.selectionFits(col)) return;
  beginUndoStep(ds);
  UndoSnapshot& u = ds.undo;
  u.col = col;
  u.first = ds.selStart;
  u.last = ds.selEnd;
  for (int p = 0; p < 3; ++p) {
    const double* column = ds.dataArray.read(p + 1, col);
    u.planes[p].assign(column + u.first, column + u.last + 1);
  }
  // The size is known only once the planes are copied, so room is made a second time. The new step
  // is not in `older` and cannot be dropped by this.
  makeRoom(ds.undo, u.bytes());
  u.valid = true;
}

void saveColumnsUndo(Workspace& ds, const std::vector<int32_t>& cols) {
  pushStep(ds.undo, false);
  const std::size_t n = std::size_t(std::max<int32_t>(ds.lines, 0));
  const std::size_t cells = cols.size() * 2 * n;
  // Room is made before the allocation, so that a dropped copy of the same size can be used again.
  std::unique_ptr<double[]> planes = makeRoom(ds.undo, cells * sizeof(double), cells);
  // The cells start uninitialised, which is fine because the loop below fills both planes of each
  // column completely.
  if (!planes) planes.reset(new double[cells]);
  UndoSnapshot& u = ds.undo;
  ColumnsUndo& c = u.columns;
  c.planes = std::move(planes);
  c.planeCells = cells;
  c.lines = ds.lines;
  c.cols = cols;
  parallelFor(cols.size(), [&](std::size_t i) {
    double* to = c.planes.get() + i * 2 * n;
    std::copy_n(ds.dataArray.read(kBaseline, cols[i]), n, to);
    std::copy_n(ds.dataArray.read(kConverted, cols[i]), n, to + n);
  });
  c.points = ds.points;
  c.lullFlags = ds.lullFlags;
  c.sensors = ds.sensors;
  c.automaticMode = ds.automaticMode;
  c.valid = true;
  u.work = ds.work;
  u.workDaily = ds.workDaily;
  u.records = ds.records;
  u.valid = true;
}

// Drops the top step whether or not it could be restored, and does not hand it to Redo. Call it
// only while the step from saveColumnsUndo is on top.
bool restoreColumnsUndo(Workspace& ds) {
  const bool fits = ds.undo.columns.valid && swapStep(ds, ds.undo);
  dropUndoStep(ds);
  return fits;
}

void undoCommand(Workspace& ds, EngineContext& ctx) {
  UndoHistory& h = ds.undo;
  if (!h.valid) {
    ctx.messages.beep();
    return;
  }
  if (!swapStep(ds, h)) {
    // Taken from other data (another file was opened since): restoring it would corrupt this one,
    // and so would every level below it.
    h = UndoHistory{};
    ctx.hooks.undoStateChanged();
    ctx.messages.beep();
    return;
  }
  // The swap left the undone values in the top step, which is just what Redo needs. After edits A
  // and B, one Undo moves B to `redo` and brings A up; Redo pushes A down again and puts B on top.
  h.redo.push_back(std::move(h.top()));
  dropUndoStep(ds);
  ctx.hooks.redraw(0, true);
  ctx.hooks.undoStateChanged();
}

void redoCommand(Workspace& ds, EngineContext& ctx) {
  UndoHistory& h = ds.undo;
  if (h.redo.empty()) {
    ctx.messages.beep();
    return;
  }
  UndoSnapshot step = std::move(h.redo.back());
  h.redo.pop_back();
  if (!swapStep(ds, step)) {
    // Only the Redo steps end here; the Undo levels are kept, unlike after a failed Undo.
    h.redo.clear();
    ctx.hooks.undoStateChanged();
    ctx.messages.beep();
    return;
  }
  // The steps still waiting in `redo` must survive, hence true. No level is dropped, since this
  // one had its place in the history before it was undone.
  pushStep(h, true);
  h.top() = std::move(step);
  ctx.hooks.redraw(0, true);
  ctx.hooks.undoStateChanged();
}

void pointEditCommand(Workspace& ds, int32_t toPoint, int32_t fromPoint, bool dlt, EngineContext& ctx) {
  const int k = ds.curSensor;
  const int col = ds.curCol;
  // A point moved onto its own row counts as an add. Otherwise flagRows would name that row twice,
  // and the second swap of a Redo would cancel the first.
  const bool moving = !dlt && fromPoint > -1 && fromPoint != toPoint && ds.dataArray.contains(col, fromPoint);
  // Without a matching sensor and column the step could not be swapped back later, so the request
  // goes straight to setPoint and no undo step is taken.
  if (!automaticSensorShown(ds) || !ds.points.fits(ds.columns, ds.lines) ||
      ds.points.sensorCol[std::size_t(k)] != col + 1 || !ds.dataArray.contains(col, toPoint)) {
    setPoint(ds, toPoint, fromPoint, dlt);
    return;
  }
  // The edit changes the rows between the points around the rows it touches, no others.
  const int32_t low = moving ? std::min(toPoint, fromPoint) : toPoint;
  const int32_t high = moving ? std::max(toPoint, fromPoint) : toPoint;
  // The search starts one row outside the edited rows, to find the neighbours and not the point
  // itself. With points at rows 10, 40 and 90, moving 40 to 55 copies rows 10 to 90; where there
  // is no neighbour the copy reaches the end of the table.
  const int32_t before = low > 0 ? ds.points.atOrBefore(k, low - 1) : -1;
  const int32_t after = high < ds.lines - 1 ? ds.points.atOrAfter(k, high + 1) : -1;
  const int32_t first = before < 0 ? 0 : before;
  const int32_t last = after < 0 ? ds.lines - 1 : after;
  beginUndoStep(ds);
  UndoSnapshot& u = ds.undo;
  PointUndo& p = u.point;
  p.sensor = k;
  p.col = col;
  p.first = first;
  const double* base = ds.dataArray.column(kBaseline, col);
  const double* output = ds.dataArray.column(kConverted, col);
  p.baseline.assign(base + first, base + last + 1);
  p.output.assign(output + first, output + last + 1);
  p.flagRows.push_back(toPoint);
  if (moving) p.flagRows.push_back(fromPoint);
  // The flags are read before setPoint below changes them.
  for (int32_t r : p.flagRows) p.flags.push_back(ds.points.at(k, r) ? 1 : 0);
  p.valid = true;
  u.name = dlt ? "Delete Point" : moving ? "Move Point" : "Add Point";
  makeRoom(ds.undo, u.bytes());
  u.valid = true;
  setPoint(ds, toPoint, moving ? fromPoint : -1, dlt);
  ctx.hooks.undoStateChanged();
  markUnsaved(ds, ctx);
}

// Takes no undo step; the caller must have done so. Times depend on the readings, so blanking
// another plane does not refresh them.
void deleteValues(Workspace& ds, int dimension, EngineContext& ctx) {
  if (dimension < kUnconverted || dimension > kConverted || !ds.selectionFits()) return;
  blankCells(ds, dimension, ds.curCol, ds.selStart, ds.selEnd);
  if (dimension == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
  ctx.hooks.redraw(0, true);
}

void deleteSelectionCommand(Workspace& ds, EngineContext& ctx) {
  if (!ds.hasData()) return;
  // A picked point takes precedence over the selected rows. The pick is cleared afterwards because
  // its point is gone.
  if (ds.automaticMode && ds.pickRow != -1) {
    pointEditCommand(ds, ds.pickRow, -1, true, ctx);
    logEdit(ds, pipeline::EditKind::DeletePoint, kUnconverted, ds.pickRow, ds.pickRow);
    ds.pickRow = -1;
    markUnsaved(ds, ctx);
    ctx.hooks.redraw(0, true);
    return;
  }
  if (!ds.selectionFits()) {
    ctx.messages.beep();
    return;
  }
  undoSave(ds, ds.curCol);
  ctx.hooks.undoStateChanged();
  // Logged under the readings or the output plane only, though baseline and output are blanked in
  // both cases.
  logEdit(ds, pipeline::EditKind::DeleteReadings, ds.viewMode == kUnconverted ? kUnconverted : kConverted,
          ds.selStart, ds.selEnd);
  deleteValues(ds, kBaseline, ctx);
  deleteValues(ds, kConverted, ctx);
  // Readings are blanked only when they are the plane on show; in the other views they stay and
  // the rows can be converted again.
  if (ds.viewMode == kUnconverted) {
    deleteValues(ds, kUnconverted, ctx);
    if (automaticSensorShown(ds)) refreshPointsOfRows(ds, ds.selStart, ds.selEnd);
    // Comes last because it can move the selection that the lines above still use.
    ctx.hooks.skip();
  }
  markUnsaved(ds, ctx);
}

void interpolate(Workspace& ds, EngineContext& ctx) {
  if (!ds.selectionFits()) return;
  const int32_t n = ds.selEnd - ds.selStart;
  if (n == 0) {
    ctx.messages.beep();
    return;
  }
  // Points and times are refreshed only if the bridged plane is the readings. The undo step is
  // left to the caller.
  const int plane = shownPlane(ds);
  bridgeCells(ds, plane, ds.curCol, ds.selStart, ds.selEnd);
  if (plane == kUnconverted && automaticSensorShown(ds)) refreshPointsOfRows(ds, ds.selStart, ds.selEnd);
  if (plane == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
}

void interpolateCommand(Workspace& ds, EngineContext& ctx) {
  // A one-row selection bridges nothing: beep without touching the snapshot or the save state.
  if (ds.isParameterColumn(ds.curCol) || !ds.selectionFits() || ds.selStart == ds.selEnd) {
    ctx.messages.beep();
    return;
  }
  undoSave(ds, ds.curCol);
  ctx.hooks.undoStateChanged();
  logEdit(ds, pipeline::EditKind::Bridge, shownPlane(ds), ds.selStart, ds.selEnd);
  interpolate(ds, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

bool beginChangeValue(Workspace& ds, int32_t row, double position, std::string& text, EngineContext& ctx) {
  // Written as a negation so that a position that is not a number is refused too. In a table of
  // 100 lines, 99.4 lies beyond the last row, 99.
  if (!(position <= double(ds.lines - 1)) || !ds.dataArray.contains(ds.curCol, row)) {
    ctx.messages.beep();
    return false;
  }
  // The one-row selection has to be set before undoSave, which copies the selected rows.
  // finishChangeValue takes no step of its own and depends on this one.
  ds.selStart = ds.selEnd = row;
  undoSave(ds, ds.curCol);
  ctx.hooks.undoStateChanged();
  text = changeValueText(ds.at(shownPlane(ds), ds.curCol, row));
  return true;
}

void finishChangeValue(Workspace& ds, int32_t row, const std::string& typed, EngineContext& ctx) {
  if (!ds.dataArray.contains(ds.curCol, row)) return;
  const int plane = shownPlane(ds);
  logEdit(ds, pipeline::EditKind::TypeValue, plane, row, row, -1, {leadingNumber(typed)});
  ds.at(plane, ds.curCol, row) = leadingNumber(typed);
  if (plane == kUnconverted && automaticSensorShown(ds)) {
    refreshPointAfterTypedReading(ds, ds.curSensor, ds.curCol, row);
  }
  if (plane == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

bool pasteValues(Workspace& ds, const std::vector<double>& values, EngineContext& ctx) {
  // Both ends count: rows 20 to 24 take five values. The check comes before the undo step, so a
  // refused paste costs no level and keeps Redo.
  if (!ds.selectionFits() || values.size() != std::size_t(ds.selEnd - ds.selStart) + 1) return false;
  undoSave(ds, ds.curCol);
  ctx.hooks.undoStateChanged();
  const int plane = shownPlane(ds);
  logEdit(ds, pipeline::EditKind::Paste, plane, ds.selStart, ds.selEnd, -1, values);
  double* column = ds.dataArray.column(plane, ds.curCol);
  std::copy(values.begin(), values.end(), column + ds.selStart);
  if (plane == kUnconverted && automaticSensorShown(ds)) refreshPointsOfRows(ds, ds.selStart, ds.selEnd);
  if (plane == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
  return true;
}

// Four decimals are all the dialog passes on: a reading of 1.23456 appears as 1.2346, and
// confirming that text stores 1.2346.
std::string changeValueText(double v) {
  return formatFixed4(v, NumberLocale::c());
}

}  // namespace xylo
