#include "engine/conversion.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "engine/editing.h"
#include "engine/equation.h"
#include "engine/equation_tree.h"
#include "engine/parallel.h"

namespace xylo {

namespace {

EvalState evalStateOf(const DataSet& ds, EngineContext& ctx) {
  EvalState state;
  state.blank = ds.blank;
  state.highBox = ds.highBox;
  state.stopConvert = ds.stopConvert;
  state.convRow = ds.convRow;
  state.messages = &ctx.messages;
  state.locale = ctx.locale;
  return state;
}

bool selectionFits(const DataSet& ds) {
  return ds.dataArray.contains(ds.curCol, ds.selStart) && ds.dataArray.contains(ds.curCol, ds.selEnd) &&
         ds.selStart <= ds.selEnd;
}

void markUnsaved(DataSet& ds, EngineContext& ctx) {
  ds.saveCheck = false;
  ctx.hooks.saveStateChanged();
}

// ---- recalculation ----
//
// Rows are converted in column order, then row order, and the messages must come in that order.
// Rows are cut into units; a wave of units is evaluated in parallel in a trial mode that stops a
// unit at the first row that would show a message. The units of a wave are then accepted in
// order up to that row; from there the unit runs on one thread with the real messages (and
// Cancel), and the units after it in the wave are put back as they were.

constexpr int32_t kUnitRows = 16384;

struct Unit {
  int col;
  int32_t begin;  // rows begin .. end-1
  int32_t end;
};

class Recalculation {
public:
  Recalculation(DataSet& ds, EngineContext& ctx)
      : ds_(ds), equation_(ds.equation), state_(evalStateOf(ds, ctx)) {}

  void run(const std::vector<int>& cols) {
    std::vector<Unit> units;
    for (const int col : cols) {
      for (int32_t begin = 0; begin < ds_.dataArray.lines(); begin += kUnitRows) {
        units.push_back({col, begin, std::min(ds_.dataArray.lines(), begin + kUnitRows)});
      }
    }
    const std::size_t slots = std::size_t(std::max(1u, std::thread::hardware_concurrency())) * 8;
    std::vector<double> saved;
    try {
      saved.resize(std::min(slots, units.size()) * std::size_t(kUnitRows));
    } catch (const std::bad_alloc&) {
      for (const Unit& unit : units) {
        if (!liveRows(unit, unit.begin)) break;
      }
      finish();
      return;
    }
    std::size_t next = 0;
    while (next < units.size() && !state_.stopConvert) {
      const std::size_t wave = std::min(slots, units.size() - next);
      std::vector<int32_t> messageRow(wave, -1);
      parallelFor(wave, [&](std::size_t i) {
        const Unit& unit = units[next + i];
        std::memcpy(saved.data() + i * kUnitRows, output(unit),
                    sizeof(double) * std::size_t(unit.end - unit.begin));
        messageRow[i] = trialRows(unit);
      });
      std::size_t first = 0;
      while (first < wave && messageRow[first] < 0) ++first;
      if (first == wave) {
        lastRow_ = units[next + wave - 1].end - 1;
        next += wave;
        continue;
      }
      for (std::size_t i = first + 1; i < wave; ++i) {
        const Unit& unit = units[next + i];
        std::memcpy(output(unit), saved.data() + i * kUnitRows,
                    sizeof(double) * std::size_t(unit.end - unit.begin));
      }
      if (!liveRows(units[next + first], messageRow[first])) break;
      next += first + 1;
    }
    finish();
  }

private:
  double* output(const Unit& unit) { return ds_.dataArray.column(kConverted, unit.col) + unit.begin; }

  // Converts the unit's rows until one would show a message; returns that row, or -1.
  int32_t trialRows(const Unit& unit) {
    const double* x = ds_.dataArray.column(kUnconverted, unit.col);
    const double* b = ds_.dataArray.column(kBaseline, unit.col);
    double* out = ds_.dataArray.column(kConverted, unit.col);
    const double blank = double(state_.blank);
    const CompiledEquation::Impl& eq = equation_.impl();
    for (int32_t r = unit.begin; r < unit.end; ++r) {
      if (b[r] == blank) continue;
      double value;
      if (evalTrial(eq, x[r], b[r], state_.blank, state_.highBox, value) == TrialResult::NeedsMessage)
        return r;
      out[r] = value;
    }
    return -1;
  }

