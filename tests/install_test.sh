#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary root and builds the Debian package: the program, its
# desktop entry, icon and AppStream metainfo land where the desktop looks for them and pass the
# desktop's own validators, and the package holds the same files and depends on what the program
# links and on the fonts it names.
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

[ -x "$usr/bin/bodymeasures" ] || fail "no program in bin"
for file in "$desktop" "$icon" "$metainfo"; do
  [ -f "$file" ] || fail "not installed: ${file#"$scratch/root"}"
done

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = bodymeasures ] || fail "the entry does not start the installed program"
[ "$(entry Icon)" = "$id" ] || fail "the entry does not name the installed icon"
grep -q "<svg" "$icon" || fail "the icon is not an SVG image"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not give $version"
readelf -d "$usr/bin/bodymeasures" | grep -q -e RPATH -e RUNPATH && fail "the program has a run path"

# Warnings and hints count as failures too: a valid entry makes the validator say nothing.
report=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --strict "$metainfo" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net --strict "$metainfo")"
appstreamcli validate-tree --no-net --strict "$usr" >/dev/null ||
  fail "appstreamcli validate-tree: $(appstreamcli validate-tree --no-net --strict "$usr")"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
package=$(find "$scratch/package" -maxdepth 1 -name "bodymeasures_${version}_*.deb")
if [ -z "$package" ]; then
  fail "cpack built no bodymeasures_${version} package"
else
  depends=$(dpkg-deb -f "$package" Depends)
  for needed in fonts-liberation libqt6widgets6 libqt6gui6 libstdc++6; do
    [[ ", $depends" == *", $needed"[\ ,]* || ", $depends" == *", $needed" ]] ||
      fail "the package does not depend on $needed: $depends"
  done
  dpkg-deb -x "$package" "$scratch/unpacked"
  listing() { (cd "$1" && find . -type f | sort); }
  [ "$(listing "$scratch/unpacked")" = "$(listing "$scratch/root")" ] ||
    fail "the package holds other files than the install: $(diff <(listing "$scratch/root") \
      <(listing "$scratch/unpacked"))"
fi

[ "$failures" -eq 0 ] && echo "installed, packaged and validated"
exit $((failures > 0))
