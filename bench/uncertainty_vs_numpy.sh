#!/usr/bin/env bash
# The uncertainty run of bench_daily (BM_UncertaintyPredawn: 1,000 predawn runs over a year of
# 15-minute rows x 30 probes on one core) beside the same draws written with numpy
# (bench/peers/numpy_uncertainty.py) on the same readings, alternating, and the ratio of the medians.
#   bench/uncertainty_vs_numpy.sh [--cores CPU] [--rounds N] [BUILD_DIR]   (default: build-bench, 5)
# Both sides run on the one CPU given (default: whatever the scheduler picks). Needs Debian's
# python3-numpy.
set -euo pipefail
cd "$(dirname "$0")/.."
cores="" rounds=5 build=build-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
python=/usr/bin/python3
[ -x "$python" ] || python=python3
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")

source bench/build-bench.sh
xylotrace_build_bench "$build" bench_daily

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "cpu: ${cores:-any}; load: $(uptime | sed 's/.*load average: //')"
"$build/bench/bench_daily" --dump-uncertainty="$work/unc.bin"
for ((i = 1; i <= rounds; i++)); do
  "${pin[@]}" "$build/bench/bench_daily" --benchmark_filter=BM_UncertaintyPredawn --benchmark_format=csv \
    2>/dev/null | awk -F, '/BM_UncertaintyPredawn/ {print $3 / 1000}' >>"$work/ours.txt"
  "${pin[@]}" "$python" bench/peers/numpy_uncertainty.py "$work/unc.bin" | tee -a "$work/peer.txt" |
    sed -n 's/.*uncertainty: \([0-9.]*\) s.*/\1/p' >>"$work/theirs.txt"
done
sed -n '1s/.*(median of 1, [^;]*; \(.*\)/numpy: \1/p' "$work/peer.txt"
summary() { sort -g "$1" | awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%.3f s (%.3f-%.3f, %d rounds)", m, v[1], v[NR], NR}'; }
ours=$(summary "$work/ours.txt")
theirs=$(summary "$work/theirs.txt")
echo "xylotrace uncertainty: $ours"
echo "numpy uncertainty:     $theirs"
awk -v a="${ours%% s*}" -v b="${theirs%% s*}" 'BEGIN {printf "xylotrace / numpy = %.3f\n", a / b}'
