#pragma once
// The column labels dialog's logic: typing and Cancel, and OK with the column roles and the
// automatic zero-flow detection. Loading its state (loadLabelsDialog and the field defaults) is in
// models/label_dialog.h, shared with opening a file.

#include <string>

#include "core/seams.h"
#include "engine/context.h"
#include "models/label_dialog.h"
#include "workspace/workspace.h"

namespace xylo {

// The user typed in row `row` (1-based): the text is kept and "Save labels in output file" becomes
// checked. Rows outside the dialog are ignored.
void setLabelRowText(Workspace& ds, int row, const std::string& text);

// Cancel: every row's text back from the column labels. A row whose text changes by this checks
// "Save labels in output file"; the check boxes and the detection fields keep their states.
void cancelLabelsDialog(Workspace& ds);

// Applies the dialog state ds.labelForm after the labels were taken over (updateLabels) and the
// upper pane's column applied (paneColumnChosen): saveCheck false; with "VPD pre-process" checked,
// the automatic mode on, lineMode and Sloppy off, vpdCol/parCol/vpdLimit/parLimit/lullTime read from the
// fields, then the detection; otherwise the automatic mode off, lineMode and Sloppy on.
// Returns false when a field is refused (a clear message was shown, nothing ran, the dialog stays
// open with what was typed).
bool acceptLabelsDialog(Workspace& ds, EngineContext& ctx);

// The checks alone: VPD and PAR columns within 1..columns and the limits and the minimum time
// intervals numbers. False, with a message, when one fails.
bool validateDetectionFields(const Workspace& ds, Messages& messages);

}  // namespace xylo
