#pragma once
// What a column's label and unit tell about it: a probe, a time column, or one of the
// meteorological quantities a site records beside the probes. Used to propose the lull
// detection's VPD and radiation columns, the VPD dialog's temperature and humidity, and to mark
// the columns an import or a join can tell are no probes "Do not convert".

#include <string>
#include <utility>

#include "core/series.h"

namespace xylo {

enum class ColumnKind {
  Unknown,  // nothing tells: taken for a probe, as before
  Probe,    // dT or dV readings (mV, "dT_1")
  Time,     // timestamp, record number, year, day, time of day
  Vpd,
  Radiation,
  Temperature,
  Humidity,
  OtherMet,  // precipitation, wind, pressure, soil water, battery voltage
};

// The kind of a column labelled `label` with unit `unit` (either may be empty; a label
// "name (unit)" carries its unit).
ColumnKind columnKindOf(const std::string& label, const std::string& unit);
// The kind of column `col` (0-based) of `data`: its label and its unit; one of the row-time
// columns an import found is a time column whatever its label says.
ColumnKind columnKindOf(const Series& data, int col);

// The label or unit says the column holds no sap-flow readings.
inline bool tellsNoProbe(ColumnKind kind) {
  return kind != ColumnKind::Unknown && kind != ColumnKind::Probe;
}

// The columns proposed for each role, 0-based, -1 where no column reads as one: the first of its
// kind, an air temperature before a stem, soil or logger panel temperature.
struct RoleGuess {
  int vpd = -1;
  int radiation = -1;
  int temperature = -1;
  int humidity = -1;
};
RoleGuess guessRoles(const Series& data);

// The columns the two panes show after an open or an import: the first probe above (neither
// "Do not convert" nor read as anything else), the VPD or else the radiation below; column 1 where
// none is known, as before.
std::pair<int, int> openedPaneColumns(const Series& data);

// Checks "Do not convert" for the columns from `first` on that tell they are no probe, and for
// every such column that nothing tells about when `joined` (a second file's columns: site data
// unless they read as probes). Columns already checked stay checked.
void markColumnsThatAreNoProbes(Series& data, int first, bool joined);

}  // namespace xylo
