/*
 * Reads the tree table, writes it back and writes the trees' daily water use. Reading has three
 * stages: lines before the header may only give the stand ratio, lines after it fill in trees and
 * probes, and a last pass over the trees checks what no single line can show. Missing numbers are
 * held as NaN and become empty fields when written. The daily file takes its dates from the
 * metrics and its values from the water use, matched by day index.
 */
#include "io/reports/tree_report.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/csv_field.h"
#include "io/reports/daily_report.h"
#include "io/reports/table_text.h"

namespace xylo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Empty: NaN; otherwise a finite number above 0, or none.
bool readArea(const std::string& text, double& value) {
  return readTableNumber(text, value, kNaN, 0, true);
}

// Finds or adds, so a tree's lines need not stand together and the trees keep the order of first
// mention. Adding a tree can move the list in memory, so the reference holds only until the next
// call.
Tree& treeNamed(TreeTable& table, const std::string& name) {
  for (Tree& t : table.trees)
    if (t.name == name) return t;
  table.trees.push_back(Tree{name, kNaN, {}});
  return table.trees.back();
}

// A tree's name as a results column: one that a spreadsheet would run as a formula gets a leading
// apostrophe, which spreadsheets show as text.
std::string columnName(const std::string& text) {
  const bool formula =
      !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
  return csvField(formula ? "'" + text : text);
}

constexpr const char* kHeader = "tree,probe,area_cm2,share";
constexpr const char* kStandKey = "stand_sapwood_per_ground";

}  // namespace

TreesRead readTrees(const std::string& text) {
  TreesRead r;
  r.table.standSapwoodPerGround = kNaN;
  std::istringstream in(text);
  bool header = false;
  int number = 0;
  int standLine = 0;
  // Leaves ok at its initial false; it is set only after the last check.
  auto fail = [&](const std::string& why) {
    r.message = "Line " + std::to_string(number) + " of the tree table: " + why;
    return r;
  };
  for (TableLine line; nextTableLine(in, number, line);) {
    const std::vector<std::string>& f = line.fields;
    // Once the header is found, each line counts as a tree row, so a stand ratio below it is
    // refused for having too few fields.
    if (!header) {
      if (line.joined == kHeader) {
        header = true;
        continue;
      }
      if (f.size() == 2 && loweredField(f[0]) == kStandKey) {
        // A second ratio would silently win over the first.
        if (standLine > 0)
          return fail(std::string("a second ") + kStandKey + " line (the first is line " +
                      std::to_string(standLine) + ")");
        standLine = number;
        // An empty number passes readArea as NaN but is no ratio, so it is refused separately.
        if (!readArea(f[1], r.table.standSapwoodPerGround) || std::isnan(r.table.standSapwoodPerGround))
          return fail("the stand sapwood area per ground area must be a number above 0, not '" + f[1] + "'");
        continue;
      }
      return fail(std::string("expected the line ") + kHeader + " or " + kStandKey + ",NUMBER");
    }
    if (f.size() < 3 || f.size() > 4) return fail("a tree needs tree,probe,area_cm2,share");
    if (f[0].empty()) return fail("the tree has no name");
    double area = 0, share = kNaN;
    if (!readArea(f[2], area)) return fail("the area must be a number of cm2 above 0, not '" + f[2] + "'");
    if (f.size() == 4 && !f[3].empty()) {
      const auto [end, ec] = std::from_chars(f[3].data(), f[3].data() + f[3].size(), share);
      // The range test is negated as a whole so that NaN fails it too.
      if (ec != std::errc() || end != f[3].data() + f[3].size() || !(share > 0 && share <= 1))
        return fail("the share must be a number above 0 and at most 1, not '" + f[3] + "'");
    }
    Tree& tree = treeNamed(r.table, f[0]);
    // A row without a probe describes the tree itself: oak2,,850, sets the sapwood area that its
    // shares refer to.
    if (f[1].empty()) {
      if (std::isnan(area) || !std::isnan(share))
        return fail("a tree's own line gives its sapwood area alone");
      tree.sapwoodCm2 = area;
      continue;
    }
    // Equal means that both are given or both are missing; exactly one must be there.
    if (std::isnan(area) == std::isnan(share)) return fail("a probe takes either an area or a share");
    // Listed twice, its water use would count twice.
    for (const TreeProbe& earlier : tree.probes)
      if (earlier.probe == f[1]) return fail("probe " + f[1] + " is listed twice for tree " + f[0]);
    tree.probes.push_back(TreeProbe{f[1], area, share});
  }
  if (!header) {
    number = 0;
    return fail(std::string("there is no line ") + kHeader);
  }
  // These checks wait for the last line, since a tree's own line may come after its probes.
  for (const Tree& tree : r.table.trees) {
    double shares = 0;
    bool anyShare = false;
    for (const TreeProbe& p : tree.probes)
      if (!std::isnan(p.share)) {
        shares += p.share;
        anyShare = true;
      }
    if (anyShare && std::isnan(tree.sapwoodCm2)) {
      r.message = "Tree " + tree.name + " gives shares of its sapwood area but not the area itself.";
      return r;
    }
    // The tolerance covers rounding in the sum, not rounded input: 0.7 and 0.3 pass, while three
    // times 0.3333 gives 0.9999 and is refused.
    if (anyShare && std::fabs(shares - 1) > 1e-6) {
      std::ostringstream s;
      s << "The shares of tree " << tree.name << " add up to " << shares << ", not 1.";
      r.message = s.str();
      return r;
    }
    // Happens to a tree that has its own line and nothing else.
    if (tree.probes.empty()) {
      r.message = "Tree " + tree.name + " has no probe.";
      return r;
    }
  }
  r.ok = true;
  return r;
}

