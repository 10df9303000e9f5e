#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary root: the program, its manual page, desktop entry, icon and
# AppStream metainfo land where man and the desktop look for them and pass the desktop's own
# validators. scripts/release/build-package.sh checks the Debian package made from the same install.
# Usage: install_test.sh BUILD_DIR APPLICATION_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$scratch/root/usr"
desktop="$usr/share/applications/$id.desktop"
icon="$usr/share/icons/hicolor/scalable/apps/$id.svg"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
man_page="$usr/share/man/man1/bodymeasures.1"

[ -x "$usr/bin/bodymeasures" ] || fail "no program in bin"
for file in "$desktop" "$icon" "$metainfo" "$man_page"; do
  [ -f "$file" ] || fail "not installed: ${file#"$scratch/root"}"
done

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = bodymeasures ] || fail "the entry does not start the installed program"
[ "$(entry Icon)" = "$id" ] || fail "the entry does not name the installed icon"
grep -q "<svg" "$icon" || fail "the icon is not an SVG image"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not give $version"
# Read whole before grep looks: grep -q leaving at a match would kill readelf with SIGPIPE, and
# under pipefail the run path found would count as none.
dynamic=$(readelf -d "$usr/bin/bodymeasures")
grep -q -e RPATH -e RUNPATH <<<"$dynamic" && fail "the program has a run path"

# Warnings and hints count as failures too: a valid entry makes the validator say nothing.
report=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
# Every note of the validator's counts, down to its pedantic hints. Of those, one is expected: the
# component ID's last part is capitalised, as in the D-Bus style names the desktop entry and the
# icon share with it (org.gnome.Calculator is another); the window reports that name to the desktop.
# AppStream 0.16 (Debian 12) does not know the <developer> tag that 1.0 (Debian 13) asks for in
# place of <developer_name>; it notes the tag as unknown and reads on, which is all it can do.
expected='^ *P: [^ ]+ cid-contains-uppercase-letter '
if [[ $(appstreamcli --version) == *"version: 0."* ]]; then
  expected+="|^ *I: [^ ]+ unknown-tag developer\$"
fi
# appstream_report validate|validate-tree PATH: what is left to mend, empty when nothing is.
appstream_report() {
  local report
  report=$(appstreamcli "$1" --no-net --pedantic "$2" 2>&1) || { echo "$report"; return; }
  grep -E '^ *[A-Z]: ' <<<"$report" | grep -v -E "$expected" || true
}
report=$(appstream_report validate "$metainfo")
[ -z "$report" ] || fail "appstreamcli validate: $report"
report=$(appstream_report validate-tree "$usr")
[ -z "$report" ] || fail "appstreamcli validate-tree: $report"

[ "$failures" -eq 0 ] && echo "installed and validated"
exit $((failures > 0))
