/*
 * Turns daily totals per probe column into water use per tree and names the table file that
 * belongs to a data file. For each tree the probes are first resolved to metric columns and areas,
 * then each day's totals are summed over those areas. The first probe that cannot be resolved, or
 * that repeats a column within its tree, ends the run with a message and `ok` false, leaving the
 * results of earlier trees in place.
 */
#include "engine/trees.h"

#include <charconv>
#include <cmath>

namespace xylo {

std::string treesSidecarPath(const std::string& dataFile) {
  // The dot must lie within the file name: "run.1/spruce" becomes "run.1/spruce.trees.csv".
  const auto slash = dataFile.find_last_of('/');
  const auto dot = dataFile.find_last_of('.');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot starts a hidden file's name, not an extension.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? dataFile.substr(0, dot) : dataFile) + ".trees.csv";
}

TreeWaterUse treeWaterUse(const TreeTable& table, const DailyMetrics& metrics, const Series& data) {
  TreeWaterUse use;
  use.days = metrics.days.size();
  const bool perGround = !std::isnan(table.standSapwoodPerGround);
  // Labels are tried before numbers, so a column labelled "3" wins over the third data column. A
  // number counts only when it fills the whole text, and the result is an index into
  // `metrics.columns`, not a data column.
  auto metricIndex = [&](const std::string& probe) -> int {
    for (std::size_t i = 0; i < metrics.columns.size(); ++i)
      if (columnLabel(data, metrics.columns[i]) == probe) return int(i);
    int number = 0;
    const auto [end, ec] = std::from_chars(probe.data(), probe.data() + probe.size(), number);
    if (ec == std::errc() && end == probe.data() + probe.size())
      for (std::size_t i = 0; i < metrics.columns.size(); ++i)
        if (metrics.columns[i] + 1 == number) return int(i);
    return -1;
  };
  for (const Tree& tree : table.trees) {
    std::vector<std::pair<int, double>> parts;  // metric column, area m2
    double area = 0;
    for (const TreeProbe& p : tree.probes) {
      const int i = metricIndex(p.probe);
      if (i < 0) {
        use.message =
            "The probe " + p.probe + " of tree " + tree.name + " is not a probe column of the data.";
        return use;
      }
      // A column named twice (by its label and by its number) would count its water twice.
      for (std::size_t k = 0; k < parts.size(); ++k)
        if (parts[k].first == i) {
          use.message = "The probes " + tree.probes[k].probe + " and " + p.probe + " of tree " + tree.name +
                        " are the same column.";
          return use;
        }
      // A share of 0.25 in a tree of 400 cm2 stands for 100 cm2, stored as 0.01 m2.
      const double cm2 = std::isnan(p.areaCm2) ? p.share * tree.sapwoodCm2 : p.areaCm2;
      parts.emplace_back(i, cm2 * 1e-4);
      area += cm2;
    }
    use.names.push_back(tree.name);
    use.areaCm2.push_back(area);
    for (std::size_t d = 0; d < use.days; ++d) {
      double litres = 0;
      // A NaN total makes the tree's whole day NaN instead of an underestimate. Day d of tree t
      // lands at t * days + d.
      for (const auto& [i, m2] : parts) litres += metrics.at(std::size_t(i), d).total * m2;
      use.litres.push_back(litres);
      // 40 litres through 0.04 m2 of sapwood at a stand ratio of 0.002 give 2 per square metre of
      // ground.
      if (perGround) use.perGround.push_back(litres / (area * 1e-4) * table.standSapwoodPerGround);
    }
  }
  use.ok = true;
  return use;
}

}  // namespace xylo
