#!/usr/bin/env bash
# Runs the worked examples of a Markdown page and compares what they print with the page.
# A ```console block is one example: lines starting with "$ " are commands (a line ending in "\"
# goes on in the next, and so does a line after a command that starts with "> "), every other line
# is what the commands before it print (standard output and standard error together). The blocks of a page run in order in one scratch folder that
# holds `examples` and `tests/fixtures` of the source tree, so a block may read what an earlier
# one wrote. `xylotrace-batch` in a command is the program under test.
# Usage: run_examples.sh SOURCE_DIR PAGE.md PROGRAM [RUNNER...]
#   RUNNER, when given, runs PROGRAM (e.g. wine).
set -uo pipefail
source_dir=$1 page=$2 program=$3
shift 3
runner=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run/tests" "$work/bin"
ln -s "$source_dir/examples" "$work/run/examples"
ln -s "$source_dir/tests/fixtures" "$work/run/tests/fixtures"
{
  echo '#!/usr/bin/env bash'
  printf 'exec'
  printf ' %q' "${runner[@]}" "$program"
  echo ' "$@"'
} >"$work/bin/xylotrace-batch"
chmod +x "$work/bin/xylotrace-batch"

# Splits the page into example N: $work/N.sh (the commands) and $work/N.expected.
awk -v dir="$work" '
  /^```console[ \t]*$/ { n++; inblock = 1; cont = 0; incmd = 0; printf "" > (dir "/" n ".sh"); printf "" > (dir "/" n ".expected"); next }
  inblock && /^```[ \t]*$/ { inblock = 0; next }
  !inblock { next }
  cont { print >> (dir "/" n ".sh"); cont = /\\$/; next }
  incmd && /^> / { print substr($0, 3) >> (dir "/" n ".sh"); cont = /\\$/; next }
  /^\$ / { print substr($0, 3) >> (dir "/" n ".sh"); cont = /\\$/; incmd = 1; next }
  { print >> (dir "/" n ".expected"); incmd = 0 }
' "$page"

count=$(find "$work" -maxdepth 1 -name '*.sh' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "no console examples in $page" >&2
  exit 1
fi
failed=0
for ((i = 1; i <= count; i++)); do
  (cd "$work/run" && PATH="$work/bin:$PATH" bash "$work/$i.sh") >"$work/$i.printed" 2>&1
  # Under Wine the program's lines may end in CR LF: the text compares without the CR.
  sed -i 's/\r$//' "$work/$i.printed"
  if ! diff -u --label "$(basename "$page") example $i (expected)" --label "printed" \
    "$work/$i.expected" "$work/$i.printed"; then
    echo "--- commands of example $i:" && cat "$work/$i.sh"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "$count examples of $(basename "$page") print what the page shows"
exit "$failed"
