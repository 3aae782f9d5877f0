#pragma once
// OK of the column labels dialog: the column roles and the automatic zero-flow detection.

#include "core/dataset.h"
#include "engine/context.h"

namespace xylo {

// Applies the dialog state ds.labelForm after the labels were taken over (updateLabels) and the
// upper pane's column applied (varList_Change): saveCheck false; with "VPD pre-process" checked,
// Turbo on, lineMode and Sloppy off, vpdCol/parCol/vpdLimit/parLimit/lullTime read from the
// fields, then the detection; otherwise Turbo off, lineMode and Sloppy on.
// Returns false when a field is refused (a clear message was shown, nothing ran, the dialog stays
// open with what was typed).
bool acceptLabelsDialog(DataSet& ds, EngineContext& ctx);

// The checks alone: VPD and PAR columns within 1..columns and the limits and the minimum time
// intervals numbers. False, with a message, when one fails.
bool validateDetectionFields(const DataSet& ds, Messages& messages);

}  // namespace xylo
