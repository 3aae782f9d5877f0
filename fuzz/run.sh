#!/usr/bin/env bash
# Fuzzes the data file reader with libFuzzer (clang, Debian's libclang-rt-14-dev).
#   fuzz/run.sh [SECONDS] [WORKERS]        (defaults: 60 seconds, 1 worker)
# Builds in build-fuzz, seeds the corpus from tests/fixtures and a few typical files, and keeps
# the corpus there between runs. A crash leaves its input as build-fuzz/crash-* for replay:
#   build-fuzz/fuzz/fuzz_reader build-fuzz/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-1}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DXYLOTRACE_FUZZ=ON -DXYLOTRACE_APP=OFF -DXYLOTRACE_TESTS=OFF >/dev/null
cmake --build build-fuzz --target fuzz_reader -j "$(nproc)" >/dev/null

corpus=build-fuzz/corpus-reader
mkdir -p "$corpus"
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

args=(-max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 -timeout=20 -print_final_stats=1
  -artifact_prefix=build-fuzz/)
if [ "$workers" -gt 1 ]; then
  args+=(-fork="$workers")
fi
exec build-fuzz/fuzz/fuzz_reader "${args[@]}" "$corpus"
