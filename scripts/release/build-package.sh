#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package as from a fresh clone, checks it, and leaves it with its .changes,
# .buildinfo and debug symbols in build-package/. The build runs in a copy of what git tracks, so
# that neither a developer's build directories go into it nor its products land beside the clone.
# The checks: lintian --pedantic finds no error and no warning; the package holds exactly what
# cmake --install puts, the manual page included, plus the copyright and changelog that Debian asks
# for; and it depends on the libraries the program links and on the fonts the window names, the
# narrow face on either release.
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
help_option "$@"
output=$root/build-package
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
tracked_tree_in_scratch

echo "Building the Debian package bodymeasures $version"
# As many jobs as the cores this may use (dpkg's own "auto" takes every core of the machine), unless
# the caller's DEB_BUILD_OPTIONS gives parallel=.
jobs=(-j"$(nproc)")
[[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]] || jobs=()
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b "${jobs[@]}") >"$scratch/build.log" 2>&1; then
  cat "$scratch/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
rm -rf "$output"
mkdir -p "$output"
mv "$scratch"/*.deb "$scratch"/*.buildinfo "$scratch"/*.changes "$output"/
cp "$scratch/build.log" "$output/"
package=$output/bodymeasures_${version}_${arch}.deb

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Overridden tags stay silent; each override in debian/ says why it is there.
changes=$output/bodymeasures_${version}_${arch}.changes
lintian --pedantic --display-info --fail-on error,warning "$changes" ||
  fail "lintian finds errors or warnings in $changes"

depends=$(dpkg-deb -f "$package" Depends)
for needed in fonts-liberation libqt6widgets6 libqt6gui6 libfontconfig1 libstdc++6; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] ||
    fail "the package does not depend on $needed: $depends"
done
# The narrow face: in fonts-liberation 1 (Debian 12), a package of its own beside Liberation 2.
narrow='fonts-liberation-sans-narrow | fonts-liberation (<< 1:2)'
[[ ", $depends," == *", $narrow,"* ]] || fail "the package does not depend on $narrow: $depends"
[ "$(dpkg-deb -f "$package" Recommends)" = qt6-wayland ] ||
  fail "the package does not recommend qt6-wayland: $(dpkg-deb -f "$package" Recommends)"

# The same install from the package's own build tree; debhelper compresses the manual page and adds
# the two documents under usr/share/doc.
build_tree=$(find "$tree" -maxdepth 1 -type d -name 'obj-*')
DESTDIR="$scratch/installed" cmake --install "$build_tree" --prefix /usr >/dev/null
dpkg-deb -x "$package" "$scratch/unpacked"
listing() { (cd "$1" && find . -type f | sort); }
doc=./usr/share/doc/bodymeasures
expected=$( (listing "$scratch/installed" | sed 's|^\./usr/share/man/.*|&.gz|'
  printf '%s\n' "$doc/changelog.gz" "$doc/copyright") | sort)
[ "$(listing "$scratch/unpacked")" = "$expected" ] ||
  fail "the package holds other files than the install: $(diff <(echo "$expected") \
    <(listing "$scratch/unpacked"))"
man_page=$scratch/unpacked/usr/share/man/man1/bodymeasures.1.gz
if [ ! -f "$man_page" ]; then
  fail "the package has no manual page bodymeasures(1)"
elif ! report=$(bash "$root/tests/package/man_page_test.sh" "$man_page"); then
  fail "the packaged manual page: $report"
fi

[ "$failures" -eq 0 ] && echo "built and checked $package"
exit $((failures > 0))
