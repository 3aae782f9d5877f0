#!/usr/bin/env bash
# The zero-flow methods of bench_zero_flow (1,000,000 rows x 30 probes) beside the predawn method
# written with numpy and pandas (bench/peers/numpy_predawn.py) on the same readings, and the ratio.
#   bench/zero_flow_vs_numpy.sh [BUILD_DIR]     (default: build-bench)
# Needs Debian's python3-numpy and python3-pandas.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
python=/usr/bin/python3
[ -x "$python" ] || python=python3

source bench/build-bench.sh
xylotrace_build_bench "$build" bench_zero_flow

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cores: $(nproc)"
"$build/bench/bench_zero_flow" --benchmark_format=csv 2>/dev/null | tee "$work/bench.csv" |
  awk -F, '/BM_ZeroFlow/ {gsub(/"/, "", $1); printf "xylotrace %-20s %8.1f ms\n", $1, $3}'
"$build/bench/bench_zero_flow" --dump-arrays="$work/arrays.bin"
"$python" bench/peers/numpy_predawn.py "$work/arrays.bin" | tee "$work/peer.txt"
ours=$(awk -F, '/BM_ZeroFlow\/pd/ {print $3 / 1000}' "$work/bench.csv")
theirs=$(sed -n 's/.*predawn: \([0-9.]*\) s.*/\1/p' "$work/peer.txt")
awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "predawn: numpy/pandas %.3f s / xylotrace %.3f s = %.1f x\n", b, a, b / a}'
