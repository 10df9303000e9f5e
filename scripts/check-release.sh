#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Proves the tree on one Debian release with Debian's own engines, as the archive would: sbuild
# builds the source package in a clean chroot of the release with only its build dependencies
# (and runs the tests that need no display), that release's lintian judges what was built, its
# hardening-check looks at the binary, and autopkgtest runs debian/tests against the installed
# package in a minimal testbed of the release. Everything runs in user namespaces (unshare): no
# daemon, and no root needed.
#
#   scripts/check-release.sh [--keep-going] RELEASE      (bookworm, trixie or forky)
#
# The chroot and testbed tarballs are made with mmdebstrap and kept for the next run in
# $BODY_RELEASE_CACHE (by default ~/.cache/bodymeasures/releases), one pair a release; they are
# made anew once they are a week old or were made another way. sbuild and autopkgtest upgrade
# them from the mirror before use. The results go to build-release/RELEASE/ in the tree.
# Exit status: 0 when the release passed, 1 when a check failed, 2 when the check could not run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$root/scripts/roots.sh"

usage() {
  echo "usage: $0 bookworm|trixie|forky" >&2
  exit 2
}
cannot_run() {
  echo "check-release: cannot run the check: $*" >&2
  exit 2
}
[ $# -eq 1 ] || usage
release=$1
release_known "$release" || usage
ensure_subordinate_ids || exit 2
install_missing_packages
for tool in mmdebstrap sbuild autopkgtest dpkg-source blhc; do
  command -v "$tool" >/dev/null || cannot_run "$tool is missing (see scripts/debian-packages.txt)"
done

output=$root/build-release/$release
rm -rf "$output"
mkdir -p "$output"
arch=$(dpkg-architecture -q DEB_HOST_ARCH)

echo "check-release: the tree on Debian $release ($arch), from $release_mirror"
chroot_tarball=$(release_root "$release" buildd "$arch") || exit 2
testbed_tarball=$(release_root "$release" minbase "$arch") || exit 2

# The source package of what git tracks, as build-package.sh takes it.
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/bodymeasures-$version
copy_source_tree "$tree"
(cd "$scratch" && dpkg-source --build "bodymeasures-$version") >"$output/dpkg-source.log" 2>&1 || {
  cat "$output/dpkg-source.log"
  cannot_run "dpkg-source could not build the source package"
}
cp "$scratch"/bodymeasures_"$version".* "$output"/
dsc=$output/bodymeasures_$version.dsc

failures=()
fail() {
  failures+=("$*")
  echo "FAIL: $*"
}

# The release's own hardening-check, run in the chroot on the binary just built, for the features
# that release's dpkg turns on. Its verdict is read from the log below, not left to end the build.
build_dir=%SBUILD_PKGBUILD_DIR
hardening="apt-get install -y -q --no-install-recommends devscripts >/dev/null 2>&1;
  echo '+------ hardening-check ------+';
  sh $build_dir/scripts/check-hardening.sh $build_dir/debian/bodymeasures/usr/bin/bodymeasures \
    $build_dir/obj-*-linux-gnu ||
  echo 'hardening-check: FAILED'; echo '+------ end ------+'"
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
started=$EPOCHSECONDS
sbuild_status=0
# The tarball gives the release; the distribution in the .changes is the one the changelog names.
distribution=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Distribution)
(cd "$output" && sbuild --chroot-mode=unshare --chroot="$chroot_tarball" --dist="$distribution" \
  --arch="$arch" --no-arch-all --jobs="$jobs" --nolog --no-run-piuparts --no-run-autopkgtest \
  --run-lintian --lintian-opts='--pedantic --display-info' \
  --finished-build-commands="$hardening" "$dsc") >"$output/sbuild.log" 2>&1 || sbuild_status=$?
deb=$output/bodymeasures_${version}_$arch.deb
if [ "$sbuild_status" -ne 0 ] || [ ! -f "$deb" ]; then
  tail -n 60 "$output/sbuild.log"
  echo "FAIL: sbuild could not build bodymeasures $version for $release (status $sbuild_status)" \
    "in $((EPOCHSECONDS - started)) s; its log is $output/sbuild.log"
  exit 1