std::string treesCsv(const TreeTable& table) {
  std::string out;
  // The ratio must come before the header, the one place where readTrees takes it.
  if (!std::isnan(table.standSapwoodPerGround))
    out += std::string(kStandKey) + ',' + csvNumber(table.standSapwoodPerGround) + '\n';
  out += std::string(kHeader) + '\n';
  for (const Tree& tree : table.trees) {
    // With probe and share empty, this reads back as the tree's own line.
    if (!std::isnan(tree.sapwoodCm2)) out += csvField(tree.name) + ",," + csvNumber(tree.sapwoodCm2) + ",\n";
    for (const TreeProbe& p : tree.probes)
      out += csvField(tree.name) + ',' + csvField(p.probe) + ',' + csvNumber(p.areaCm2) + ',' +
             csvNumber(p.share) + '\n';
  }
  return out;
}

std::string treeDailyCsv(const TreeWaterUse& use, const DailyMetrics& metrics) {
  // Settled once for the header and the rows, so that both have the same columns.
  const bool perGround = !use.perGround.empty();
  std::string out = "date,year,doy", second = ",,";
  for (const std::string& name : use.names) {
    out += ',' + columnName(name + " water use");
    second += ",L d-1";
    if (perGround) {
      out += ',' + columnName(name + " per ground");
      second += ",mm d-1";
    }
  }
  out += '\n' + second + '\n';
  // metrics must hold at least use.days days, in the order of the water use values.
  for (std::size_t d = 0; d < use.days; ++d) {
    const MetricDay& day = metrics.days[d];
    out += dayDate(day, metrics.hasYear) + ',' +
           (metrics.hasYear ? std::to_string(day.year) : std::string()) + ',' + std::to_string(day.doy);
    for (std::size_t t = 0; t < use.names.size(); ++t) {
      // Values lie tree by tree: with 30 days, tree 1 on day 2 is at 32, both counted from 0.
      out += ',' + csvNumber(use.litres[t * use.days + d]);
      if (perGround) out += ',' + csvNumber(use.perGround[t * use.days + d]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace xylo
