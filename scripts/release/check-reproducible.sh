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
source "$root/scripts/processes.sh"
install_missing_packages run reproducible
output=$root/build-reproducible
# Ended at any moment, or done, the check leaves nothing: reprotest's folders, and the disorderfs
# it mounts there, are in a folder of ours, whose mounts go and whose processes end with the
# check. reprotest ended from outside leaves its disorderfs behind, mounted: the daemon has made
# itself a session of its own, out of reach of the signal its process group gets and out of
# reprotest's tree, and it names our folder on its command line. A mount goes before its daemon
# (a FUSE daemon ended first leaves its mount dead); a process that starts meanwhile and mounts
# is found at the next round.
scratch=
reprotest=
# in_scratch: the processes that name our folder or work in it.
in_scratch() {
  # The folder given in a file, so that grep's own command line does not name it.
  grep -lsF -f <(echo "$scratch/") /proc/[0-9]*/cmdline | cut -d / -f 3
  find /proc -mindepth 2 -maxdepth 2 -name cwd \( -lname "$scratch" -o -lname "$scratch/*" \) \
    -printf '%h\n' 2>/dev/null | cut -d / -f 3
}
# mounted_in_scratch: the mount points in our folder, the deepest first.
mounted_in_scratch() {
  local target
  while read -r _ _ _ _ target _; do
    printf -v target '%b' "$target"
    [[ $target != "$scratch"/* ]] || echo "$target"
  done </proc/self/mountinfo | sort -r
}
clean_up() {
  local status=$? round targets pids target
  set +e
  trap '' INT TERM
  trap - EXIT
  if [ -n "$scratch" ]; then
    # shellcheck disable=SC2046 # the pids are words
    [ -z "$reprotest" ] || kill -TERM "$reprotest" $(descendants "$reprotest") 2>/dev/null
    for round in $(seq 40); do
      targets=$(mounted_in_scratch) pids=$(in_scratch | sort -u)
      [ -n "$targets$pids" ] || break
      while read -r target; do
        fusermount -u -q "$target" 2>/dev/null || umount -l "$target" 2>/dev/null
      done < <(grep . <<<"$targets")
      # shellcheck disable=SC2086 # the pids are words
      [ -z "$pids" ] || kill -"$([ "$round" -le 20 ] && echo TERM || echo KILL)" $pids 2>/dev/null
      sleep 0.5
    done
    [ -z "$reprotest" ] || wait "$reprotest" 2>/dev/null
    targets=$(mounted_in_scratch) pids=$(in_scratch | sort -u)
    if [ -n "$targets$pids" ]; then
      echo "check-reproducible: could not take away from $scratch: the mounts" \
        "${targets//$'\n'/ }; the processes ${pids//$'\n'/ }"
      [ "$status" -ne 0 ] || status=1
    fi
    # Never across a mount that stayed: it would empty the folder it shows.
    rm -rf --one-file-system "$scratch"
  fi
  exit "$status"
}
tracked_tree_in_scratch
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
rm -rf "$output"
mkdir -p "$output"

started=$EPOCHSECONDS
status=0
mkdir "$scratch/tmp"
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
