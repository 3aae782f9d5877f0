#!/usr/bin/env bash
# Builds the Debian package from a clean tree: a fresh Release build in its own folder, then
# cpack -G DEB (runtime dependencies from dpkg-shlibdeps). Prints the package's path last.
#   tools/package.sh [BUILD_DIR]     default: build-package
#   XYLOTRACE_JOBS=N tools/package.sh   build with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
jobs=${XYLOTRACE_JOBS:-$(nproc 2>/dev/null || echo 2)}
tools/deps.sh cmake g++ make pkg-config qt6-base-dev qt6-svg-dev libgl-dev dpkg-dev file librsvg2-bin gzip
rm -rf "$build"
# Debian's hardened compile and link flags, as a package built by Debian's own tools gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_TESTS=OFF -DXYLOTRACE_WERROR=ON
cmake --build "$build" -j "$jobs" --target xylotrace xylotrace-batch xylotrace_install_files
(cd "$build" && cpack -G DEB)
ls "$PWD/$build"/xylotrace_*.deb
