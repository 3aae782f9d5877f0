#!/usr/bin/env bash
# Open -> predawn zero flow -> daily totals: `xylotrace-batch --params 1-5 --method pd --daily D
# --no-output` beside bench/peers/datatable_pipeline.R (fread and the same rule in data.table) on
# the same generated comma file (default 1,000,000 rows x 35 columns). The runs alternate, ours
# then theirs; each side's wall time and peak memory (whole process, /usr/bin/time) are given as
# the median and the range, next to 2.2 x one plane + the file. The totals are checked against
# ours (relative 1e-9; the script fails when they differ).
#   bench/peers/compare_pipeline.sh [--cores LIST] [BUILD_DIR] [ROWS] [RUNS]
#   (defaults: every core, build-bench, 1000000, 5; LIST in taskset's form, e.g. 8-14)
# Needs Debian's r-cran-data.table; the data are generated, never kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
cores=""
if [ "${1:-}" = "--cores" ]; then
  cores=$2
  shift 2
fi
build=${1:-build-bench}
rows=${2:-1000000}
runs=${3:-5}
probes=30

source bench/build-bench.sh
xylotrace_build_bench "$build" xylotrace-batch xylotrace-gendata

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/xylotrace-gendata" "$rows" "$probes" "$work/logger.csv"
on=()
if [ -n "$cores" ]; then on=(taskset -c "$cores"); fi
ncores=$("${on[@]}" nproc)
size=$(stat -c %s "$work/logger.csv")
echo "file: $rows rows x $((probes + 5)) columns, $size bytes; cores: $ncores${cores:+ ($cores)} of $(nproc);" \
  "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/logger.csv" >/dev/null  # in the page cache for both

ours=("$build/tools/xylotrace-batch" --quiet --params 1-5 --method pd --daily "$work/daily.csv" --no-output
  "$work/logger.csv")
theirs=(Rscript bench/peers/datatable_pipeline.R "$work/logger.csv" "$work/daily.csv" "$ncores")
: >"$work/ours.txt"
: >"$work/theirs.txt"
for _ in $(seq "$runs"); do
  "${on[@]}" /usr/bin/time -f "%e %M" -a -o "$work/ours.txt" "${ours[@]}"
  "${on[@]}" /usr/bin/time -f "%e %M" -a -o "$work/theirs.txt" "${theirs[@]}" >"$work/parts.txt"
done
# Median and range of one column of a "seconds kB" list.
summary() {  # FILE COLUMN UNIT SCALE DECIMALS
  sort -n -k"$2" "$1" | awk -v k="$2" -v unit="$3" -v scale="$4" -v d="$5" '{ v[NR] = $k / scale }
    END { printf "%.*f %s (%.*f-%.*f)", d, v[int((NR + 1) / 2)], unit, d, v[1], d, v[NR] }'
}
echo "xylotrace-batch: $(summary "$work/ours.txt" 1 s 1 3), peak $(summary "$work/ours.txt" 2 MiB 1024 0)"
echo "data.table:      $(summary "$work/theirs.txt" 1 s 1 3), peak $(summary "$work/theirs.txt" 2 MiB 1024 0)"
cat "$work/parts.txt"
awk -v r="$rows" -v c=$((probes + 5)) -v f="$size" \
  'BEGIN { printf "2.2 x one plane + the file: %.0f MiB\n", (2.2 * r * c * 8 + f) / 1048576 }'
