#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package twice with reprotest, the second build under varied conditions, and
# passes when the two .deb files are bit for bit the same; diffoscope's report of any difference
# goes to build-reproducible/.
#
# The variations are those that apply to a build as root on this machine: the environment, the
# build path, the kernel's reported version and architecture personality, ASLR, the number of
# CPUs, the clock (faketime), the order of directory entries (disorderfs), HOME, the locale, PATH,
# the time zone and the umask. user_group needs other users with sudo rights to build as, and
# domain_host a UTS namespace with sudo; neither applies to a build that runs as root.
# The builds are nocheck: the tests do not go into the package, and the release checks run them.
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
help_option "$@"
source "$root/scripts/why.sh"
install_missing_packages run reproducible
output=$root/build-reproducible
tracked_tree_in_scratch
rm -rf "$output"
mkdir -p "$output"

started=$EPOCHSECONDS
status=0
# reprotest's own folders, and the disorderfs it mounts there, in ours: ended from outside,
# reprotest leaves its mount behind, and this script takes it away.
mkdir "$scratch/tmp"
ended() {
  [ -z "${reprotest:-}" ] || { kill -TERM "$reprotest" 2>/dev/null; wait "$reprotest" || true; }
  local target
  while read -r target; do
    umount -l "$(printf '%b' "$target")" 2>/dev/null || true
  done < <(findmnt -rn -o TARGET | grep -F "$(printf '%s' "$scratch" | sed 's/ /\\x20/g')/" || true)
  rm -rf "$scratch"
  exit 143
}
trap ended INT TERM
# The number of CPUs is one of the variations: each build takes the CPUs reprotest gives it. In
# the background, so that an end from outside is handled at once. The builds run on this machine's
# own packages, which apt must not change under them (it once did, and the build failed in 6 s):
# dpkg's locks are held shared, and a run of apt that holds them first is waited for.
TMPDIR=$scratch/tmp holding_dpkg_lock reprotest --vary=-user_group,-domain_host \
  --store-dir="$output/store" -c 'DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage --no-sign -b' \
  "$tree" '../*.deb' -- null >"$output/reprotest.log" 2>&1 &
reprotest=$!
wait "$reprotest" || status=$?
reprotest=
if [ "$status" -eq 0 ]; then
  echo "pass: two builds of bodymeasures $version, the second varied, give bit-identical .deb" \
    "($((EPOCHSECONDS - started)) s)"
  exit 0
fi
why_failed "$output/reprotest.log"
echo "FAIL: reprotest (status $status): see build-reproducible/reprotest.log and the diffoscope" \
  "report under build-reproducible/store/"
exit 1
