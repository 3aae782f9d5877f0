#pragma once
// The file name of Save and Save As: when the save-file dialog asks for one, the name it starts
// with, the questions before a file is replaced, what the choice sets, the delimiter the file is
// then written with, and what a save leaves behind.

#include <string>

#include "core/seams.h"
#include "io/save_contents.h"
#include "workspace/workspace.h"

namespace xylo {

// The planes `contents` chooses hold a value in at least one probe column (parameter columns are
// written from their readings whatever the planes). A table of parameter columns only holds them.
bool chosenPlanesHoldValues(const Series& data, const SaveContents& contents);

// Before a save whose chosen planes hold no value: asks whether to write a file of missing values
// (No is the default). True when the save goes on.
bool confirmSaveOfBlankPlanes(const Series& data, const SaveContents& contents, const std::string& title,
                              Messages& messages);

// The dialog asks when no name was chosen since the file was opened, for Save As, and while no
// delimiter is known; otherwise Save writes to ds.saveName again.
bool saveAsksForName(const ShellState& shell, bool saveAs);

// "<folder>/<name>-xylotrace<extension of the save type>" for the data file "<folder>/<name>.<ext>".
std::string besideName(const std::string& dataFile, int typeIndex);

// The name the save-file dialog starts with, given the name last chosen in the window's file
// dialogs and the type the dialog starts on: a logger's own file is never proposed, the name
// beside it (besideName) is; any other name is proposed as it is.
std::string proposedSaveName(const Series& data, const std::string& lastChosen, int typeIndex);

// Before the file `target` (the name `chosen` in the dialog with the type's extension forced) is
// written: a save that would replace the file the data were read from asks once more, and so does
// one whose forced extension names another existing file than the dialog asked about. False when
// the answer was No; nothing is asked when `target` does not exist.
bool confirmSaveTarget(const Series& data, const std::string& chosen, const std::string& target,
                       const std::string& title, Messages& messages);

// The name chosen with its file type (the dialog's 1-based filter index): ds.saveName becomes it
// with the type's extension forced and ds.delim the type's delimiter, before anything is written.
// Returns the new ds.saveName.
const std::string& takeSaveChoice(Workspace& ds, const std::string& path, int typeIndex);

// The delimiter the file is written with: the first character of ds.delim, a comma without one.
char saveDelimiter(const ShellState& shell);

// After writing: a saved file leaves nothing to save; a failed one forgets the name, so the next
// Save asks for one.
void saveFinished(ShellState& shell, bool ok);

}  // namespace xylo
