/*
 * Turns the probes' daily totals into litres per tree and day, and works out the sapwood they flow
 * through. probeTreeWaterUse drives the rest: for each tree it takes radius, depth and area from
 * treeSapwood, finds the tree's probes among the metric columns through probeOfColumn, then sums
 * rings or integrates a fitted profile. The first tree or probe that cannot be resolved ends the
 * run with a message and partly filled lists.
 */
#include "engine/probes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/heartwood.h"

namespace xylo {

std::string probesSidecarPath(const std::string& dataFile) {
  std::string trees = treesSidecarPath(dataFile);
  // Relies on treesSidecarPath ending in ".trees.csv": the last 10 characters are cut without a
  // check.
  return trees.substr(0, trees.size() - std::string(".trees.csv").size()) + ".probes.csv";
}

const ProbeEntry* probeOfColumn(const ProbeTable& table, const Series& data, int col) {
  for (const ProbeEntry& p : table.probes)
    if (columnLabel(data, col) == p.probe) return &p;
  // Numbers are tried only after every label has failed, so a column labelled "3" wins over the
  // third column. The whole text must parse: "3" means col 2, "3a" nothing.
  for (const ProbeEntry& p : table.probes) {
    int number = 0;
    const auto [end, ec] = std::from_chars(p.probe.data(), p.probe.data() + p.probe.size(), number);
    if (ec == std::errc() && end == p.probe.data() + p.probe.size() && number == col + 1) return &p;
  }
  return nullptr;
}

double sapwoodShareOf(const ProbeEntry& probe) {
  return sapwoodShareOf(probe.lengthMm, probe.sapwoodInReachMm);
}

TreeSapwood treeSapwood(const TreeEntry& tree, const std::vector<SapwoodAllometry>& allometries) {
  TreeSapwood s;
  // Written as a negation so that a NaN DBH, the default, is caught too.
  if (!(tree.dbhCm > 0)) {
    s.message = "Tree " + tree.name + " has no DBH.";
    return s;
  }
  s.radiusInBarkCm = tree.dbhCm / 2 - tree.barkCm;
  if (!std::isnan(tree.sapwoodCm)) {
    s.depthCm = std::min(tree.sapwoodCm, s.radiusInBarkCm);
    s.areaCm2 = sapwoodAreaCm2(tree.dbhCm, tree.barkCm, tree.sapwoodCm);
    s.source = "measured";
    return s;
  }
  const SapwoodAllometry* a = allometryOf(allometries, tree.species);
  if (!a) {
    s.message = "Tree " + tree.name + " has no sapwood depth and its species '" + tree.species +
                "' has no sapwood allometry.";
    return s;
  }
  // The area is capped at the whole cross-section inside the bark, and the depth is derived from
  // the capped area so that the two agree.
  s.areaCm2 = std::min(a->at(tree.dbhCm), sapwoodAreaCm2(tree.dbhCm, tree.barkCm, s.radiusInBarkCm));
  s.depthCm = sapwoodDepthOfArea(tree.dbhCm, tree.barkCm, s.areaCm2);
  char text[160];
  std::snprintf(text, sizeof text, "allometry %s alpha=%.6g beta=%.6g (n=%d)", a->species.c_str(), a->alpha,
                a->beta, a->n);
  s.source = text;
  return s;
}

TreeWaterUse probeTreeWaterUse(const ProbeTable& table, const DailyMetrics& metrics, const Series& data,
                               const std::vector<SapwoodAllometry>& allometries) {
  TreeWaterUse use;
  use.days = metrics.days.size();
  const bool perGround = !std::isnan(table.standSapwoodPerGround);
  for (const TreeEntry& tree : table.trees) {
    const TreeSapwood sapwood = treeSapwood(tree, allometries);
    if (!sapwood.message.empty()) {
      use.message = sapwood.message;
      return use;
    }
    std::vector<int> metric;    // per probe of the tree
    std::vector<double> depth;  // cm, the middle of the probe's sapwood reach
    for (const ProbeEntry& p : table.probes) {
      if (p.tree != tree.name) continue;
      int found = -1;
      // Addresses are compared, so an entry counts only where probeOfColumn picks it. The result
      // indexes metrics.columns, not the data's columns.
      for (std::size_t i = 0; i < metrics.columns.size() && found < 0; ++i)
        if (probeOfColumn(table, data, metrics.columns[i]) == &p) found = int(i);
      if (found < 0) {
        use.message =
            "The probe " + p.probe + " of tree " + tree.name + " is not a probe column of the data.";
        return use;
      }
      const double reach =
          std::isnan(p.sapwoodInReachMm) ? p.lengthMm : std::min(p.lengthMm, p.sapwoodInReachMm);
      metric.push_back(found);
      // A 20 mm probe starting at 0 with 10 mm of sapwood in reach gives (0 + 10 / 2) / 10 = 0.5
      // cm.
      depth.push_back((p.depthMm + reach / 2) / 10);
    }
    if (metric.empty()) {
      use.message = "Tree " + tree.name + " has no probe.";
      return use;
    }
    const std::vector<double> areas = annulusAreasCm2(depth, sapwood.radiusInBarkCm, sapwood.depthCm);
    use.names.push_back(tree.name);
    use.areaCm2.push_back(sapwood.areaCm2);
    for (std::size_t d = 0; d < use.days; ++d) {
      double litres = 0;
      bool done = false;
      if (tree.profile == RadialProfile::Gaussian && metric.size() >= 3) {
        std::vector<ProfilePoint> points;
        for (std::size_t i = 0; i < metric.size(); ++i)
          points.push_back({depth[i], metrics.at(std::size_t(metric[i]), d).total});
        const GaussianProfile g = fitGaussianProfile(points);
        if (g.ok) {
          litres = integrateProfile(g, sapwood.radiusInBarkCm, sapwood.depthCm) * 1e-4;
          done = true;
        }
      }
      // The 1e-4 turns cm2 into m2: a total of 2000 over 300 cm2 adds 60 litres. One NaN total
      // makes the tree's whole day NaN.
      if (!done)
        for (std::size_t i = 0; i < metric.size(); ++i)
          litres += metrics.at(std::size_t(metric[i]), d).total * areas[i] * 1e-4;
      use.litres.push_back(litres);
      // Values lie tree after tree, use.days to a tree, in step with litres.
      if (perGround) use.perGround.push_back(litres / (sapwood.areaCm2 * 1e-4) * table.standSapwoodPerGround);
    }
  }
  use.ok = true;
  return use;
}

}  // namespace xylo
