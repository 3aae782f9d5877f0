# Sourced by ./test.sh --sanitize and fuzz/run.sh: one clang build folder serves both, the tests
# under AddressSanitizer and UndefinedBehaviorSanitizer and the libFuzzer targets, which need
# clang (Debian's clang and libclang-rt-14-dev) and share the instrumented libraries.
#   xylotrace_configure_sanitize DIR
xylotrace_configure_sanitize() {
  local build=$1
  # CMake cannot switch a folder to another compiler or generator; nothing is removed unasked.
  if [ -f "$build/CMakeCache.txt" ] &&
    ! { grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt" &&
      grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; }; then
    echo "$build was built with another compiler or generator than clang and Ninja:" \
      "remove it, or name another folder" >&2
    return 1
  fi
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DXYLOTRACE_SANITIZE=ON -DXYLOTRACE_FUZZ=ON -DXYLOTRACE_APP=OFF -DXYLOTRACE_WERROR=ON
}
