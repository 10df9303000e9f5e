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
#   scripts/release/check-release.sh RELEASE [--arch ARCH] [--build-only] [--nocheck]
#                                    [--skip-test TEST]...
#
# RELEASE is bookworm, trixie or forky. --arch proves another Debian architecture (by default this
# machine's): one the processor runs itself, as i386 on amd64, or any other through
# qemu-user-static, which the kernel finds through binfmt_misc. --build-only stops after the build
# and its judges (sbuild with the build's own tests, lintian, hardening-check, blhc);
# --nocheck builds without the build's own tests (the nocheck option and profile), and --skip-test
# leaves out one autopkgtest of debian/tests/control, each for a run that proves those elsewhere.
#
# It installs what it uses when that is missing: scripts/packages/release.txt, and for an
# architecture the processor does not run, foreign-arch.txt (qemu-user-static and binfmt-support,
# which registers the emulators with the kernel).
#
# The chroot and testbed tarballs are made with mmdebstrap and kept for the next run in
# $BODY_RELEASE_CACHE (by default ~/.cache/bodymeasures/releases), one pair a release and
# architecture (scripts/release/roots.sh); they are made anew once they are a week old or were made
# another way. sbuild and autopkgtest upgrade them from the mirror before use. The results go to
# build-release/RELEASE/ in the tree, or build-release/RELEASE-ARCH/ for another architecture.
# Exit status: 0 when the release passed, 1 when a check failed, 2 when the check could not run.
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source "$root/scripts/why.sh"
help_option "$@"
source "$root/scripts/release/roots.sh"

usage() {
  echo "usage: $0 bookworm|trixie|forky [--arch ARCH] [--build-only] [--nocheck]" \
    "[--skip-test TEST]..." >&2
  exit 2
}
now() { echo "${EPOCHREALTIME/,/.}"; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.0f s", to - from }'; }
cannot_run() {
  echo "check-release: cannot run the check: $*" >&2
  exit 2
}
release=
arch=$host_arch
build_only=false
nocheck=false
skipped_tests=()
mapfile -t package_tests < <(sed -n 's/^Tests: *//p' "$root/debian/tests/control" | tr ' ' '\n')
while [ $# -gt 0 ]; do
  case $1 in
    --arch)
      [ $# -ge 2 ] || usage
      arch=$2
      shift
      ;;
    --arch=*) arch=${1#--arch=} ;;
    --build-only) build_only=true ;;
    --nocheck) nocheck=true ;;
    --skip-test)
      [ $# -ge 2 ] || usage
      skipped_tests+=("$2")
      shift
      ;;
    --skip-test=*) skipped_tests+=("${1#--skip-test=}") ;;
    -*) usage ;;
    *)
      [ -z "$release" ] || usage
      release=$1
      ;;
  esac
  shift
done
release_known "$release" || usage
dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE >/dev/null 2>&1 || {
  echo "check-release: $arch is not a Debian architecture" >&2
  exit 2
}
for test in "${skipped_tests[@]}"; do
  printf '%s\n' "${package_tests[@]}" | grep -qxF -e "$test" || {
    echo "check-release: debian/tests/control has no test $test (it has ${package_tests[*]})" >&2
    exit 2
  }
done
ensure_subordinate_ids || exit 2
lists=(release)
# dpkg-architecture knows which architectures an amd64 processor runs itself.
[ "$arch" = "$host_arch" ] || [ "$arch" = i386 -a "$host_arch" = amd64 ] || lists+=(foreign-arch)
install_missing_packages "${lists[@]}"
for tool in mmdebstrap sbuild autopkgtest dpkg-source blhc arch-test; do
  command -v "$tool" >/dev/null || cannot_run "$tool is missing (see scripts/packages/release.txt)"
done
arch_runnable "$arch" || exit 2
# The processor runs i386's programs itself; the others go through qemu-user, which says in the
# report that every figure of time is an emulator's.
way=natively
arch-test -n "$arch" >/dev/null 2>&1 || way="under qemu-user-static"

if [ "$arch" = "$host_arch" ]; then
  name=$release
else
  name=$release-$arch
fi
output=$root/build-release/$name
rm -rf "$output"
mkdir -p "$output"

echo "check-release: the tree on Debian $release ($arch, $way), from the suites" \
  "$(release_suites "$release")"
chroot_tarball=$(release_root "$release" buildd "$arch") || exit 2
"$build_only" || testbed_tarball=$(release_root "$release" minbase "$arch") || exit 2

# The source package of what git tracks, as build-package.sh takes it.
tracked_tree_in_scratch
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
  sh $build_dir/scripts/release/check-hardening.sh \
    $build_dir/debian/bodymeasures/usr/bin/bodymeasures $build_dir/obj-* ||
  echo 'hardening-check: FAILED'; echo '+------ end ------+'"
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
started=$(now)
sbuild_status=0
# The tarball gives the release; the distribution in the .changes is the one the changelog names.
distribution=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Distribution)
build_options=() build_environment=()
if "$nocheck"; then
  build_options=(--profiles=nocheck)
  build_environment=(DEB_BUILD_OPTIONS=nocheck)
