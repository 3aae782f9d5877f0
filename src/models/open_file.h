#pragma once
// The Open command's data side for one window: read the file, show the read's messages, and adopt
// the parsed file into the window's data set together with the window's own fresh state.

#include <optional>
#include <string>

#include "core/seams.h"
#include "io/reader.h"
#include "workspace/workspace.h"

namespace xylo {

struct OpenResult {
  bool ok = false;
  bool foreign = false;  // no header: the desktop shows the labels dialog at once
};

// On success the data set holds the new file (see adoptParsedFile), saveName is cleared, the labels
// dialog state is fresh (with the roles our own file was saved with, see takeRolesFromFile), the automatic
// mode is switched off when its points no longer fit, and the selection, the dragging rows, curCol and the
// panes' column choices are reset; lineMode and saveCheck are kept, and the status text tells the pointer
// mode. On failure the message was shown and the data set is exactly as before.
OpenResult openDataFile(Workspace& ds, const std::string& path, const OpenOptions& opt, Messages& messages,
                        Progress& progress, const Settings& settings);

// What the window does with a parsed file: adopts its data and resets its own state as above.
void adoptIntoWindow(Workspace& ds, ParsedFile&& file, const std::string& path, const Settings& settings);

// The options a window reads its files with: the file type's, plus its blank number, "initiallize
// with zeros" and the setting "Blank" for the dots of our own files.
ReadOptions readOptionsFor(const Series& data, const OpenOptions& opt, const Settings& settings);

// The time columns of a file whose labels read DOY and Time (with Year and Second when there are
// such), whatever the window's Date and Time options; none otherwise.
std::optional<TimeColumns> labelledTimeColumns(const Series& data);

// The recipe beside a file just opened (`<name>.recipe.toml`), when there is one: roles, labels,
// time columns, equation, unit, detection state and the method's points come back. A recipe that
// cannot be applied is named in a message.
void openRecipeBeside(Workspace& ds, const std::string& path, Messages& messages);

}  // namespace xylo
