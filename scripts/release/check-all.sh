#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every proof the project has, on demand: what CI runs, and what it leaves out to fit two cores.
#
#   scripts/release/check-all.sh [--jobs N]
#
#   - the newcomer's commands in fresh roots of bookworm, trixie and forky (check-newcomer.sh);
#   - Debian's engines, whole (the build's own tests and every autopkgtest), on the three
#     releases, and on the other architectures: bookworm's i386 natively, its arm64, armhf,
#     ppc64el and s390x and trixie's arm64 under qemu-user (check-release.sh; installs
#     qemu-user-static and binfmt-support, which registers the emulators with the kernel);
#   - reprotest (check-reproducible.sh);
#   - the mutation runs of the core and the actions, and of the window (scripts/mutation/mutate.sh);
#   - CI ended from outside at three of its steps, leaving nothing behind
#     (check-ended-from-outside.sh).
#
# N checks run side by side (4 unless given); each one's output is printed once it ends, and the
# last lines say which passed. It takes hours on two cores; docs/testing.md gives its time.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
jobs=4
if [ "${1:-}" = --jobs ]; then
  jobs=$2
  shift 2
fi
[ $# -eq 0 ] || { echo "usage: $0 [--jobs N]" >&2; exit 2; }
logs=$(mktemp -d)
started=$EPOCHSECONDS
pids=()
source "$here/scripts/processes.sh"
# Each check and everything below it is ended with the run.
stop() {
  trap - EXIT INT TERM
  end_processes "${pids[@]}"
  rm -rf "$logs"
}
trap stop EXIT
trap 'echo "check-all: ended from outside"; exit 143' INT TERM

checks=()
for release in bookworm trixie forky; do
  checks+=("newcomer $release" "bash scripts/release/check-newcomer.sh $release")
done
for release in bookworm trixie forky; do
  checks+=("release $release" "bash scripts/release/check-release.sh $release")
done
checks+=("release bookworm i386" "bash scripts/release/check-release.sh bookworm --arch i386")
for arch in arm64 armhf ppc64el s390x; do
  checks+=("release bookworm $arch" "bash scripts/release/check-release.sh bookworm --arch $arch")
done
checks+=("release trixie arm64" "bash scripts/release/check-release.sh trixie --arch arm64")
checks+=("reprotest" "bash scripts/release/check-reproducible.sh")
# The mutation runs build in copies of the tree, one after the other.
checks+=("mutants" "bash scripts/mutation/mutate.sh && bash scripts/mutation/mutate.sh --window")
checks+=("CI ended from outside" "bash scripts/release/check-ended-from-outside.sh")

# The tools of every check first: apt takes one at a time.
(source "$here/scripts/common.sh" &&
  install_missing_packages run test newcomer release foreign-arch reproducible) || exit 2

names=() results=()
run_check() {
  local number=$1 command=$2 began=$EPOCHSECONDS status=0
  (cd "$here" && bash -c "$command") >"$logs/$number" 2>&1 </dev/null || status=$?
  echo "$status $((EPOCHSECONDS - began))" >"$logs/$number.result"
}
i=0
while [ $((i * 2)) -lt ${#checks[@]} ]; do
  # At most N at once.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  names+=("${checks[$((i * 2))]}")
  echo "[$(date -u +%T)] starting ${checks[$((i * 2))]}"
  run_check "$i" "${checks[$((i * 2 + 1))]}" &
  pids+=($!)
  i=$((i + 1))
  sleep 5
done
wait
pids=()
failed=0
for i in "${!names[@]}"; do
  echo "--- ${names[$i]}: its output"
  cat "$logs/$i"
done
for i in "${!names[@]}"; do
  read -r status seconds <"$logs/$i.result"
  if [ "$status" -eq 0 ]; then
    echo "check-all: ${names[$i]}: passed in $seconds s"
  else
    echo "check-all: ${names[$i]}: FAILED (status $status) in $seconds s"
    failed=$((failed + 1))
  fi
done
echo "check-all: $(( ${#names[@]} - failed )) passed, $failed failed, in" \
  "$(( (EPOCHSECONDS - started) / 60 )) min"
[ "$failed" -eq 0 ]