fi
run_sbuild() {
  (cd "$output" && env "${build_environment[@]}" sbuild --chroot-mode=unshare \
    --chroot="$chroot_tarball" --dist="$distribution" --arch="$arch" --no-arch-all \
    --jobs="$jobs" --nolog --no-run-piuparts --no-run-autopkgtest --run-lintian \
    --lintian-opts='--pedantic --display-info' --finished-build-commands="$hardening" \
    "${build_options[@]}" "$dsc") >"$output/sbuild.log" 2>&1 || sbuild_status=$?
}
run_sbuild
# Seen once with four checks started side by side: sbuild's unpacking of the tarball into its
# chroot broke off ("copy() failed: Broken pipe") before anything of the package ran. That says
# nothing of the package, so the build is tried once more, and the log keeps the first try.
if [ "$sbuild_status" -ne 0 ] && grep -q '^Fail-Stage: create-session$' "$output/sbuild.log"; then
  mv "$output/sbuild.log" "$output/sbuild-first-try.log"
  echo "       sbuild could not make its chroot (build-release/$name/sbuild-first-try.log):" \
    "trying once more"
  sbuild_status=0
  run_sbuild
fi
deb=$output/bodymeasures_${version}_$arch.deb
if [ "$sbuild_status" -ne 0 ] || [ ! -f "$deb" ]; then
  why_failed "$output/sbuild.log"
  echo "FAIL: sbuild could not build bodymeasures $version for $release (status $sbuild_status)" \
    "in $(since "$started"); its log is $output/sbuild.log"
  exit 1
fi
echo "built: $(cd "$output" && ls ./*.deb | sed 's,^\./,,' | tr '\n' ' ')in $(since "$started")" \
  "(sbuild, $release $arch chroot; log: build-release/$name/sbuild.log)"
tests=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$output/sbuild.log" || true)
if "$nocheck"; then
  echo "       the build's own tests: none (--nocheck)"
else
  echo "       the build's own tests: ${tests:-none run}"
fi

# Lintian's tags stand in the log after "Running lintian...": none may be an error or a warning.
# sbuild's own verdict cannot say so: it counts only what lintian's exit status tells it.
lintian_tags=$(sed -n '/^Running lintian\.\.\.$/,/^+-*+$/p' "$output/sbuild.log" |
  grep -E '^[EWIPXO]: ' | grep -v '^I: Lintian run was successful' || true)
if ! grep -q '^Running lintian\.\.\.$' "$output/sbuild.log"; then
  fail "lintian did not run"
elif grep -qE '^[EW]: ' <<<"$lintian_tags"; then
  fail "lintian --pedantic of $name finds errors or warnings:"
  sed 's/^/    /' <<<"$lintian_tags"
else
  echo "pass: lintian --pedantic of $name: no error, no warning" \
    "($(grep -c . <<<"$lintian_tags" || true) tags of lower levels)"
  [ -z "$lintian_tags" ] || sed 's/^/    /' <<<"$lintian_tags"
fi

hardening_report=$(sed -n '/^+------ hardening-check ------+$/,/^+------ end ------+$/p' \
  "$output/sbuild.log" | sed '1d; $d')
if [ -z "$hardening_report" ]; then
  fail "hardening-check did not run on the binary"
elif grep -q '^hardening-check: FAILED' <<<"$hardening_report"; then
  fail "hardening-check of $name finds a feature missing:"
  sed 's/^/    /' <<<"$hardening_report"
else
  echo "pass: hardening-check of $name ($(head -n 1 <<<"$hardening_report")):" \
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
if "$build_only"; then
  echo "       (no autopkgtest: --build-only)"
else
  started=$(now)
  autopkgtest_status=0
  skip_options=()
  for test in "${skipped_tests[@]}"; do skip_options+=(--skip-test "$test"); done
  [ ${#skipped_tests[@]} -eq 0 ] || echo "       (autopkgtest leaves out: ${skipped_tests[*]})"
  autopkgtest --output-dir="$output/autopkgtest" --summary-file="$output/autopkgtest.summary" \
    --apt-upgrade --no-built-binaries "${skip_options[@]}" "$deb" "$dsc" -- \
    unshare --release "$release" --arch "$arch" --tarball "$testbed_tarball" \
    >"$output/autopkgtest.log" 2>&1 || autopkgtest_status=$?
  if [ -s "$output/autopkgtest.summary" ]; then
    while read -r test verdict rest; do
      if [ "$verdict" = PASS ]; then
        echo "pass: autopkgtest $test on $name"
      else
        fail "autopkgtest $test on $name: $verdict $rest (see build-release/$name/autopkgtest/)"
      fi
    done <"$output/autopkgtest.summary"
  fi
  # 0 all passed, 2 some skipped, 8 none to run; anything else is a failure or a breakdown.
  if [ "$autopkgtest_status" -ne 0 ] && [ "$autopkgtest_status" -ne 2 ]; then
    why_failed "$output/autopkgtest.log"
    fail "autopkgtest ended with status $autopkgtest_status"
  fi
  echo "       (autopkgtest in $(since "$started"); log: build-release/$name/autopkgtest.log)"
fi

if [ ${#failures[@]} -gt 0 ]; then
  echo "check-release: $name FAILED: ${#failures[@]} checks"
  exit 1
fi
echo "check-release: $name PASSED"
