#pragma once
// The tree table and the trees' daily water use as files.
//
// The tree table is kept beside the data file as `<name>.trees.csv` (engine/trees.h names it),
// plain CSV that users also write by hand:
//
//   # lines starting with '#' are comments
//   stand_sapwood_per_ground,0.0025      (optional: m2 of sapwood per m2 of ground)
//   tree,probe,area_cm2,share
//   spruce1,dV_mV,412.5,
//   oak2,,850,                            (no probe: the tree's sapwood area)
//   oak2,outer,,0.7
//   oak2,inner,,0.3
//
// A probe is a column's label or its 1-based number. A tree's shares add up to 1.

#include <string>

#include "engine/daily.h"
#include "engine/trees.h"
#include "io/reports/table_text.h"

namespace xylo {

using TreesRead = TableRead<TreeTable>;

TreesRead readTrees(const std::string& text);
// The table as readTrees reads it back.
std::string treesCsv(const TreeTable& table);

// date, year, doy, then per tree "<tree> water use" (L d-1) and, with a stand ratio,
// "<tree> per ground" (mm d-1); units in the second line.
std::string treeDailyCsv(const TreeWaterUse& use, const DailyMetrics& metrics);

}  // namespace xylo
