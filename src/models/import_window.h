#pragma once
// What an import does to a window's data set: the imported table adopted as a foreign file (its
// time and record columns marked "Do not convert", the window's Date and Time on its DOY and Time
// columns), a second file's columns joined on time, a VPD column computed from air temperature
// and humidity, and the undo of such added columns.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/seams.h"
#include "io/import_table.h"
#include "io/importer.h"
#include "workspace/workspace.h"

namespace xylo {

// Adopts `table` into the window as File > Open adopts a foreign file (adoptIntoWindow), then
// checks "Do not convert" for its time and record columns, checks "Save labels in output file"
// (the labels came from the file), and sets the window's Date and Time columns to its DOY and
// Time. The data set keeps the columns' units; `labelsWithUnits` labels the columns "name (unit)"
// where a unit is known. On a refusal (the table does not fit in memory) the message is returned
// and the data set is exactly as before.
std::optional<ReadMessage> adoptImport(Workspace& ds, ImportedTable&& table, const std::string& path,
                                       const Settings& settings, uint64_t memoryLimit = 0,
                                       bool labelsWithUnits = false);

// Joins `second` onto the window's data by its row times (joinOnTime). The added columns get rows in
// the labels dialog (their time columns checked), the data set becomes unsaved, and Undo takes
// them away (with their units). `labelsWithUnits` as for adoptImport. The work's record names the
// file `path` by its bytes `bytes` (Undo takes it out again). On a refusal the data set is
// untouched and the message is returned.
std::variant<JoinReport, ReadMessage> addColumnsFromImport(Workspace& ds, const ImportedTable& second,
                                                           uint64_t memoryLimit = 0,
                                                           bool labelsWithUnits = false,
                                                           const std::string& path = {},
                                                           std::string_view bytes = {});

// The message after a join: the columns added and how many rows matched.
std::string joinReportText(const JoinReport& report);

// Appends a VPD column (kPa) from columns `tempCol` and `rhCol` (0-based) as a parameter column,
// noted in the work's record; Undo takes it away from both. Returns its index, or -1 (data set untouched).
int addVpdToWindow(Workspace& ds, int tempCol, int rhCol, uint64_t memoryLimit = 0);

// The columns the VPD dialog starts with: the first whose label reads as an air temperature
// (AirT, Tair, T_air, Temp, Ta) and the first whose label reads as a relative humidity (RH,
// Humid); -1 where none does.
std::pair<int, int> guessVpdInputs(const Series& data);

// Edit > Undo of added columns: takes the last undo.addedColumns columns away again with their
// rows of the labels dialog. False (nothing changed) when the undo copy holds no added columns or
// they no longer fit the table.
bool undoAddedColumns(Workspace& ds);

}  // namespace xylo
