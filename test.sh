#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh              all tests (core, desktop on the offscreen platform, batch tool, the fuzz
#                          targets over their seeds), warnings as errors, built with the Debian
#                          package's flags (tools/package-flags.sh)
#   ./test.sh --sanitize   the core tests and the fuzz seeds under AddressSanitizer and
#                          UndefinedBehaviorSanitizer, built with clang in build-sanitize; the same
#                          folder then serves fuzz/run.sh (XYLOTRACE_FUZZ_BUILD=build-sanitize)
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
base=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libtomlplusplus-dev)
if [ "${1:-}" = "--sanitize" ]; then
  tools/deps.sh "${base[@]}" clang libclang-rt-14-dev ninja-build
  source tools/sanitize-build.sh
  xylotrace_configure_sanitize build-sanitize
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -E '^app\.'
  exit 0
fi
# The installed files' check renders the icons and runs the desktop entry and AppStream validators.
tools/deps.sh "${base[@]}" qt6-base-dev qt6-svg-dev libgl-dev librsvg2-bin desktop-file-utils appstream \
  dpkg-dev
source tools/package-flags.sh
xylotrace_package_flags
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_WERROR=ON -DXYLOTRACE_BENCHMARKS=ON \
  -DCMAKE_CXX_FLAGS="$XYLOTRACE_CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$XYLOTRACE_LDFLAGS"
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
