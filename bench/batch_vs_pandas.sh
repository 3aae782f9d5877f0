#!/usr/bin/env bash
# Whole-process time of xylotrace-batch on a 1,000,000-row x 35-column comma file
# (--auto --planes unconverted,baseline,converted) beside a pandas read-and-write of the same file.
#   bench/batch_vs_pandas.sh [BUILD_DIR] [ROWS]     (defaults: build-bench, 1000000)
# Needs hyperfine and Debian's python3-pandas; the data are generated, never kept in git.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rows=${2:-1000000}
probes=30  # DOY, time, VPD, PAR, temperature + 30 probes = 35 columns
python=/usr/bin/python3
[ -x "$python" ] || python=python3

source bench/build-bench.sh
xylotrace_build_bench "$build" xylotrace-batch xylotrace-gendata

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/xylotrace-gendata" "$rows" "$probes" "$work/probes.csv"
echo "file: $rows rows x $((probes + 5)) columns, $(du -h "$work/probes.csv" | cut -f1); cores: $(nproc)"

# VPD is column 3 and PAR column 4 of the generated file; the first five columns are parameters.
batch=("$build/tools/xylotrace-batch" --quiet --params 1-5 --vpd 3 --par 4 --auto
  --planes unconverted,baseline,converted "$work/probes.csv" "$work/batch_out.csv")
"${batch[@]}"
echo "batch output: $(du -h "$work/batch_out.csv" | cut -f1)"

hyperfine --warmup 1 --runs "${RUNS:-5}" --export-markdown "$work/result.md" \
  -n xylotrace-batch "$(printf '%q ' "${batch[@]}")" \
  -n pandas-read-write "$python bench/peers/pandas_roundtrip.py $work/probes.csv $work/pandas_out.csv"
cat "$work/result.md"
