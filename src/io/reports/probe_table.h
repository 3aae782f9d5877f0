#pragma once
// The probe table as a file, `<name>.probes.csv` beside the data file, plain CSV that users also
// write by hand:
//
//   # lines starting with '#' are comments
//   stand_sapwood_per_ground,0.0025                 (optional: m2 of sapwood per m2 of ground)
//   tree,dbh_cm,bark_cm,sapwood_cm,species,profile
//   spruce1,35,1.2,4.5,Picea abies,annuli           (sapwood_cm empty: the species' allometry)
//   probe,tree,depth_mm,length_mm,sapwood_in_reach_mm,species,calibration
//   dV_mV,spruce1,0,20,15,,species:Picea abies      (empty: whole probe, the tree's, the run's)
//
// The profile is annuli (the default) or gaussian. A probe is a column's label or its number.

#include <string>

#include "engine/probes.h"
#include "io/reports/table_text.h"

namespace xylo {

using ProbesRead = TableRead<ProbeTable>;

ProbesRead readProbes(const std::string& text);

// The table as such a file: the stand ratio when there is one, the trees, then the probes; empty
// fields where a value is the default or missing. Reads back as the same table.
std::string probeTableCsv(const ProbeTable& table);

}  // namespace xylo
