/*
 * Carries a probe table from the file beside the data to editable text rows and back to the file's
 * text. readProbeTableBeside parses the file, probeRows lays the table out per probe column,
 * probeTableOfRows checks the edited rows and merges them with the table read before, and
 * saveProbeTableBeside writes the result. No state is held between these calls. The table that was
 * read therefore has to be passed to probeTableOfRows again as `kept`, or its tree measurements,
 * stand ratio and unlisted entries are lost on saving.
 */
#include "models/probe_table_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/calibration.h"
#include "engine/daily.h"
#include "io/output_file.h"
#include "io/reports/probe_table.h"
#include "io/reports/table_text.h"

namespace xylo {
namespace {

// Stands for a sapwood in reach that was left empty, as no real length compares equal to it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  // A text of blanks alone ends here; substr would throw on a start of npos.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Empty: `empty`; otherwise a finite number above `low` (at least it when `orEqual`).
bool readField(const std::string& typed, double& value, double empty, double low, bool orEqual) {
  // The last argument is the strict sense of the comparison, so `orEqual` goes in negated.
  return readTableNumber(trimmed(typed), value, empty, low, !orEqual);
}

}  // namespace

std::vector<ProbeRow> probeRows(const Workspace& ds, const std::optional<ProbeTable>& table) {
  std::vector<ProbeRow> rows;
  for (int c = 0; c < ds.columns; ++c) {
    // Skipped columns make a row's index differ from its column number, so row.col has to carry
    // the latter.
    if (ds.isParameterColumn(c)) continue;
    ProbeRow row;
    row.col = c;
    row.column = columnLabel(ds, c);
    if (const ProbeEntry* e = table ? probeOfColumn(*table, ds, c) : nullptr) {
      row.tree = e->tree;
      row.depthMm = shortestNumber(e->depthMm);
      row.lengthMm = shortestNumber(e->lengthMm);
      row.sapwoodInReachMm = shortestNumber(e->sapwoodInReachMm);
      row.species = e->species;
      row.calibration = e->calibration;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

ProbeTableBeside readProbeTableBeside(const Workspace& ds) {
  ProbeTableBeside beside;
  if (ds.fileName.empty()) return beside;
  std::ifstream in(probesSidecarPath(ds.fileName), std::ios::binary);
  if (!in) return beside;
  // Set before parsing, so a file that exists but does not read gives found with a message and no
  // table.
  beside.found = true;
  std::ostringstream text;
  text << in.rdbuf();
  ProbesRead read = readProbes(text.str());
  if (read.ok) {
    beside.table = std::move(read.table);
  } else {
    beside.message = read.message;
  }
  return beside;
}

ProbeTableText probeTableOfRows(const Workspace& ds, const std::vector<ProbeRow>& rows,
                                const std::optional<ProbeTable>& kept) {
  ProbeTableText result;
  ProbeTable table;
  if (kept) {
    // The known trees go in first so that the name lookup below finds them and does not add a
    // second one without measurements.
    table.trees = kept->trees;
    table.standSapwoodPerGround = kept->standSapwoodPerGround;
  }
  for (const ProbeRow& row : rows) {
    ProbeEntry e;
    e.probe = row.column;
    e.tree = trimmed(row.tree);
    e.species = trimmed(row.species);
    e.calibration = trimmed(row.calibration);
    auto refuse = [&](const std::string& what) {
      result.message =
          "The " + what + " of probe " + row.column + " must be " +
          (what == "calibration"
               ? std::string("all, species:NAME, genus:NAME, wood:NAME, study:NAME or file:PATH.")
           : what == "depth" ? std::string("mm from 0 on.")
                             : std::string("mm above 0."));
      return result;
    };
    // Left empty, the depth becomes 0, the length 20 and the sapwood in reach NaN. A typed 0
    // passes for the depth alone.
    if (!readField(row.depthMm, e.depthMm, 0, 0, true)) return refuse("depth");
    if (!readField(row.lengthMm, e.lengthMm, 20, 0, false)) return refuse("length");
    if (!readField(row.sapwoodInReachMm, e.sapwoodInReachMm, kNaN, 0, false))
      return refuse("sapwood in reach");
    if (!e.calibration.empty() && !calibrationChoiceFromText(e.calibration)) return refuse("calibration");
    // The lookup includes trees added by earlier rows, so two rows naming the same new tree add it
    // once.
    if (!e.tree.empty() && std::none_of(table.trees.begin(), table.trees.end(),
                                        [&](const TreeEntry& t) { return t.name == e.tree; })) {
      TreeEntry tree;
      tree.name = e.tree;
      table.trees.push_back(tree);
    }
    table.probes.push_back(std::move(e));
  }
  // Entries of probes that are not columns of this data stay as they were.
  if (kept) {
    for (const ProbeEntry& e : kept->probes) {
      // Entries are matched by address inside `kept`, so `e` must stay a reference: with a copy
      // nothing would match and replaced entries would be added again.
      const bool listed = std::any_of(
          rows.begin(), rows.end(), [&](const ProbeRow& r) { return probeOfColumn(*kept, ds, r.col) == &e; });
      if (!listed) table.probes.push_back(e);
    }
  }
  if (table.probes.empty()) {
    result.message = "The data has no probe column.";
    return result;
  }
  result.text = probeTableCsv(table);
  return result;
}

std::string saveProbeTableBeside(const Workspace& ds, const std::string& text) {
  if (ds.fileName.empty()) return "The data has no file yet: save it first, then the probe table beside it.";
  const std::string path = probesSidecarPath(ds.fileName);
  int error = 0;
  // An empty return value means success, so each failure must give a text.
  if (!writeWholeFile(path, text, &error)) return "The probe table could not be written to " + path + ".";
  return "";
}

}  // namespace xylo
