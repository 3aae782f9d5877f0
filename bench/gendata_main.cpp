// xylotrace-gendata ROWS PROBES OUT.csv: writes a deterministic foreign logger file for
// benchmarks and comparisons with other readers. An OUT name ending in .dat gets the same rows as
// a Campbell TOA5 file (quoted timestamps, RECORD, four header lines).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: xylotrace-gendata ROWS PROBES OUT.csv|OUT.dat [SEED]\n");
    return 2;
  }
  xylo::bench::GenSpec spec;
  const long rows = std::strtol(argv[1], nullptr, 10);
  const long probes = std::strtol(argv[2], nullptr, 10);
  if (rows < 0 || rows > 2000000000L || probes < 0 || probes > 32000) {
    std::fprintf(stderr, "xylotrace-gendata: ROWS or PROBES out of range\n");
    return 2;
  }
  spec.rows = int32_t(rows);
  spec.probes = int(probes);
  if (argc == 5) spec.seed = uint32_t(std::strtoul(argv[4], nullptr, 10));
  const std::string out = argv[3];
  const bool toa5 = out.size() > 4 && out.compare(out.size() - 4, 4, ".dat") == 0;
  if (!(toa5 ? xylo::bench::writeToa5(out, spec) : xylo::bench::writeForeignCsv(out, spec))) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
