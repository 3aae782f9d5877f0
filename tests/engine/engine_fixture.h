#pragma once
// Small data sets and a recording context for the engine tests.

#include <cstdint>
#include <vector>

#include "core/series.h"
#include "engine/context.h"
#include "engine/quality.h"
#include "support/fakes.h"

namespace xylo::testing {

struct RecordingContext {
  FakeMessages messages;
  FakeProgress progress;
  RecordingHooks hooks;
  EngineContext ctx{messages, progress, hooks};
};

// `columns` x `lines` with every reading `reading`, baseline and output blank, the roles known
// with no parameter columns.
inline Series makeData(int columns, int32_t lines, double reading = 1.0) {
  Series ds;
  ds.columns = int16_t(columns);
  ds.lines = lines;
  ds.dataArray.allocate(columns, lines);
  for (int c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < lines; ++r) {
      ds.at(kUnconverted, c, r) = reading;
      ds.at(kBaseline, c, r) = ds.blank;
      ds.at(kConverted, c, r) = ds.blank;
    }
  }
  ds.lullFlags.assign(std::size_t(lines), 0);
  ds.rolesLoaded = true;
  ds.doNotConvert.assign(std::size_t(columns), 0);
  return ds;
}

// Plane `plane` of column `col`, every row.
inline std::vector<double> column(const Series& ds, int plane, int col) {
  const double* c = ds.dataArray.column(plane, col);
  return {c, c + ds.lines};
}

inline void setColumn(Series& ds, int plane, int col, const std::vector<double>& values) {
  for (std::size_t r = 0; r < values.size(); ++r) ds.at(plane, col, int32_t(r)) = values[r];
}

// Two columns of six rows at 30-minute steps where two rules hit one row: column 0 ("Time") is
// one flat run of six rows; column 1 ("dT, north", a label with a comma) is zero for four rows
// (not positive and flat), then a reading and a missing one. The flat-line rule at two hours,
// spike and power failure off.
inline Series twoRulesOnOneRow(QcRules& rules) {
  Series ds = makeData(2, 6, 1.0);
  ds.labels = {"Time", "dT, north", ""};
  setColumn(ds, kUnconverted, 1, {0, 0, 0, 0, 5, kDefaultBlank});
  rules = QcRules{};
  rules.flatMinutes = 120;
  rules.on[std::size_t(QcRule::Spike)] = false;
  rules.on[std::size_t(QcRule::PowerFailure)] = false;
  return ds;
}

inline void markParameterColumn(Series& ds, int col) {
  ds.doNotConvert[std::size_t(col)] = 1;
}

// Automatic mode over every column as a sensor, no points yet.
inline void enableAutomaticMode(Series& ds) {
  ds.automaticMode = true;
  ds.points.sensorCol.clear();
  for (int c = 1; c <= ds.columns; ++c) ds.points.sensorCol.push_back(c);
  ds.sensors = ds.columns;
  ds.points.rows = ds.lines;
  ds.points.setAllFlags(std::vector<char>(std::size_t(ds.columns) * std::size_t(ds.lines), 0));
}

}  // namespace xylo::testing
