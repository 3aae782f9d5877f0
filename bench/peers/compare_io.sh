#!/usr/bin/env bash
# Our open and save beside data.table's fread/fwrite and pandas' read_csv on the same generated
# comma file (default 1,000,000 rows x 35 columns), plus the peak memory of an open.
#   bench/peers/compare_io.sh [BUILD_DIR] [ROWS]      (defaults: build-bench, 1000000)
# Needs Debian's r-cran-data.table and python3-pandas; the data are generated, never kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench}
rows=${2:-1000000}
probes=30
python=/usr/bin/python3
[ -x "$python" ] || python=python3

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DXYLOTRACE_BENCHMARKS=ON >/dev/null  # keeps the folder's other choices
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_BENCHMARKS=ON -DXYLOTRACE_APP=OFF \
    -DXYLOTRACE_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target bench_io xylotrace-gendata -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/xylotrace-gendata" "$rows" "$probes" "$work/logger.csv"
echo "file: $rows rows x $((probes + 5)) columns, $(stat -c %s "$work/logger.csv") bytes; cores: $(nproc)"
cat "$work/logger.csv" >/dev/null  # in the page cache for everybody

echo "--- xylotrace (bench_io)"
"$build/bench/bench_io" --benchmark_filter='BM_OpenForeign|BM_SaveThreePlanes/1000000' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^BM_.*_median '
echo "--- data.table"
Rscript bench/peers/fread_fwrite.R "$work/logger.csv" "$work"
echo "--- pandas"
"$python" bench/peers/pandas_read.py "$work/logger.csv"
echo "--- cat"
/usr/bin/time -f "cat: %e s" cat "$work/logger.csv" >/dev/null

echo "--- peak memory of an open (one fresh table per iteration)"
/usr/bin/time -f "maximum resident set size: %M kB" "$build/bench/bench_io" \
  --benchmark_filter='BM_OpenForeign/rows:1000000/threads:0' --benchmark_min_time=0.01 2>&1 >/dev/null | tail -1
echo "three planes + file: $(( (3 * 8 * (probes + 5) * rows + $(stat -c %s "$work/logger.csv")) / 1024 )) kB"
