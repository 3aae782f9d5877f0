#pragma once
// The column labels dialog's state as it is loaded: when a file is opened and when the user opens
// the dialog. Both start from the same rows and the same detection fields (their defaults,
// kLabels*Default, are in dataset.h beside the state they fill).

#include <cstddef>
#include <string>
#include <vector>

#include "core/dataset.h"
#include "core/seams.h"

namespace xylo {

// The label of `column` (0-based), empty beyond the labels read. Row i+1 of the dialog shows it.
std::string columnLabel(const SeriesData& data, std::size_t column);

// Loading the dialog: one row per column holding the column's label (row i+1 <-> labels[i]),
// every row unchecked, "Save labels in output file" unchecked, "VPD pre-process" checked, and the
// five detection fields from the settings store, the VPD and PAR columns guessed from the labels
// when the stored ones lie outside the table (guessDetectionColumns). The dialog never writes the
// store.
void loadLabelsDialog(DataSet& ds, const Settings& settings);

// A VPD or PAR column field, read as OK reads it, names one of the `columns` columns.
bool columnFieldFits(const std::string& text, int columns);

// Each of the VPD and PAR fields that names no column of the table becomes the first column whose
// label starts with "VPD", or with "PAR", "SR", "Rg" or "Rad" (any case); when no label does,
// the field keeps its text and "VPD pre-process" is unchecked.
void guessDetectionColumns(const SeriesData& data, LabelDialogState& form);

// The roles a file of our own carries: "Do not convert" checked for each column flagged in
// `parameterColumns` (rows beyond the dialog are ignored), and "Save labels in output file"
// checked for a file written with labels.
void takeRolesFromFile(LabelDialogState& form, const std::vector<char>& parameterColumns,
                       bool savedWithLabels);

}  // namespace xylo
