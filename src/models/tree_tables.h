#pragma once
// The trees of the daily results dialog: the text in its tree box read as the tree table or, when
// it holds the probe table's lines, as the probe table (each tree's water use through its radial
// profile); and the text the box starts with, from the file kept beside the data file.

#include <string>

#include "engine/daily.h"
#include "engine/trees.h"
#include "workspace/workspace.h"

namespace xylo {

// The text reads as a probe table (it has the line of the probe table's probes).
bool holdsProbeTable(const std::string& text);

// The trees' water use of the text on the metrics; `use.ok` false with the message of the table
// or of the trees. `empty` is set when the text gives no tree at all.
TreeWaterUse treesOfText(const std::string& text, const DailyMetrics& metrics, const Workspace& ds,
                         bool& empty);

// The text of <name>.trees.csv beside the data file, else of <name>.probes.csv; empty when there
// is neither.
std::string treeTextBeside(const std::string& dataFile);

}  // namespace xylo
