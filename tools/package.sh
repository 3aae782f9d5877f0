#!/usr/bin/env bash
# Builds the Debian package: a Release build with Debian's hardening flags (tools/package-flags.sh),
# then cpack -G DEB (runtime dependencies from dpkg-shlibdeps). Prints the package's path last.
#   tools/package.sh [BUILD_DIR]       a fresh build from a clean folder (default: build-package)
#   tools/package.sh --from BUILD_DIR  the package of a Release build made with the same flags, such
#                                      as ./test.sh's build folder: nothing is compiled again
#   XYLOTRACE_JOBS=N tools/package.sh   build with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
from=""
if [ "${1:-}" = "--from" ]; then
  from=${2:?tools/package.sh --from needs a build folder}
fi
build=${from:-${1:-build-package}}
jobs=${XYLOTRACE_JOBS:-$(nproc 2>/dev/null || echo 2)}
tools/deps.sh cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgl-dev dpkg-dev file librsvg2-bin gzip
source tools/package-flags.sh
xylotrace_package_flags
if [ -n "$from" ]; then
  # Only a build of the package's own kind may become the package.
  cache=$build/CMakeCache.txt
  [ -f "$cache" ] || { echo "tools/package.sh: $build is not a build folder" >&2; exit 1; }
  grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$cache" &&
    grep -qxF "CMAKE_CXX_FLAGS:STRING=$XYLOTRACE_CXXFLAGS" "$cache" &&
    grep -qxF "CMAKE_EXE_LINKER_FLAGS:STRING=$XYLOTRACE_LDFLAGS" "$cache" || {
    echo "tools/package.sh: $build is not a Release build with the package's flags" >&2
    exit 1
  }
else
  rm -rf "$build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_TESTS=OFF -DXYLOTRACE_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$XYLOTRACE_CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$XYLOTRACE_LDFLAGS"
fi
cmake --build "$build" -j "$jobs" --target xylotrace xylotrace-batch xylotrace_install_files
(cd "$build" && cpack -G DEB)
ls "$PWD/$build"/xylotrace_*.deb
