/*
 * Reads the text of a tree box with one of two parsers, chosen by the probe table's header text,
 * and finds the text the box starts with. Both branches go from parse to empty check to
 * computation, so a failed or empty table never reaches the water use step.
 */
#include "models/tree_tables.h"

#include <fstream>
#include <sstream>

#include "engine/probes.h"
#include "engine/sapwood.h"
#include "io/reports/probe_table.h"
#include "io/reports/tree_report.h"

namespace xylo {

bool holdsProbeTable(const std::string& text) {
  return text.find("probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration") !=
         std::string::npos;
}

TreeWaterUse treesOfText(const std::string& text, const DailyMetrics& metrics, const Workspace& ds,
                         bool& empty) {
  TreeWaterUse use;
  // Stays false after a failed parse, which keeps a bad table, reported by its message, apart from
  // one without trees.
  empty = false;
  if (holdsProbeTable(text)) {
    const ProbesRead read = readProbes(text);
    if (!read.ok) {
      use.message = read.message;
      return use;
    }
    empty = read.table.trees.empty();
    if (empty) return use;
    return probeTreeWaterUse(read.table, metrics, ds, sapwoodAllometries());
  }
  const TreesRead read = readTrees(text);
  if (!read.ok) {
    use.message = read.message;
    return use;
  }
  empty = read.table.trees.empty();
  if (empty) return use;
  return treeWaterUse(read.table, metrics, ds);
}

std::string treeTextBeside(const std::string& dataFile) {
  if (dataFile.empty()) return {};
  // The first file that opens ends the search, even when it holds no text.
  for (const std::string& path : {treesSidecarPath(dataFile), probesSidecarPath(dataFile)}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  return {};
}

}  // namespace xylo
