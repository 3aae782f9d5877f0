#pragma once
// Tools > Probe Table...: per probe column of the window's data its tree, depth, length, sapwood
// in reach, species and calibration, as the user edits them, saved as <name>.probes.csv beside
// the data file (the daily results and the calibration dialog read it from there).

#include <optional>
#include <string>
#include <vector>

#include "engine/probes.h"
#include "workspace/workspace.h"

namespace xylo {

// One probe column as the dialog shows it: the column's name (its label, else its 1-based
// number) and the fields as text ("" where the table gives nothing).
struct ProbeRow {
  int col = 0;  // 0-based
  std::string column;
  std::string tree, depthMm, lengthMm, sapwoodInReachMm, species, calibration;
};
inline constexpr int kProbeRowFields = 6;  // tree .. calibration

// The probe columns of the data, each filled from its entry of `table` when it has one.
std::vector<ProbeRow> probeRows(const Workspace& ds, const std::optional<ProbeTable>& table);

// The text of the probe table beside the data file and whether it read; none without such a file.
struct ProbeTableBeside {
  bool found = false;
  std::optional<ProbeTable> table;  // none when it did not read
  std::string message;              // why it did not read
};
ProbeTableBeside readProbeTableBeside(const Workspace& ds);

// The rows as a probe table: `kept` (the table read before) keeps its trees, stand ratio and the
// entries of probes that are not columns of the data; a tree a row names that the table lacks is
// added without measurements. The file's text, or the message of the first field refused.
struct ProbeTableText {
  std::optional<std::string> text;
  std::string message;
};
ProbeTableText probeTableOfRows(const Workspace& ds, const std::vector<ProbeRow>& rows,
                                const std::optional<ProbeTable>& kept);

// Writes the text as <name>.probes.csv beside the data file (all or nothing); the message of the
// failure, empty when it was written.
std::string saveProbeTableBeside(const Workspace& ds, const std::string& text);

}  // namespace xylo
