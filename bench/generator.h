#pragma once
// Deterministic logger-like data for benchmarks: day of year, time of day, VPD, PAR, air
// temperature and N Granier probe columns at a 15-minute step. Probe readings rise to a plateau
// every night (zero flow) and dip by day; a few probe cells are blank. The same (rows, probes,
// seed) always gives the same numbers, in the text form and in the data-set form alike.

#include <cstdint>
#include <string>

#include "workspace/workspace.h"

namespace xylo::bench {

struct GenSpec {
  int32_t rows = 1000000;
  int probes = 30;
  uint32_t seed = 1;
};

// columns: DOY, time, VPD, PAR, temperature, probe 1..N (so 5 + N columns)
inline int columnCount(const GenSpec& spec) {
  return 5 + spec.probes;
}

// Fills the table as an opened foreign file would be: plane 1 holds the readings (blank cells as
// ds.blank), planes 2/3 blank, labels set, the labels dialog loaded with the five environmental
// columns marked "Do not convert", vpdCol/parCol pointing at VPD and PAR.
void fillDataSet(Workspace& ds, const GenSpec&);
// The comma file with a labels line, lines ended by CR LF.
std::string foreignCsvText(const GenSpec&);
// Writes foreignCsvText to `path` block by block (never the whole text in memory).
bool writeForeignCsv(const std::string& path, const GenSpec&);

// The same rows as a Campbell TOA5 file: the environment line, names (TIMESTAMP, RECORD, VPD,
// PAR, Temp, S1..SN), units and processing lines, then a quoted ISO timestamp (15-minute steps
// from 2015-01-01 00:00:00), the record number, the three environmental columns and the probes,
// blank probe cells as "NAN". Written block by block.
bool writeToa5(const std::string& path, const GenSpec&);

}  // namespace xylo::bench
