#include "workspace/steps.h"

#include <algorithm>
#include <utility>

#include "workspace/editing.h"

namespace xylo {

void saveReadingsUndo(Workspace& ds, const std::vector<int>& cols) {
  saveColumnsUndo(ds, std::vector<int32_t>(cols.begin(), cols.end()));
  ColumnsUndo& c = ds.undo.columns;
  const std::size_t n = std::size_t(std::max<int32_t>(ds.lines, 0));
  c.readings.resize(cols.size() * n);
  for (std::size_t i = 0; i < cols.size(); ++i)
    std::copy_n(ds.dataArray.column(kUnconverted, cols[i]), n, c.readings.data() + i * n);
}

int64_t blankFlaggedStep(Workspace& ds, const QcResult& flags, EngineContext& ctx) {
  const std::vector<int> cols = columnsToBlank(ds, flags);
  if (cols.empty()) return 0;
  saveReadingsUndo(ds, cols);
  const int64_t blanked = blankFlagged(ds, flags);
  ctx.hooks.undoStateChanged();
  markUnsaved(ds, ctx);
  return blanked;
}

ShortFillResult fillShortGapsStep(Workspace& ds, const std::vector<int>& cols, int64_t maxRows,
                                  FillMarks& marks, EngineContext& ctx) {
  const ShortFillResult result = fillShortGaps(ds, cols, maxRows, marks, ctx);
  if (result.values > 0) markUnsaved(ds, ctx);
  return result;
}

bool addFlagColumnsStep(Workspace& ds, const std::vector<int>& cols, const QcResult* flags,
                        const FillMarks* marks, EngineContext& ctx) {
  // The flag columns there already are written over: their planes go into the undo copy.
  std::vector<int> existing;
  int added = 0;
  for (int col : cols) {
    if (!ds.dataArray.contains(col, 0)) continue;
    const std::string label = flagColumnLabel(ds, col);
    int found = -1;
    for (int c = 0; c < ds.columns && std::size_t(c) < ds.labels.size(); ++c)
      if (ds.labels[std::size_t(c)] == label) found = c;
    if (found < 0)
      ++added;
    else if (std::find(existing.begin(), existing.end(), found) == existing.end())
      existing.push_back(found);
  }
  UndoSnapshot before = std::move(ds.undo);
  ds.undo = UndoSnapshot{};
  if (!existing.empty()) saveReadingsUndo(ds, existing);
  if (!addFlagColumns(ds, cols, flags, marks)) {
    ds.undo = std::move(before);
    return false;
  }
  ds.undo.valid = true;
  ds.undo.addedColumns = int16_t(added);
  // The labels dialog gets a row for each new flag column.
  LabelDialogState& form = ds.labelForm;
  if (form.rowTexts.size() < std::size_t(ds.columns)) {
    const std::size_t first = form.rowTexts.size();
    form.rowTexts.resize(std::size_t(ds.columns));
    for (std::size_t c = first; c < form.rowTexts.size(); ++c)
      form.rowTexts[c] = c < ds.labels.size() ? ds.labels[c] : std::string();
  }
  ctx.hooks.undoStateChanged();
  markUnsaved(ds, ctx);
  return true;
}

ZeroFlowResult zeroFlowStep(Workspace& ds, const ZeroFlowParams& p, EngineContext& ctx) {
  // The method's clock is the series': a year column typed in the dialog makes the times anew.
  const TimeColumns timesBefore = ds.timeColumns;
  const bool fromImport = ds.timesFromImport;
  const bool newTimes = p.method != ZeroFlowMethod::Lull && ds.hasData() && p.time != timesBefore;
  if (newTimes) setTimeColumns(ds, p.time);
  // A run that changes nothing leaves the times as they were too.
  auto keepTimes = [&] {
    if (newTimes) setTimeColumns(ds, timesBefore, fromImport);
  };
  const PointerModes modesBefore = ds;
  ZeroFlowFound found = findZeroFlow(ds, p, ctx);
  if (found.result.status != ZeroFlowStatus::Applied) {
    keepTimes();
    return std::move(found.result);
  }
  std::vector<int32_t> changed = found.changed;
  const bool lull = p.method == ZeroFlowMethod::Lull;
  if (lull)
    for (int c = 0; c < ds.columns; ++c)
      if (!ds.isParameterColumn(c)) changed.push_back(c);
  // A refused or cancelled run leaves Edit > Undo as it found it. Once the columns are written the
  // run goes to its end, so that the undo copy can take the place (and the memory) of the last
  // one; Edit > Undo then takes the whole run back.
  UndoSnapshot undoBefore = std::move(ds.undo);
  ds.undo = UndoSnapshot{};
  if (!lull) {
    // Only the lull detection's write can still be refused: after any other method the copy
    // before is not restored, and the new copy takes its memory instead of fresh pages.
    ds.undo.columns.planes = std::move(undoBefore.columns.planes);
    ds.undo.columns.planeCells = std::exchange(undoBefore.columns.planeCells, 0);
    undoBefore.columns.valid = false;
  }
  saveColumnsUndo(ds, changed);
  const bool wasAutomatic = ds.automaticMode;
  if (lull) {
    ds.automaticMode = true;
    ds.lineMode = false;
    ds.Sloppy = false;
  }
  ZeroFlowResult result = writeZeroFlow(ds, p, std::move(found), ctx);
  if (result.status != ZeroFlowStatus::Applied) {
    restoreColumnsUndo(ds);
    ds.undo = std::move(undoBefore);
    static_cast<PointerModes&>(ds) = modesBefore;
    ds.automaticMode = wasAutomatic;
    keepTimes();
    ctx.hooks.undoStateChanged();
    return result;
  }
  if (!givesPlacements(p.method)) {
    ds.lineMode = false;
    ds.Sloppy = false;
  }
  if (ds.curCol >= 0) ds.curSensor = ds.automaticMode ? ds.points.sensorOf(ds.curCol) : -1;
  markUnsaved(ds, ctx);
  ctx.hooks.undoStateChanged();
  ctx.hooks.redraw(0, true);
  return result;
}

}  // namespace xylo