  // Converts rows from..end-1 one by one with the real messages; false once stopped.
  bool liveRows(const Unit& unit, int32_t from) {
    const double* x = ds_.dataArray.column(kUnconverted, unit.col);
    const double* b = ds_.dataArray.column(kBaseline, unit.col);
    double* out = ds_.dataArray.column(kConverted, unit.col);
    const double blank = double(state_.blank);
    for (int32_t r = from; r < unit.end; ++r) {
      if (b[r] == blank) continue;
      state_.convRow = r;
      lastRow_ = r;
      out[r] = equation_.eval(x[r], b[r], state_);
      if (state_.stopConvert) return false;
    }
    lastRow_ = unit.end - 1;
    return true;
  }

  void finish() {
    ds_.stopConvert = state_.stopConvert;
    if (lastRow_ >= 0) ds_.convRow = state_.stopConvert ? state_.convRow : lastRow_;
  }

  DataSet& ds_;
  CompiledEquation equation_;
  EvalState state_;
  int32_t lastRow_ = -1;
};

}  // namespace

bool convertSelection(DataSet& ds, EngineContext& ctx) {
  if (!selectionFits(ds)) return false;
  const int col = ds.curCol;
  const double* x = ds.dataArray.column(kUnconverted, col);
  const double blank = double(ds.blank);
  // Blank end readings give no baseline: the selection shrinks past them (and stays shrunk).
  for (;;) {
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
  undoSave(ds, col);
  ctx.hooks.undoStateChanged();

  const int32_t n = ds.selEnd - ds.selStart;
  double* base = ds.dataArray.column(kBaseline, col);
  double* out = ds.dataArray.column(kConverted, col);
  double b = x[ds.selStart];
  const double step = (x[ds.selStart] - x[ds.selEnd]) / double(n);
  ds.stopConvert = false;
  const CompiledEquation equation(ds.equation);
  EvalState state = evalStateOf(ds, ctx);
  for (int32_t row = ds.selStart; row <= ds.selEnd; ++row) {
    base[row] = b;
    b -= step;
    ds.convRow = state.convRow = row;
    out[row] = equation.eval(x[row], base[row], state);
    if (state.stopConvert) break;
  }
  ds.stopConvert = state.stopConvert;

  if (!ds.lineMode) ctx.hooks.skip();
  ctx.hooks.setBusy(false);
  ctx.hooks.focusChart();
  markUnsaved(ds, ctx);
  return true;
}

void convertCommand(DataSet& ds, EngineContext& ctx) {
  if (ds.isParameterColumn(ds.curCol)) {
    ctx.messages.beep();
    return;
  }
  convertSelection(ds, ctx);
}

void recalculate(DataSet& ds, int col, EngineContext& ctx) {
  if (!ds.hasData()) return;
  std::vector<int> cols;
  if (col == -1) {
    for (int c = 0; c < ds.dataArray.columns(); ++c) {
      if (!ds.isParameterColumn(c)) cols.push_back(c);
    }
  } else {
    // A parameter column keeps its readings in every plane; converting it would overwrite them.
    if (!ds.dataArray.contains(col, 0) || ds.isParameterColumn(col)) return;
    cols.push_back(col);
  }
  ctx.hooks.setBusy(true);
  ds.stopConvert = false;
  if (col != -1) {
    ds.selStart = 0;
    ds.selEnd = ds.dataArray.lines() - 1;
    undoSave(ds, col);
    ctx.hooks.undoStateChanged();
  }
  Recalculation(ds, ctx).run(cols);
  ctx.hooks.setBusy(false);
}

void recalculateCurrentCommand(DataSet& ds, EngineContext& ctx) {
  if (!ds.dataArray.contains(ds.curCol, 0) || ds.isParameterColumn(ds.curCol)) {
    ctx.messages.beep();
    return;
  }
  recalculate(ds, ds.curCol, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

void recalculateAllCommand(DataSet& ds, EngineContext& ctx) {
  if (!ds.hasData()) return;
  recalculate(ds, -1, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

void recalculateSelectionCommand(DataSet& ds, EngineContext& ctx) {
  if (!selectionFits(ds) || ds.isParameterColumn(ds.curCol)) {
    ctx.messages.beep();
    return;
  }
  convertSelection(ds, ctx);
  ctx.hooks.redraw(0, true);
  markUnsaved(ds, ctx);
}

}  // namespace xylo
