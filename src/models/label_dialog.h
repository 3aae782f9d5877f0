#pragma once
// The column labels dialog's state as it is loaded: when a file is opened and when the user opens
// the dialog. Both start from the same rows and the same detection fields (their defaults,
// kLabels*Default, are in dataset.h beside the state they fill).

#include <cstddef>
#include <string>

#include "core/dataset.h"
#include "core/seams.h"

namespace xylo {

// The label of `column` (0-based), empty beyond the labels read. Row i+1 of the dialog shows it.
std::string columnLabel(const SeriesData& data, std::size_t column);

// Loading the dialog: one row per column holding the column's label (row i+1 <-> labels[i]),
// every row unchecked, "Save labels in output file" unchecked, "VPD pre-process" checked, and the
// five detection fields from the settings store. The dialog never writes the store.
void loadLabelsDialog(DataSet& ds, const Settings& settings);

}  // namespace xylo
