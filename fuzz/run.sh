#!/usr/bin/env bash
# Fuzzes with libFuzzer (clang, Debian's libclang-rt-14-dev):
#   fuzz/run.sh [reader|equation|all] [SECONDS] [WORKERS]   (defaults: all, 60 seconds, 1 worker)
#     reader    the data file reader (fuzz_reader.cpp)
#     equation  the equation normaliser and evaluators (fuzz_equation.cpp)
#     all       both, one after the other, SECONDS each
# Builds both targets in build-fuzz, seeds each corpus (build-fuzz/corpus-reader from
# tests/fixtures and a few typical files, build-fuzz/corpus-equation from a few equations) and
# keeps the corpora there between runs. A crash leaves its input as build-fuzz/TARGET-crash-* for
# replay:
#   build-fuzz/fuzz/fuzz_reader build-fuzz/reader-crash-...
# XYLOTRACE_FUZZ_BUILD=DIR builds and keeps everything in DIR instead of build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

target=all
case "${1:-}" in
  reader | equation | all) target=$1; shift ;;
  '' | *[!0-9]*) [ $# -eq 0 ] || usage ;;
esac
seconds=${1:-60}
workers=${2:-1}
case "$seconds$workers" in *[!0-9]*) usage ;; esac
build=${XYLOTRACE_FUZZ_BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DXYLOTRACE_FUZZ=ON -DXYLOTRACE_APP=OFF -DXYLOTRACE_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_reader fuzz_equation -j "$(nproc)" >/dev/null

seed_reader() {
  local corpus=$1
  if [ -d tests/fixtures ]; then
    find tests/fixtures -maxdepth 1 -type f -size -64k -exec cp {} "$corpus/" \;
  fi
  printf 'Time,VPD,S1\r\n1,.5,2\r\n2,,3\r\n' >"$corpus/seed_foreign.csv"
  printf '  1  2 3\n4 5 6\n\n7\n' >"$corpus/seed_spaces.asc"
  printf 'DOY\tS1\r1\t2\r3\t4\r' >"$corpus/seed_tabs_cr.txt"
  printf "Xylotrace output: Monday, December 13, 2010,unconverted-converted,2 columns,2 rows each,with labels,blank='.'\r\nDOY,Probe 1,\r\n152,.512,\r\n152,.,\r\n\r\nDOY,Probe 1,\r\n152,1.25,\r\n152,.,\r\n" \
    >"$corpus/seed_own_dots.csv"
  printf "Xylotrace output: today,unconverted-baseline-converted,3 columns,2 rows each,without labels,blank='-1'\r\n1,-1,3,\r\n4,5,6,\r\n\r\n1,2,3,\r\n4,5,6,\r\n\r\n7,8,9,\r\n1E-05,2E+15,-.25,\r\n" \
    >"$corpus/seed_own_blank_minus_one.csv"
}

# Input of the equation target: X and B as 8-byte doubles (little-endian), one flags byte (bit 0
# "Baseline is high", then the answers to the messages), then the equation text.
seed_equation() {
  local corpus=$1
  local x2='\x00\x00\x00\x00\x00\x00\x00\x40' b1='\x00\x00\x00\x00\x00\x00\xf0\x3f'
  local zero='\x00\x00\x00\x00\x00\x00\x00\x00'
  printf "${x2}${b1}\\x01119*((B/X)-1)^1.23" >"$corpus/seed_default_equation"
  printf "${b1}${x2}\\x00(B-X)/X" >"$corpus/seed_baseline_low"
  printf "${x2}${zero}\\x03X/B+2(X-1)" >"$corpus/seed_division_by_zero_cancelled"
  printf "${zero}${b1}\\x01-X^-0.5" >"$corpus/seed_negative_power"
}

run_target() {
  local name=$1 max_len=$2 rss=$3
  local corpus=$build/corpus-$name
  mkdir -p "$corpus"
  "seed_$name" "$corpus"
  local args=(-max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb="$rss" -timeout=20
    -print_final_stats=1 -artifact_prefix="$build/$name-")
  if [ "$workers" -gt 1 ]; then
    args+=(-fork="$workers")
  fi
  "$build/fuzz/fuzz_$name" "${args[@]}" "$corpus"
}

case $target in
  reader) run_target reader 16384 2048 ;;
  equation) run_target equation 4096 4096 ;;
  all)
    run_target reader 16384 2048
    run_target equation 4096 4096
    ;;
esac
