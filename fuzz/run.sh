#!/usr/bin/env bash
# Fuzzes with libFuzzer (clang, Debian's libclang-rt-14-dev):
#   fuzz/run.sh [reader|equation|importer|recipe|all] [SECONDS] [WORKERS]
#                                                (defaults: all, 60 seconds, 1 worker)
#     reader    the data file reader (fuzz_reader.cpp)
#     equation  the equation normaliser and evaluators (fuzz_equation.cpp)
#     importer  the logger-file importer, join and VPD column (fuzz_importer.cpp)
#     recipe    the recipe reader and writer (fuzz_recipe.cpp)
#     all       each of them, one after the other, SECONDS each
# Builds the targets in build-fuzz and fuzzes each from its committed seeds (fuzz/corpus/reader,
# fuzz/corpus/equation); the reader also starts from the small files of tests/fixtures. What the
# fuzzer adds goes to build-fuzz/corpus-TARGET and is kept there between runs. A crash leaves its
# input as build-fuzz/TARGET-crash-* for replay, under libFuzzer or under the normal build:
#   build-fuzz/fuzz/fuzz_reader build-fuzz/reader-crash-...
#   build/fuzz/fuzz_reader_replay build-fuzz/reader-crash-...
# XYLOTRACE_FUZZ_BUILD=DIR builds and keeps everything in DIR instead of build-fuzz (the folder of
# ./test.sh --sanitize, build-sanitize, is of the same kind: its libraries are not built again);
# XYLOTRACE_JOBS=N builds with N jobs (default: every core). The build treats clang's warnings as
# errors, and any finding (a crash, a leak, undefined behaviour, a timeout) ends the run with a
# failure status.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

target=all
case "${1:-}" in
  reader | equation | importer | recipe | all) target=$1; shift ;;
  '' | *[!0-9]*) [ $# -eq 0 ] || usage ;;
esac
seconds=${1:-60}
workers=${2:-1}
case "$seconds$workers" in *[!0-9]*) usage ;; esac
build=${XYLOTRACE_FUZZ_BUILD:-build-fuzz}

jobs=${XYLOTRACE_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Undefined behaviour is a finding too, not only a message.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# The build's output is shown only when it fails (a run that stops must say why).
mkdir -p "$build"
source tools/sanitize-build.sh
xylotrace_configure_sanitize "$build" >"$build/build.log" 2>&1 &&
  cmake --build "$build" --target fuzz_reader fuzz_equation fuzz_importer fuzz_recipe -j "$jobs" \
    >>"$build/build.log" 2>&1 || {
  cat "$build/build.log" >&2
  echo "fuzz/run.sh: the fuzz targets did not build" >&2
  exit 1
}

run_target() {
  local name=$1 max_len=$2 rss=$3
  local corpus=$build/corpus-$name
  mkdir -p "$corpus"
  if [ "$name" = reader ] && [ -d tests/fixtures ]; then
    find tests/fixtures -maxdepth 1 -type f -size -64k -exec cp {} "$corpus/" \;
  fi
  local args=(-max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb="$rss" -timeout=20
    -print_final_stats=1 -artifact_prefix="$build/$name-")
  if [ "$workers" -gt 1 ]; then
    args+=(-fork="$workers")
  fi
  # New inputs go to the first folder; the committed seeds are only read.
  "$build/fuzz/fuzz_$name" "${args[@]}" "$corpus" "fuzz/corpus/$name"
}

case $target in
  reader) run_target reader 16384 2048 ;;
  equation) run_target equation 4096 4096 ;;
  importer) run_target importer 16384 2048 ;;
  recipe) run_target recipe 16384 2048 ;;
  all)
    run_target reader 16384 2048
    run_target equation 4096 4096
    run_target importer 16384 2048
    run_target recipe 16384 2048
    ;;
esac
