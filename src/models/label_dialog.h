#pragma once
// The column labels dialog's state as it is loaded: when a file is opened and when the user opens
// the dialog. Both start from the same rows and the same detection fields (their defaults,
// kLabels*Default, are the pipeline's: pipeline/detection_fields.h).

#include <cstddef>
#include <string>
#include <vector>

#include "core/seams.h"
#include "workspace/workspace.h"

namespace xylo {

// The label of `column` (0-based), empty beyond the labels read. Row i+1 of the dialog shows it.
std::string columnLabel(const Series& data, std::size_t column);

// The unit shown beside the label of `column` (0-based): the unit its file gave, empty when there
// is none or the label carries it already ("dT_1 (mV)").
std::string columnUnitText(const Series& data, std::size_t column);

// Loading the dialog: one row per column holding the column's label (row i+1 <-> labels[i]),
// every row unchecked, "Save labels in output file" unchecked, and the five detection fields from
// the settings store, the VPD and PAR columns guessed when the store holds none or they lie
// outside the table (guessDetectionColumns); "VPD pre-process" is checked only for columns the
// store holds. The dialog never writes the store.
void loadLabelsDialog(Workspace& ds, const Settings& settings);

// The tool tip of the detection fields: which of the two dialogs' fields the detection uses.
inline constexpr const char* kLabelsDetectionTip =
    "The lull detection runs with these fields. Tools > Options shows and changes the same ones.";

// A VPD or PAR column field, read as OK reads it, names one of the `columns` columns.
bool columnFieldFits(const std::string& text, int columns);

// The VPD and PAR fields for this table. Columns the user confirmed (`confirmed`: the settings
// hold them) stay when both fit the table. Otherwise each field becomes the first column whose
// label starts with "VPD" (for PAR: "PAR", "SR", "Rg" or "Rad", any case), else the first whose
// label or unit reads as one (models/column_kinds.h); a field without such a column keeps its
// text. A column that is only guessed never ticks "VPD pre-process": it is unchecked unless the
// confirmed columns stayed.
void guessDetectionColumns(const Series& data, LabelDialogState& form, bool confirmed = true);

// The roles a file of our own carries: "Do not convert" checked for each column flagged in
// `parameterColumns` (rows beyond the dialog are ignored), and "Save labels in output file"
// checked for a file written with labels.
void takeRolesFromFile(Series& series, const std::vector<char>& parameterColumns, bool savedWithLabels);

}  // namespace xylo
