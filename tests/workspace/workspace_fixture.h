#pragma once
// Small workspaces for the tests of the window's steps: the engine tests' series with the
// window's state around it.

#include <cstdint>

#include "engine/engine_fixture.h"
#include "workspace/workspace.h"

namespace xylo::testing {

// makeData's series with the labels dialog loaded (an empty text per column) and selection 0..0 of
// column 0.
inline Workspace makeWorkspace(int columns, int32_t lines, double reading = 1.0) {
  Workspace ds;
  static_cast<Series&>(ds) = makeData(columns, lines, reading);
  ds.labelForm.rowTexts.assign(std::size_t(columns), "");
  return ds;
}

// The automatic mode over every column as a sensor, no points yet; current sensor = column `col`.
inline void enableAutomaticMode(Workspace& ds, int col) {
  enableAutomaticMode(static_cast<Series&>(ds));
  ds.curCol = col;
  ds.curSensor = col;
}

}  // namespace xylo::testing
