#pragma once
// The file name of Save and Save As: when the save-file dialog asks for one, what the choice
// sets, and the delimiter the file is then written with.

#include <string>

#include "core/dataset.h"

namespace xylo {

// The dialog asks when no name was chosen since the file was opened, for Save As, and while no
// delimiter is known; otherwise Save writes to ds.saveName again.
bool saveAsksForName(const ShellState& shell, bool saveAs);

// The name chosen with its file type (the dialog's 1-based filter index): ds.saveName becomes it
// with the type's extension forced and ds.delim the type's delimiter, before anything is written.
// Returns the new ds.saveName.
const std::string& takeSaveChoice(DataSet& ds, const std::string& path, int typeIndex);

// The delimiter the file is written with: the first character of ds.delim, a comma without one.
char saveDelimiter(const ShellState& shell);

}  // namespace xylo
