# Sourced by the side-by-side scripts: builds TARGET... in the benchmark folder BUILD, a Release
# build of the toolkit-free layers with the benchmarks; a folder made before keeps its other
# choices.
#   xylotrace_build_bench BUILD TARGET...
xylotrace_build_bench() {
  local build=$1
  shift
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DXYLOTRACE_BENCHMARKS=ON >/dev/null
  else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DXYLOTRACE_BENCHMARKS=ON -DXYLOTRACE_APP=OFF \
      -DXYLOTRACE_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target "$@" -j "$(nproc)" >/dev/null
}