fi
echo "built: $(cd "$output" && ls ./*.deb | sed 's,^\./,,' | tr '\n' ' ')in $((EPOCHSECONDS - started)) s" \
  "(sbuild, $release chroot; log: build-release/$release/sbuild.log)"
tests=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$output/sbuild.log" || true)
echo "       the build's own tests: ${tests:-none run}"

# Lintian's tags stand in the log after "Running lintian...": none may be an error or a warning.
# sbuild's own verdict cannot say so: it counts only what lintian's exit status tells it.
lintian_tags=$(sed -n '/^Running lintian\.\.\.$/,/^+-*+$/p' "$output/sbuild.log" |
  grep -E '^[EWIPXO]: ' | grep -v '^I: Lintian run was successful' || true)
if ! grep -q '^Running lintian\.\.\.$' "$output/sbuild.log"; then
  fail "lintian did not run"
elif grep -qE '^[EW]: ' <<<"$lintian_tags"; then
  fail "lintian --pedantic of $release finds errors or warnings:"
  sed 's/^/    /' <<<"$lintian_tags"
else
  echo "pass: lintian --pedantic of $release: no error, no warning" \
    "($(grep -c . <<<"$lintian_tags" || true) tags of lower levels)"
  [ -z "$lintian_tags" ] || sed 's/^/    /' <<<"$lintian_tags"
fi

hardening_report=$(sed -n '/^+------ hardening-check ------+$/,/^+------ end ------+$/p' \
  "$output/sbuild.log" | sed '1d; $d')
if [ -z "$hardening_report" ]; then
  fail "hardening-check did not run on the binary"
elif grep -q '^hardening-check: FAILED' <<<"$hardening_report"; then
  fail "hardening-check of $release finds a feature missing:"
  sed 's/^/    /' <<<"$hardening_report"
else
  echo "pass: hardening-check of $release ($(head -n 1 <<<"$hardening_report")):" \
    "$(sed -n 's/^ *\([^:]*\): yes.*/\1/p' <<<"$hardening_report" | paste -sd, | sed 's/,/, /g')"
  # What the binary cannot show, and the build tree did.
  grep -E '^(flags|control-flow protection): ' <<<"$hardening_report" | sed 's/^/    /' || true
fi

# blhc reads the compiler and linker lines of the build log for flags that dpkg-buildflags gives
# and the build dropped; what it may say is explained in debian/rules.
blhc_status=0
blhc_report=$(blhc --debian --line-numbers "$output/sbuild.log" 2>&1) || blhc_status=$?
if [ "$blhc_status" -ne 0 ] || [ -n "$blhc_report" ]; then
  fail "blhc finds build lines without the release's hardening flags (status $blhc_status):"
  head -n 20 <<<"$blhc_report" | sed 's/^/    /'
else
  echo "pass: blhc finds the hardening flags on every compile and link line of the build log"
fi

# autopkgtest on the built package in a minimal testbed of the release, upgraded first.
started=$EPOCHSECONDS
autopkgtest_status=0
autopkgtest --output-dir="$output/autopkgtest" --summary-file="$output/autopkgtest.summary" \
  --apt-upgrade --no-built-binaries "$deb" "$dsc" -- \
  unshare --release "$release" --arch "$arch" --tarball "$testbed_tarball" \
  >"$output/autopkgtest.log" 2>&1 || autopkgtest_status=$?
if [ -s "$output/autopkgtest.summary" ]; then
  while read -r test verdict rest; do
    if [ "$verdict" = PASS ]; then
      echo "pass: autopkgtest $test on $release"
    else
      fail "autopkgtest $test on $release: $verdict $rest (see build-release/$release/autopkgtest/)"
    fi
  done <"$output/autopkgtest.summary"
fi
# 0 all passed, 2 some skipped, 8 none to run; anything else is a failure or a breakdown.
if [ "$autopkgtest_status" -ne 0 ] && [ "$autopkgtest_status" -ne 2 ]; then
  tail -n 30 "$output/autopkgtest.log"
  fail "autopkgtest ended with status $autopkgtest_status"
fi
echo "       (autopkgtest in $((EPOCHSECONDS - started)) s; log: build-release/$release/autopkgtest.log)"

if [ ${#failures[@]} -gt 0 ]; then
  echo "check-release: $release FAILED: ${#failures[@]} checks"
  exit 1
fi
echo "check-release: $release PASSED"
