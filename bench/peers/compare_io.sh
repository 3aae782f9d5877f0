#!/usr/bin/env bash
# Our open and save beside data.table's fread/fwrite and pandas' read_csv on the same generated
# comma file (default 1,000,000 rows x 35 columns), plus the peak memory of an open and the first
# open in a new process (hyperfine, the batch converter opening the file and writing nothing).
#   bench/peers/compare_io.sh [--cores LIST] [BUILD_DIR] [ROWS]   (defaults: build-bench, 1000000)
# ROWS other than 100000 and 1000000 (10000000: about 2 GB of text) are bench_io's
# XYLOTRACE_BENCH_ROWS; the save is timed at 1,000,000 rows only.
# --cores LIST (taskset's form, e.g. 0 or 0,1) runs both sides on those cores only, data.table
# with as many threads as cores, and prints the ratios of the open and the save to fread and
# fwrite with that many threads; pandas is left out then. Every figure is a median of repeats.
# Needs Debian's r-cran-data.table and python3-pandas; the data are generated, never kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
cores=""
if [ "${1:-}" = "--cores" ]; then
  cores=$2
  shift 2
fi
build=${1:-build-bench}
rows=${2:-1000000}
probes=30
repeats=5
python=/usr/bin/python3
[ -x "$python" ] || python=python3

source bench/build-bench.sh
xylotrace_build_bench "$build" bench_io xylotrace-gendata xylotrace-batch
export XYLOTRACE_BENCH_ROWS=$rows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/xylotrace-gendata" "$rows" "$probes" "$work/logger.csv"
on=()
if [ -n "$cores" ]; then on=(taskset -c "$cores"); fi
ncores=$("${on[@]}" nproc)
echo "file: $rows rows x $((probes + 5)) columns, $(stat -c %s "$work/logger.csv") bytes;" \
  "cores: $ncores${cores:+ ($cores)} of $(nproc); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$work/logger.csv" >/dev/null  # in the page cache for everybody

echo "--- xylotrace (bench_io)"
ours=$("${on[@]}" "$build/bench/bench_io" \
  --benchmark_filter="BM_OpenForeign(FreshMemory)?/rows:$rows/threads:0|BM_SaveThreePlanes/$rows/" \
  --benchmark_repetitions=$repeats --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^BM_.*_median ' || true)
echo "$ours"
echo "--- data.table"
only=""
[ "$rows" -gt 1000000 ] && only=read  # the save is timed at 1,000,000 rows only
if [ -n "$cores" ]; then
  dt=$("${on[@]}" Rscript bench/peers/fread_fwrite.R "$work/logger.csv" "$work" "$ncores" 3 $only)
else
  dt=$(Rscript bench/peers/fread_fwrite.R "$work/logger.csv" "$work" "" 3 $only)
fi
echo "$dt"
if [ -z "$cores" ]; then
  echo "--- pandas"
  "$python" bench/peers/pandas_read.py "$work/logger.csv"
fi
echo "--- cat (median of $repeats)"
catms=$(for _ in $(seq $repeats); do
  s=$(date +%s%N)
  "${on[@]}" cat "$work/logger.csv" >/dev/null
  echo $((($(date +%s%N) - s) / 1000))
done | sort -n | sed -n "$(((repeats + 1) / 2))p")
echo "cat: $((catms / 1000)).$(printf %03d $((catms % 1000))) ms"

# Ratios: ours in ms (bench_io's medians), theirs in s.
ms() { awk -v pat="$1" '$1 ~ pat { print $2; exit }' <<<"$ours"; }
open_ms=$(ms "^BM_OpenForeign/rows")
fresh_ms=$(ms "^BM_OpenForeignFreshMemory/")
save_ms=$(ms "^BM_SaveThreePlanes/")
peer() { awk -v pat="$1" '$0 ~ pat { print $(NF - ($0 ~ /MB/ ? 3 : 1)); exit }' <<<"$dt"; }
n_label="$ncores threads"
[ "$ncores" = 1 ] && n_label="1 thread"
if [ -n "$cores" ]; then
  read_s=$(peer "^fread +$ncores thread")
  write_s=$(peer "^fwrite +$ncores thread")
  sync_s=$(peer "^fwrite[+]sync $ncores thread")
else
  read_s=$(peer "^fread +[0-9]+ threads")
  write_s=$(peer "^fwrite +[0-9]+ threads")
  sync_s=$(peer "^fwrite[+]sync [0-9]+ threads")
fi
echo "--- ratios (fread/fwrite with the same threads, $n_label for ${cores:-every core})"
awk -v o="$open_ms" -v f="$fresh_ms" -v s="$save_ms" -v r="$read_s" -v w="$write_s" -v d="$sync_s" \
  -v c="$catms" 'BEGIN {
  if (o != "" && r != "") printf "open: fread / ours = %.2f (fresh memory: %.2f)\n", r * 1000 / o, r * 1000 / f
  if (s != "" && w != "") printf "save: fwrite / ours = %.2f\n", w * 1000 / s
  # Our save is on disk when it returns; fwrite leaves its file in the page cache.
  if (s != "" && d != "") printf "save: (fwrite + sync) / ours = %.2f\n", d * 1000 / s
  if (o != "" && c > 0) printf "open / cat = %.2f (fresh memory: %.2f)\n", o * 1000 / c, f * 1000 / c
}'

echo "--- first open in a new process (hyperfine; the file in the page cache, fresh memory)"
hyperfine --runs $repeats --warmup 1 --style basic --prepare "cat $work/logger.csv >/dev/null" \
  "$(printf '%q ' "${on[@]}" "$build/tools/xylotrace-batch" --quiet --params 1-5 --no-output "$work/logger.csv")" \
  2>/dev/null | grep -E 'Time|Range' || echo "(hyperfine is missing)"

if [ -z "$cores" ]; then
  echo "--- peak memory of an open (one fresh table per iteration)"
  /usr/bin/time -f "maximum resident set size: %M kB" "$build/bench/bench_io" \
    --benchmark_filter="BM_OpenForeign/rows:$rows/threads:0" --benchmark_min_time=0.01 2>&1 >/dev/null | tail -1
  echo "three planes + file: $(((3 * 8 * (probes + 5) * rows + $(stat -c %s "$work/logger.csv")) / 1024)) kB"
fi
