#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR as a package would (prefix /usr) and checks what a
# user gets: the file list, the installed programs' --help and --version, the manual pages, the
# desktop entry and the AppStream metadata. Exits 77 (skipped) only when a validator is missing,
# after everything else has passed.
# Usage: check_install.sh BUILD_DIR VERSION APPSTREAM_ID "ICON_SIZES"
set -euo pipefail
build=$1 version=$2 appstream_id=$3 icon_sizes=$4
stage=$(mktemp -d "${TMPDIR:-/tmp}/xylotrace-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"

expected=(
  bin/xylotrace
  bin/xylotrace-batch
  share/applications/xylotrace.desktop
  share/doc/xylotrace/changelog.gz
  share/doc/xylotrace/copyright
  share/icons/hicolor/scalable/apps/xylotrace.svg
  share/man/man1/xylotrace-batch.1.gz
  share/man/man1/xylotrace.1.gz
  "share/metainfo/$appstream_id.metainfo.xml"
)
for size in $icon_sizes; do expected+=("share/icons/hicolor/${size}x${size}/apps/xylotrace.png"); done
# The user guide's pages and the example files, as the source tree holds them.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for page in "$source_dir"/docs/*.md; do expected+=("share/xylotrace/docs/${page##*/}"); done
for example in "$source_dir"/examples/*; do expected+=("share/xylotrace/examples/${example##*/}"); done
diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort) ||
  fail "the installed files differ from the list above (< expected, > installed)"
[ -z "$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files installed outside the prefix"
for program in xylotrace xylotrace-batch; do
  [ -x "$root/bin/$program" ] || fail "$program is not executable"
done
# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in $icon_sizes; do
  got=$(png_size "$root/share/icons/hicolor/${size}x${size}/apps/xylotrace.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

# The installed programs run.
help=$("$root/bin/xylotrace-batch" --help) || fail "xylotrace-batch --help failed"
grep -q '^Usage: xylotrace-batch' <<<"$help" || fail "xylotrace-batch --help: $help"
batch_version=$("$root/bin/xylotrace-batch" --version) || fail "xylotrace-batch --version failed"
[[ "$batch_version" == "xylotrace-batch $version"* ]] || fail "xylotrace-batch --version: $batch_version"
desktop_version=$(QT_QPA_PLATFORM=offscreen "$root/bin/xylotrace" --version) || fail "xylotrace --version failed"
[[ "$desktop_version" == "xylotrace $version"* ]] || fail "xylotrace --version: $desktop_version"

# The documents name the version they belong to.
zcat "$root/share/doc/xylotrace/changelog.gz" | head -1 | grep -q "^xylotrace ($version)" ||
  fail "the changelog's first entry is not $version"
for page in xylotrace xylotrace-batch; do
  zcat "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH .*\"Xylotrace $version\"" ||
    fail "$page.1 does not name version $version"
done
grep -q "<release version=\"$version\"" "$root/share/metainfo/$appstream_id.metainfo.xml" ||
  fail "the AppStream release is not $version"

# The manual pages format without a warning, as lintian checks them.
if command -v man >/dev/null; then
  for page in "$root"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  done
fi

missing=()
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/xylotrace.desktop" || fail "desktop-file-validate"
else
  missing+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/$appstream_id.metainfo.xml" || fail "appstreamcli validate"
else
  missing+=(appstreamcli)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: not installed: ${missing[*]} (tools/deps.sh desktop-file-utils appstream)"
  exit 77
fi
echo "installed files, programs, manual pages, desktop entry and AppStream metadata are good"
