#include "engine/recalculation.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include "core/parallel.h"
#include "engine/equation.h"
#include "engine/equation_tree.h"
#include "engine/recorded_conversion.h"

namespace xylo {

EvalState evalStateOf(const Series& data, const ConversionState& conversion, EngineContext& ctx) {
  EvalState state;
  state.blank = data.blank;
  state.highBox = conversion.highBox;
  state.stopConvert = conversion.stopConvert;
  state.convRow = conversion.convRow;
  state.messages = &ctx.messages;
  state.locale = ctx.locale;
  return state;
}

namespace {

// Rows are converted in column order, then row order, and the messages must come in that order.
// Rows are cut into units; a wave of units is evaluated in parallel in a trial mode that stops a
// unit at the first row that would show a message. The units of a wave are then accepted in
// order up to that row; from there the unit runs on one thread with the real messages (and
// Cancel), and the units after it in the wave are put back as they were.

struct Unit {
  int col;
  int32_t begin;  // rows begin .. end-1
  int32_t end;
};

class Recalculation {
public:
  Recalculation(Series& data, ConversionState& conversion, EngineContext& ctx, int32_t unitRows)
      : data_(data),
        conversion_(conversion),
        equation_(conversion.equation),
        state_(evalStateOf(data, conversion, ctx)),
        unitRows_(std::max<int32_t>(unitRows, 1)) {}

  void run(const std::vector<int>& cols, std::size_t slots) {
    std::vector<Unit> units;
    for (const int col : cols) {
      if (!data_.dataArray.contains(col, 0)) continue;
      const int64_t lines = data_.dataArray.lines();
      for (int64_t begin = 0; begin < lines; begin += unitRows_) {
        units.push_back({col, int32_t(begin), int32_t(std::min(lines, begin + unitRows_))});
      }
    }
    slots = std::max<std::size_t>(slots, 1);
    std::vector<double> saved;
    try {
      saved.resize(std::min(slots, units.size()) * std::size_t(unitRows_));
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
        std::memcpy(saved.data() + i * std::size_t(unitRows_), output(unit),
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
        std::memcpy(output(unit), saved.data() + i * std::size_t(unitRows_),
                    sizeof(double) * std::size_t(unit.end - unit.begin));
      }
      if (!liveRows(units[next + first], messageRow[first])) break;
      next += first + 1;
    }
    finish();
  }

private:
  double* output(const Unit& unit) { return data_.dataArray.column(kConverted, unit.col) + unit.begin; }

  // Converts the unit's rows until one would show a message; returns that row, or -1.
  int32_t trialRows(const Unit& unit) {
    const double* b = data_.dataArray.read(kBaseline, unit.col);
    double* out = data_.dataArray.column(kConverted, unit.col);
    const int32_t stop = evalTrialRows(equation_.program(), data_.dataArray.read(kUnconverted, unit.col), b,
                                       unit.begin, unit.end, state_.blank, state_.highBox, out);
    const double blank = double(state_.blank);
    for (int32_t r = unit.begin, end = stop < 0 ? unit.end : stop; r < end; ++r) {
      if (b[r] != blank) out[r] = storedResult(out[r], blank);
    }
    return stop;
  }

  // Converts rows from..end-1 one by one with the real messages; false once stopped.
  bool liveRows(const Unit& unit, int32_t from) {
    const double* x = data_.dataArray.read(kUnconverted, unit.col);
    const double* b = data_.dataArray.read(kBaseline, unit.col);
    double* out = data_.dataArray.column(kConverted, unit.col);
    const double blank = double(state_.blank);
    for (int32_t r = from; r < unit.end; ++r) {
      if (b[r] == blank) continue;
      state_.convRow = r;
      lastRow_ = r;
      out[r] = storedResult(equation_.eval(x[r], b[r], state_), blank);
      if (state_.stopConvert) return false;
    }
    lastRow_ = unit.end - 1;
    return true;
  }

  void finish() {
    conversion_.stopConvert = state_.stopConvert;
    if (lastRow_ >= 0) conversion_.convRow = state_.stopConvert ? state_.convRow : lastRow_;
  }

  Series& data_;
  ConversionState& conversion_;
  CompiledEquation equation_;
  EvalState state_;
  int32_t unitRows_;
  int32_t lastRow_ = -1;
};

}  // namespace

void recalculateColumns(Series& data, ConversionState& conversion, const std::vector<int>& cols,
                        EngineContext& ctx, int32_t unitRows, std::size_t slots) {
  if (slots == 0) slots = std::size_t(std::max(1u, std::thread::hardware_concurrency())) * 8;
  // A column converted through calibration curves keeps them: its rows are converted through
  // them again, and its record stays.
  std::vector<int> equationCols;
  for (int c : cols) {
    if (!recordedCalibration(std::as_const(data).recordOf(c))) {
      equationCols.push_back(c);
    } else if (data.dataArray.contains(c, 0)) {
      convertRecordedCalibration(data, c);
    }
  }
  Recalculation(data, conversion, ctx, unitRows).run(equationCols, slots);
  // The output is the equation's now; its unit is whatever the user says the equation gives.
  for (int c : equationCols) {
    ColumnRecord& r = data.recordOf(c);
    r.conversion = conversion.equation;
    r.unitId.clear();
    r.unitLabel.clear();
    r.unitFactor = 1;
  }
}

void recalculateAll(Series& data, EngineContext& ctx) {
  if (!data.hasData()) return;
  std::vector<int> cols;
  for (int c = 0; c < data.dataArray.columns(); ++c) {
    if (!data.isParameterColumn(c)) cols.push_back(c);
  }
  ctx.hooks.setBusy(true);
  data.stopConvert = false;
  recalculateColumns(data, data, cols, ctx);
  ctx.hooks.setBusy(false);
}

}  // namespace xylo
