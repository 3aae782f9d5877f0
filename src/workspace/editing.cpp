#include "workspace/editing.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/parallel.h"
#include "engine/baseline.h"

namespace xylo {

void setPoint(Workspace& ds, int32_t toPoint, int32_t fromPoint, bool dlt) {
  setPoint(ds, ds.curSensor, ds.curCol, toPoint, fromPoint, dlt);
}

namespace {

// The plane shown in the upper chart, the one that edits change.
int shownPlane(const Workspace& ds) {
  return ds.viewMode >= kUnconverted && ds.viewMode <= kConverted ? ds.viewMode : 1;
}

bool automaticSensorShown(const Workspace& ds) {
  return ds.automaticMode && ds.curSensor > -1 && ds.automaticStateFits() &&
         ds.curSensor < int32_t(ds.points.sensorCol.size());
}

// After readings of rows first..last changed in automatic mode: the points among them go, and the
// baseline around them is computed again (around `first` when there was no point).
void refreshPointsOfRows(Workspace& ds, int32_t first, int32_t last) {
  bool any = false;
  for (int32_t r = first; r <= last; ++r) {
    if (ds.points.at(ds.curSensor, r)) {
      setPoint(ds, r, -1, true);
      any = true;
    }
  }
  if (!any) setPoint(ds, first, -1, true);
}

// The snapshot still describes rows and a column of this table.
bool snapshotFits(const Workspace& ds) {
  const UndoSnapshot& u = ds.undo;
  if (!ds.dataArray.contains(u.col, u.first) || !ds.dataArray.contains(u.col, u.last) || u.first > u.last) {
    return false;
  }
  const std::size_t rows = std::size_t(u.last - u.first) + 1;
  return u.planes[0].size() == rows && u.planes[1].size() == rows && u.planes[2].size() == rows;
}

}  // namespace

void refreshTimesAfterEdit(Series& ds, int col) {
  if (ds.timeColumns.holds(col)) setTimeColumns(ds, ds.timeColumns, ds.timesFromImport);
}

void undoSave(Workspace& ds, int col) {
  if (!ds.selectionFits(col)) return;
  UndoSnapshot& u = ds.undo;
  u.col = col;
  u.first = ds.selStart;
  u.last = ds.selEnd;
  for (int p = 0; p < 3; ++p) {
    const double* column = ds.dataArray.read(p + 1, col);
    u.planes[p].assign(column + u.first, column + u.last + 1);
  }
  u.columns = ColumnsUndo{};
  u.addedColumns = 0;
  u.valid = true;
}

void saveColumnsUndo(Workspace& ds, const std::vector<int32_t>& cols) {
  UndoSnapshot& u = ds.undo;
  ColumnsUndo& c = u.columns;
  const std::size_t n = std::size_t(std::max<int32_t>(ds.lines, 0));
  // A copy of the same size as the last one reuses its memory: applying a method again and again
  // to a long table then costs no fresh pages.
  std::unique_ptr<double[]> planes = std::move(c.planes);
  const std::size_t cells = cols.size() * 2 * n;
  if (!planes || c.planeCells != cells) planes.reset(new double[cells]);
  c = ColumnsUndo{};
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
  for (auto& plane : u.planes) plane.clear();
  u.first = 0;
  u.last = -1;
  u.addedColumns = 0;
  u.valid = true;
}

bool restoreColumnsUndo(Workspace& ds) {
  ColumnsUndo& c = ds.undo.columns;
  bool fits = c.valid && c.lines == ds.lines && ds.dataArray.lines() == ds.lines && c.planes &&
              c.planeCells == c.cols.size() * 2 * std::size_t(std::max<int32_t>(c.lines, 0));
  for (int32_t col : c.cols) fits = fits && ds.dataArray.contains(col, 0);
  if (fits) {
    const std::size_t n = std::size_t(c.lines);
    parallelFor(c.cols.size(), [&](std::size_t i) {
      const double* from = c.planes.get() + i * 2 * n;
      std::copy_n(from, n, ds.dataArray.column(kBaseline, c.cols[i]));
      std::copy_n(from + n, n, ds.dataArray.column(kConverted, c.cols[i]));
      if (c.readings.size() == c.cols.size() * n)
        std::copy_n(c.readings.data() + i * n, n, ds.dataArray.column(kUnconverted, c.cols[i]));
    });
    ds.points = std::move(c.points);
    ds.lullFlags = std::move(c.lullFlags);
    ds.sensors = c.sensors;
    ds.automaticMode = c.automaticMode;
    if (!c.readings.empty())
      for (int32_t col : c.cols) refreshTimesAfterEdit(ds, col);
  }
  ds.undo.columns = ColumnsUndo{};
  ds.undo.valid = false;
  return fits;
}

void undoCommand(Workspace& ds, EngineContext& ctx) {
  if (!ds.undo.valid) {
    ctx.messages.beep();
    return;
  }
  if (ds.undo.columns.valid) {
    const bool restored = restoreColumnsUndo(ds);
    if (!restored) ctx.messages.beep();
    ctx.hooks.redraw(0, true);
    ctx.hooks.undoStateChanged();
    return;
  }
  if (!snapshotFits(ds)) {
    // Taken from other data (another file was opened since): restoring it would corrupt this one.
    ds.undo.valid = false;
    ctx.hooks.undoStateChanged();
    ctx.messages.beep();
    return;
  }
  UndoSnapshot& u = ds.undo;
  ds.selStart = u.first;
  ds.selEnd = u.last;
  for (int p = 0; p < 3; ++p) {
    std::copy(u.planes[p].begin(), u.planes[p].end(), ds.dataArray.column(p + 1, u.col) + u.first);
  }
  refreshTimesAfterEdit(ds, u.col);
  u.valid = false;
  ctx.hooks.redraw(0, true);
  ctx.hooks.undoStateChanged();
}

void deleteValues(Workspace& ds, int dimension, EngineContext& ctx) {
  if (dimension < kUnconverted || dimension > kConverted || !ds.selectionFits()) return;
  double* column = ds.dataArray.column(dimension, ds.curCol);
  std::fill(column + ds.selStart, column + ds.selEnd + 1, double(ds.blank));
  if (dimension == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
  ctx.hooks.redraw(0, true);
}

void deleteSelectionCommand(Workspace& ds, EngineContext& ctx) {
  if (!ds.hasData()) return;
  if (ds.automaticMode && ds.pickRow != -1) {
    setPoint(ds, ds.pickRow, -1, true);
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
  deleteValues(ds, kBaseline, ctx);
  deleteValues(ds, kConverted, ctx);
  if (ds.viewMode == kUnconverted) {
    deleteValues(ds, kUnconverted, ctx);
    if (automaticSensorShown(ds)) refreshPointsOfRows(ds, ds.selStart, ds.selEnd);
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
  const int plane = shownPlane(ds);
  double* v = ds.dataArray.column(plane, ds.curCol);
  // The end values are taken as numbers, blank or not; every value between is replaced.
  const double step = (v[ds.selEnd] - v[ds.selStart]) / double(n);
  double value = v[ds.selStart];
  for (int32_t i = 1; i <= n; ++i) {
    value += step;
    v[ds.selStart + i] = value;
  }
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
  interpolate(ds, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

bool beginChangeValue(Workspace& ds, int32_t row, double position, std::string& text, EngineContext& ctx) {
  if (!(position <= double(ds.lines - 1)) || !ds.dataArray.contains(ds.curCol, row)) {
    ctx.messages.beep();
    return false;
  }
  ds.selStart = ds.selEnd = row;
  undoSave(ds, ds.curCol);
  ctx.hooks.undoStateChanged();
  text = changeValueText(ds.at(shownPlane(ds), ds.curCol, row));
  return true;
}

void finishChangeValue(Workspace& ds, int32_t row, const std::string& typed, EngineContext& ctx) {
  if (!ds.dataArray.contains(ds.curCol, row)) return;
  const int plane = shownPlane(ds);
  ds.at(plane, ds.curCol, row) = leadingNumber(typed);
  if (plane == kUnconverted && automaticSensorShown(ds)) {
    // A point keeps its place and both its segments follow the new reading.
    setPoint(ds, row, -1, !ds.points.at(ds.curSensor, row));
  }
  if (plane == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

bool pasteValues(Workspace& ds, const std::vector<double>& values, EngineContext& ctx) {
  if (!ds.selectionFits() || values.size() != std::size_t(ds.selEnd - ds.selStart) + 1) return false;
  undoSave(ds, ds.curCol);
  ctx.hooks.undoStateChanged();
  const int plane = shownPlane(ds);
  double* column = ds.dataArray.column(plane, ds.curCol);
  std::copy(values.begin(), values.end(), column + ds.selStart);
  if (plane == kUnconverted && automaticSensorShown(ds)) refreshPointsOfRows(ds, ds.selStart, ds.selEnd);
  if (plane == kUnconverted) refreshTimesAfterEdit(ds, ds.curCol);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
  return true;
}

std::string changeValueText(double v) {
  return formatFixed4(v, NumberLocale::c());
}

}  // namespace xylo
