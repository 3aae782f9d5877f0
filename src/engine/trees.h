#pragma once
// Whole-tree water use from the daily totals: each tree's probe columns and the sapwood area each
// probe stands for, given in cm2 or as a share of the tree's sapwood area (a radial profile). A
// probe is a column's label or its 1-based number. The table's file, `<name>.trees.csv` beside the
// data file, is read and written by the io layer.

#include <string>
#include <vector>

#include "core/series.h"
#include "engine/daily.h"

namespace xylo {

struct TreeProbe {
  std::string probe;
  double areaCm2 = 0;  // NaN: share x the tree's sapwood area
  double share = 0;    // NaN: the area is given
};

struct Tree {
  std::string name;
  double sapwoodCm2 = 0;  // NaN when not given
  std::vector<TreeProbe> probes;
};

struct TreeTable {
  std::vector<Tree> trees;
  double standSapwoodPerGround = 0;  // NaN when not given
};

// "folder/spruce.csv" -> "folder/spruce.trees.csv".
std::string treesSidecarPath(const std::string& dataFile);

// The water use of every tree on every day of the metrics: litres (kg) per day and, with a stand
// sapwood area per ground area, litres per square metre of ground (mm). NaN where a probe's total
// is missing.
struct TreeWaterUse {
  bool ok = false;
  std::string message;  // a probe that is not a column of the metrics, a share without a tree area
  std::vector<std::string> names;
  std::vector<double> areaCm2;    // per tree
  std::vector<double> litres;     // per tree, then per day
  std::vector<double> perGround;  // the same; empty without a stand ratio
  std::size_t days = 0;
};

TreeWaterUse treeWaterUse(const TreeTable& table, const DailyMetrics& metrics, const Series& data);

}  // namespace xylo
