#!/usr/bin/env bash
# Our logger-file import beside data.table's fread and pandas' read_csv on the same generated
# Campbell TOA5 file (default 1,000,000 rows: quoted ISO timestamp, RECORD, 3 environmental and 30
# probe columns), plus the peak memory of an import into the three planes.
#   bench/peers/compare_import.sh [BUILD_DIR] [ROWS]      (defaults: build-bench, 1000000)
# Needs Debian's r-cran-data.table and python3-pandas; the data are generated, never kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
rows=${2:-1000000}
probes=30
python=/usr/bin/python3
[ -x "$python" ] || python=python3

source bench/build-bench.sh
xylotrace_build_bench "$build" bench_import xylotrace-gendata

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/xylotrace-gendata" "$rows" "$probes" "$work/logger.dat"
size=$(stat -c %s "$work/logger.dat")
echo "file: TOA5, $rows rows x $((probes + 5)) columns, $size bytes; cores: $(nproc)"
cat "$work/logger.dat" >/dev/null  # in the page cache for everybody

echo "--- xylotrace (bench_import; the file imported, then moved into the three planes)"
"$build/bench/bench_import" --benchmark_filter="rows:$rows/" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^BM_.*_median ' || true
echo "--- data.table"
Rscript bench/peers/fread_toa5.R "$work/logger.dat"
echo "--- pandas"
"$python" bench/peers/pandas_toa5.py "$work/logger.dat"

echo "--- peak memory of an import into the three planes (one iteration)"
/usr/bin/time -f "maximum resident set size: %M kB" "$build/bench/bench_import" \
  --benchmark_filter="BM_ImportToa5IntoPlanes/rows:$rows/threads:0" --benchmark_min_time=0.01 2>&1 >/dev/null |
  tail -1
# The imported table: Year, DOY, Time in place of the timestamp, then RECORD and the 33 others.
echo "three planes + file: $(((3 * 8 * (probes + 7) * rows + size) / 1024)) kB"
