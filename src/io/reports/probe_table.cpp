/*
 * Reads and writes the probe table as text. Reading takes the lines that count one at a time; a
 * header line switches the section, and the section decides whether a row becomes a tree or a
 * probe. The first bad line ends the reading with a message. Links from probes to trees are
 * checked once all lines are in, so the sections may come in either order. Writing uses the same
 * header constants that reading compares with.
 */
#include "io/reports/probe_table.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/calibration.h"
#include "io/reports/table_text.h"

namespace xylo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Reading compares these with the lower-cased, joined line, so they must stay in lower case and
// without blanks around the commas.
constexpr const char* kTreeHeader = "tree,dbh_cm,bark_cm,sapwood_cm,species,profile";
constexpr const char* kProbeHeader = "probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration";
constexpr const char* kStandKey = "stand_sapwood_per_ground";

// A field quoted when it holds a comma or a quote, has blanks at its ends or starts a comment.
std::string textField(const std::string& s) {
  // A name starting with '#' at the start of a line would make reading skip the line as a comment;
  // behind a quote the line no longer starts with it.
  const bool quote =
      s.find_first_of(",\"") != std::string::npos || trimmedField(s) != s || (!s.empty() && s[0] == '#');
  if (!quote) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

}  // namespace

std::string probeTableCsv(const ProbeTable& table) {
  std::string out;
  if (!std::isnan(table.standSapwoodPerGround))
    out += std::string(kStandKey) + ',' + shortestNumber(table.standSapwoodPerGround) + '\n';
  // Without trees the whole section is left out, which reading accepts; the probe header below is
  // written in any case.
  if (!table.trees.empty()) {
    out += std::string(kTreeHeader) + '\n';
    for (const TreeEntry& t : table.trees)
      out += textField(t.name) + ',' + shortestNumber(t.dbhCm) + ',' +
             (t.barkCm == 0 ? "" : shortestNumber(t.barkCm)) + ',' + shortestNumber(t.sapwoodCm) + ',' +
             textField(t.species) + ',' + (t.profile == RadialProfile::Gaussian ? "gaussian" : "annuli") +
             '\n';
  }
  out += std::string(kProbeHeader) + '\n';
  for (const ProbeEntry& p : table.probes)
    out += textField(p.probe) + ',' + textField(p.tree) + ',' + shortestNumber(p.depthMm) + ',' +
           shortestNumber(p.lengthMm) + ',' + shortestNumber(p.sapwoodInReachMm) + ',' +
           textField(p.species) + ',' + textField(p.calibration) + '\n';
  return out;
}

ProbesRead readProbes(const std::string& text) {
  ProbesRead r;
  std::istringstream in(text);
  enum class Section { None, Trees, Probes } section = Section::None;
  int number = 0;
  // Captures number by reference, so the message names the line read last. The result is returned
  // as a copy and may still hold the rows taken before the failure.
  auto fail = [&](const std::string& why) {
    r.message = "Line " + std::to_string(number) + " of the probe table: " + why;
    r.ok = false;
    return r;
  };
  for (TableLine line; nextTableLine(in, number, line);) {
    std::vector<std::string>& f = line.fields;
    const std::string& joined = line.joined;
    if (joined == kTreeHeader) {
      section = Section::Trees;
      continue;
    }
    if (joined == kProbeHeader) {
      section = Section::Probes;
      continue;
    }
    // Tested before the section, so this line is accepted above, between or below the rows. An
    // empty number reads as NaN without an error, hence the extra test for NaN.
    if (f.size() == 2 && loweredField(f[0]) == kStandKey) {
      if (!readTableNumber(f[1], r.table.standSapwoodPerGround, kNaN, 0, true) ||
          std::isnan(r.table.standSapwoodPerGround))
        return fail("the stand sapwood area per ground area must be a number above 0, not '" + f[1] + "'");
      continue;
    }
    if (section == Section::None)
      return fail(std::string("expected the line ") + kTreeHeader + " or " + kProbeHeader);
    if (section == Section::Trees) {
      if (f.size() > 6) return fail("a tree needs " + std::string(kTreeHeader));
      // Short rows are padded with empty fields, which then take the defaults: spruce1,35 gives
      // bark 0, no sapwood depth and the annuli profile.
      f.resize(6);
      TreeEntry tree;
      tree.name = f[0];
      if (tree.name.empty()) return fail("the tree has no name");
      if (!readTableNumber(f[1], tree.dbhCm, kNaN, 0, true))
        return fail("the DBH must be cm above 0, not '" + f[1] + "'");
      if (!readTableNumber(f[2], tree.barkCm, 0, 0, false))
        return fail("the bark thickness must be cm from 0 on, not '" + f[2] + "'");
      if (!readTableNumber(f[3], tree.sapwoodCm, kNaN, 0, true))
        return fail("the sapwood depth must be cm above 0, not '" + f[3] + "'");
      tree.species = f[4];
      const std::string profile = loweredField(f[5]);
      if (profile.empty() || profile == "annuli") {
        tree.profile = RadialProfile::Annuli;
      } else if (profile == "gaussian") {
        tree.profile = RadialProfile::Gaussian;
      } else {
        return fail("the profile must be annuli or gaussian, not '" + f[5] + "'");
      }
      r.table.trees.push_back(tree);
      continue;
    }
    if (f.size() > 7) return fail("a probe needs " + std::string(kProbeHeader));
    f.resize(7);
    ProbeEntry p;
    p.probe = f[0];
    if (p.probe.empty()) return fail("the probe names no column");
    p.tree = f[1];
    if (!readTableNumber(f[2], p.depthMm, 0, 0, false))
      return fail("the depth must be mm from 0 on, not '" + f[2] + "'");
    // An empty length means 20 mm. A written 0 is refused because the limit is strict here, unlike
    // the depth's.
    if (!readTableNumber(f[3], p.lengthMm, 20, 0, true))
      return fail("the length must be mm above 0, not '" + f[3] + "'");
    if (!readTableNumber(f[4], p.sapwoodInReachMm, kNaN, 0, true))
      return fail("the sapwood in reach must be mm above 0, not '" + f[4] + "'");
    p.species = f[5];
    p.calibration = f[6];
    // The choice is parsed here only to refuse bad text while its line is known; the entry keeps
    // the text itself.
    if (!p.calibration.empty() && !calibrationChoiceFromText(p.calibration))
      return fail(
          "the calibration must be all, species:NAME, genus:NAME, wood:NAME, study:NAME or file:PATH, not '" +
          f[6] + "'");
    r.table.probes.push_back(p);
  }
  // Runs after the last line because a tree may stand below its probes. Names must match exactly,
  // case included; a probe that names no tree passes.
  for (const ProbeEntry& p : r.table.probes) {
    bool known = p.tree.empty();
    for (const TreeEntry& t : r.table.trees) known = known || t.name == p.tree;
    if (!known) {
      r.message =
          "The probe " + p.probe + " belongs to the tree " + p.tree + ", which the table does not give.";
      // ok still has its initial false here, and the message names the probe instead of a line.
      return r;
    }
  }
  if (r.table.probes.empty()) {
    number = 0;
    return fail(std::string("there is no probe under the line ") + kProbeHeader);
  }
  r.ok = true;
  return r;
}

}  // namespace xylo
