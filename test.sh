#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh              all tests (core, desktop on the offscreen platform, batch tool, the fuzz
#                          targets over their seeds), warnings as errors
#   ./test.sh --sanitize   the core tests and the fuzz seeds under AddressSanitizer and
#                          UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
base=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libtomlplusplus-dev)
if [ "${1:-}" = "--sanitize" ]; then
  tools/deps.sh "${base[@]}"
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXYLOTRACE_SANITIZE=ON \
    -DXYLOTRACE_APP=OFF -DXYLOTRACE_WERROR=ON
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -E '^app\.'
  exit 0
fi
# The installed files' check renders the icons and runs the desktop entry and AppStream validators.
tools/deps.sh "${base[@]}" qt6-base-dev qt6-svg-dev libgl-dev librsvg2-bin desktop-file-utils appstream
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_WERROR=ON -DXYLOTRACE_BENCHMARKS=ON
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
