/*
 * Runs a calibration over the chosen columns as one undoable step: checks them, saves them for
 * undo, converts them, records the calibration on each, then has the undo state, the unsaved mark
 * and both panes refreshed. One unsuitable column stops the whole step before anything is changed.
 */
#include "workspace/calibration.h"

#include "engine/calibration_conversion.h"
#include "workspace/editing.h"

namespace xylo {

std::optional<CalibrationConversion> calibrationStep(Workspace& ds, const std::vector<int>& columns,
                                                     const CombinedCalibration& calibration,
                                                     const std::vector<double>& shares, EngineContext& ctx) {
  if (columns.empty() || calibration.empty()) return std::nullopt;
  for (int c : columns)
    if (!ds.dataArray.contains(c, 0) || ds.isParameterColumn(c)) return std::nullopt;
  ctx.hooks.setBusy(true);
  // The undo copy has to be taken before the conversion works on the columns.
  saveColumnsUndo(ds, std::vector<int32_t>(columns.begin(), columns.end()));
  CalibrationConversion result = convertThroughCalibration(ds, columns, calibration, shares, 1, nullptr);
  // A column without a share of its own is recorded with 1.0, such as the third of three columns
  // given two shares.
  for (std::size_t i = 0; i < columns.size(); ++i)
    recordCalibration(ds.recordOf(columns[i]), calibration, i < shares.size() ? shares[i] : 1.0, "cm3/cm2/h",
                      "cm3 cm-2 h-1", kCm3PerCm2PerHour);
  ctx.hooks.undoStateChanged();
  markUnsaved(ds, ctx);
  ctx.hooks.redraw(0, true);
  ctx.hooks.redraw(1, true);
  ctx.hooks.setBusy(false);
  return result;
}

}  // namespace xylo
