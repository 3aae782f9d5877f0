#pragma once
// The probe table: per probe column its tree, its depth below the cambium (of the probe's
// start), its length, the sapwood depth within its reach, its species and its calibration; per
// tree its DBH, bark thickness, sapwood depth and species, and how its probes make the tree's
// water use (annuli or a Gaussian profile). Kept as `<name>.probes.csv` beside the data file (read
// by io/reports/probe_table.h); today's tree table (engine/trees.h) stays as it is.

#include <limits>
#include <string>
#include <vector>

#include "core/series.h"
#include "engine/daily.h"
#include "engine/sapwood.h"
#include "engine/trees.h"

namespace xylo {

struct ProbeEntry {
  std::string probe;  // a column's label or its 1-based number
  std::string tree;
  double depthMm = 0;
  double lengthMm = 20;
  double sapwoodInReachMm = std::numeric_limits<double>::quiet_NaN();  // NaN: the whole probe
  std::string species;                                                 // "": the tree's
  std::string calibration;                                             // "": the run's
};

enum class RadialProfile { Annuli, Gaussian };

struct TreeEntry {
  std::string name;
  double dbhCm = std::numeric_limits<double>::quiet_NaN();
  double barkCm = 0;
  double sapwoodCm = std::numeric_limits<double>::quiet_NaN();  // NaN: from the species' allometry
  std::string species;
  RadialProfile profile = RadialProfile::Annuli;
};

struct ProbeTable {
  std::vector<TreeEntry> trees;
  std::vector<ProbeEntry> probes;
  double standSapwoodPerGround = std::numeric_limits<double>::quiet_NaN();
};

// "folder/spruce.csv" -> "folder/spruce.probes.csv".
std::string probesSidecarPath(const std::string& dataFile);

// The probe entry of column `col` (its label or its 1-based number), or null.
const ProbeEntry* probeOfColumn(const ProbeTable& table, const Series& data, int col);

// The sapwood share of a probe (engine/heartwood.h).
double sapwoodShareOf(const ProbeEntry& probe);

// A tree's sapwood: depth (cm), area (cm2) and where the area came from; `message` says why there
// is none (no DBH, no depth and no allometry of its species).
struct TreeSapwood {
  double radiusInBarkCm = 0, depthCm = 0, areaCm2 = 0;
  std::string source;  // "measured" or "allometry <species> alpha=..., beta=..."
  std::string message;
};
TreeSapwood treeSapwood(const TreeEntry& tree, const std::vector<SapwoodAllometry>& allometries);

// The water use of every tree of the table on every day of the metrics, through its radial
// profile: the annuli between the probes' depths, or the Gaussian fitted to a day's totals (a
// day whose totals make no peak falls back to the annuli). Litres per day; per ground area with a
// stand ratio.
TreeWaterUse probeTreeWaterUse(const ProbeTable& table, const DailyMetrics& metrics, const Series& data,
                               const std::vector<SapwoodAllometry>& allometries);

}  // namespace xylo
