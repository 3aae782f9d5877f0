#pragma once
// Small workspaces and a recording context for the tests of the window's steps.

#include <cstdint>

#include "engine/context.h"
#include "support/fakes.h"
#include "workspace/workspace.h"

namespace xylo::testing {

struct RecordingContext {
  FakeMessages messages;
  FakeProgress progress;
  RecordingHooks hooks;
  EngineContext ctx{messages, progress, hooks};
};

// `columns` x `lines` with every reading `reading`, baseline and output blank, the labels dialog
// loaded with no parameter columns, selection 0..0 of column 0.
inline Workspace makeData(int columns, int32_t lines, double reading = 1.0) {
  Workspace ds;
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
  ds.labelForm.rowTexts.assign(std::size_t(columns), "");
  return ds;
}

inline void markParameterColumn(Workspace& ds, int col) {
  ds.doNotConvert[std::size_t(col)] = 1;
}

// Automatic mode over every column as a sensor, no points yet; current sensor = column `col`.
inline void enableAutomaticMode(Workspace& ds, int col) {
  ds.automaticMode = true;
  ds.points.sensorCol.clear();
  for (int c = 1; c <= ds.columns; ++c) ds.points.sensorCol.push_back(c);
  ds.sensors = ds.columns;
  ds.points.rows = ds.lines;
  ds.points.setAllFlags(std::vector<char>(std::size_t(ds.columns) * std::size_t(ds.lines), 0));
  ds.curCol = col;
  ds.curSensor = col;
}

}  // namespace xylo::testing
