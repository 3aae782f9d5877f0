#!/usr/bin/env bash
# Screenshots of the desktop program under Xvfb: the main window in input view, output view and
# automatic mode, and each dialog, with the files of examples/ opened through the Open command.
#   tools/screenshot.sh [OUTPUT_FOLDER]     (default: build-screenshots/shots)
# Each dialog, the exported figure and the daily chart, at scale 1 and 2 on a 1600 x 1000 screen.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build-screenshots/shots}"
tools/deps.sh cmake g++ ninja-build pkg-config qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libgmock-dev xvfb xdotool imagemagick
cmake -S . -B build-screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_TESTS=OFF >/dev/null
cmake --build build-screenshots -j "$(nproc 2>/dev/null || echo 2)" --target xylotrace-screenshot
mkdir -p "$out"
# A settings store of its own, so that the pictures show the defaults and the user's is untouched.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
# On a 1600 x 1000 screen at scale 1 and at scale 2, each in a folder of its own.
for scale in 1 2; do
  mkdir -p "$out/scale$scale"
  rm -rf "$config"/*
  XDG_CONFIG_HOME="$config" QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 1600x1000x24" \
    build-screenshots/tools/xylotrace-screenshot "$out/scale$scale" examples
done
echo "Screenshots in $out/scale1 and $out/scale2"
