#!/usr/bin/env bash
# Checks that the C++ files are formatted as .clang-format says; changes nothing.
#   tools/check-format.sh          every .cpp and .h below src, tools, tests, bench and fuzz
#   tools/check-format.sh FILE...  only these
# Names each file clang-format would change and fails when there is one. To see the changes:
#   clang-format FILE | diff FILE -
# and to make them: clang-format -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh clang-format

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Build folders (build, build-*) may sit anywhere; their generated sources are not ours.
  mapfile -d '' files < <(find src tools tests bench fuzz -type d -name 'build*' -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi

unformatted=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file" >&2
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "$unformatted of ${#files[@]} C++ files differ from .clang-format ($(clang-format --version))" >&2
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
