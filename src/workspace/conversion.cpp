/*
 * Lays a straight baseline under the selected readings and computes the output plane from readings
 * and baseline, or recalculates whole columns. The commands check their input and hand over to
 * convertSelection or recalculate. Both work through the workspace's selection fields, which they
 * may move, and for a single column they copy the old values for Undo before writing.
 */
#include "workspace/conversion.h"

#include <utility>
#include <vector>

#include "engine/equation.h"
#include "engine/recalculation.h"
#include "engine/recorded_conversion.h"
#include "workspace/editing.h"

namespace xylo {

bool convertSelection(Workspace& ds, EngineContext& ctx) {
  if (!ds.selectionFits()) return false;
  const int col = ds.curCol;
  const double* x = ds.dataArray.column(kUnconverted, col);
  const double blank = double(ds.blank);
  // Blank end readings give no baseline: the selection shrinks past them (and stays shrunk).
  for (;;) {
    // At least two rows must remain, which also keeps the divisor n below from being zero; a
    // refusal here comes before any undo step is taken.
    if (ds.selEnd - ds.selStart < 1) return false;
    if (x[ds.selStart] == blank) {
      ++ds.selStart;
      if (ds.selStart < ds.selEnd) continue;
      return false;
    }
    if (x[ds.selEnd] == blank) {
      --ds.selEnd;
      if (ds.selStart < ds.selEnd) continue;
      return false;
    }
    break;
  }
  ctx.hooks.setBusy(true);
  // Done after the trimming, so that the copy spans the very rows whose baseline is laid below.
  undoSave(ds, col);
  ctx.hooks.undoStateChanged();

  const int32_t n = ds.selEnd - ds.selStart;
  double* base = ds.dataArray.column(kBaseline, col);
  double* out = ds.dataArray.column(kConverted, col);
  double b = x[ds.selStart];
  // Readings 10 and 4 three rows apart give a step of 2 and the baseline 10, 8, 6, 4.
  const double step = (x[ds.selStart] - x[ds.selEnd]) / double(n);
  ds.stopConvert = false;
  if (recordedCalibration(std::as_const(ds).recordOf(col))) {
    // The column keeps the calibration curves it was converted through.
    for (int32_t row = ds.selStart; row <= ds.selEnd; ++row) {
      base[row] = b;
      b -= step;
    }
    convertRecordedCalibration(ds, col);
  } else {
    const CompiledEquation equation(ds.equation);
    EvalState state = evalStateOf(ds, ds, ctx);
    for (int32_t row = ds.selStart; row <= ds.selEnd; ++row) {
      base[row] = b;
      b -= step;
      ds.convRow = state.convRow = row;
      out[row] = storedResult(equation.eval(x[row], base[row], state), blank);
      // The row that raised the stop is already stored; later rows keep their old baseline and
      // output, and the flag goes back to the workspace after the loop.
      if (state.stopConvert) break;
    }
    ds.stopConvert = state.stopConvert;
  }

  if (!ds.lineMode) ctx.hooks.skip();
  ctx.hooks.setBusy(false);
  ctx.hooks.focusChart();
  markUnsaved(ds, ctx);
  return true;
}

void convertCommand(Workspace& ds, EngineContext& ctx) {
  if (ds.isParameterColumn(ds.curCol)) {
    ctx.messages.beep();
    return;
  }
  convertSelection(ds, ctx);
}

void recalculate(Workspace& ds, int col, EngineContext& ctx) {
  if (!ds.hasData()) return;
  std::vector<int> cols;
  if (col != -1) {
    // A parameter column keeps its readings in every plane; converting it would overwrite them.
    if (!ds.dataArray.contains(col, 0) || ds.isParameterColumn(col)) return;
    cols.push_back(col);
  }
  if (col == -1) {
    recalculateAll(ds, ctx);
    return;
  }
  ctx.hooks.setBusy(true);
  ds.stopConvert = false;
  // undoSave copies the selected rows, so the selection is widened to the whole column first, and
  // it stays that way afterwards.
  ds.selStart = 0;
  ds.selEnd = ds.dataArray.lines() - 1;
  undoSave(ds, col);
  ctx.hooks.undoStateChanged();
  recalculateColumns(ds, ds, cols, ctx);
  ctx.hooks.setBusy(false);
}

void recalculateCurrentCommand(Workspace& ds, EngineContext& ctx) {
  // recalculate would return silently in these cases, so they are caught here, before the redraw
  // and the unsaved mark.
  if (!ds.dataArray.contains(ds.curCol, 0) || ds.isParameterColumn(ds.curCol)) {
    ctx.messages.beep();
    return;
  }
  recalculate(ds, ds.curCol, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

void recalculateAllCommand(Workspace& ds, EngineContext& ctx) {
  if (!ds.hasData()) return;
  recalculate(ds, -1, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

void recalculateSelectionCommand(Workspace& ds, EngineContext& ctx) {
  if (!ds.selectionFits() || ds.isParameterColumn(ds.curCol)) {
    ctx.messages.beep();
    return;
  }
  convertSelection(ds, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

}  // namespace xylo
