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
#   - the mutation runs of the core and the actions, and of the window (scripts/mutation/mutate.sh),
#     and of what only Debian 13 tells apart (the faces' gap, Qt 6.8's announcements) in a fresh
#     root of trixie (scripts/mutation/mutate-in-root.sh);
#   - CI ended from outside at three of its steps, leaving nothing behind
#     (check-ended-from-outside.sh), alone once the others have ended.
#
# N checks run side by side (4 unless given), the longest first; each one's output is printed once
# the run ends, and the last lines say which passed. It takes hours on two cores; docs/testing.md gives its time.
# What it found is kept in build-check-all/: each check's whole output (logs/NAME.log) and
# summary.md, a table of every check with its result, its time, the commit it ran on and a failed
# check's first error line, which is printed last.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
jobs=4
if [ "${1:-}" = --jobs ]; then
  jobs=$2
  shift 2
fi
[ $# -eq 0 ] || { echo "usage: $0 [--jobs N]" >&2; exit 2; }
output=$here/build-check-all
logs=$output/logs
rm -rf "$output"
mkdir -p "$logs"
started=$EPOCHSECONDS
commit=$(git -C "$here" rev-parse --short HEAD)
[ -z "$(git -C "$here" status --porcelain --untracked-files=no)" ] || commit+=" (changed)"
pids=()
source "$here/scripts/processes.sh"
# Each check and everything below it is ended with the run.
stop() {
  trap - EXIT INT TERM
  end_processes "${pids[@]}"
}
trap stop EXIT
trap 'echo "check-all: ended from outside"; exit 143' INT TERM

# The longest first, so that the last to start are short ones and the run ends sooner: the
# emulated architectures, the mutation runs, the newcomer's commands, then Debian's engines here.
checks=()
checks+=("release trixie arm64" "bash scripts/release/check-release.sh trixie --arch arm64")
for arch in arm64 armhf ppc64el s390x; do
  checks+=("release bookworm $arch" "bash scripts/release/check-release.sh bookworm --arch $arch")
done
# The mutation runs build in copies of the tree, one after the other.
checks+=("mutants" "bash scripts/mutation/mutate.sh && bash scripts/mutation/mutate.sh --window")
for release in bookworm trixie forky; do
  checks+=("newcomer $release" "bash scripts/release/check-newcomer.sh $release")
done
# What only Debian 13 tells apart: the gap above a label's text, 0 rows in Debian 12's faces, and
# the announcements that only Qt 6.8 builds.
checks+=("mutants on trixie"
  "bash scripts/mutation/mutate-in-root.sh trixie --window window/fonts.cpp window/announcer.cpp")
checks+=("release bookworm i386" "bash scripts/release/check-release.sh bookworm --arch i386")
for release in bookworm trixie forky; do
  checks+=("release $release" "bash scripts/release/check-release.sh $release")
done
checks+=("reprotest" "bash scripts/release/check-reproducible.sh")
# Alone, once every other check has ended: it looks for mounts on this machine that were not
# there before, and reprotest's disorderfs, or another check's, would count against it.
last=("CI ended from outside" "bash scripts/release/check-ended-from-outside.sh")

# The tools of every check first: apt takes one at a time.
(source "$here/scripts/common.sh" &&
  install_missing_packages run test newcomer release foreign-arch reproducible) || exit 2

names=() files=()
run_check() {
  local file=$1 command=$2 began=$EPOCHSECONDS status=0
  (cd "$here" && bash -c "$command") >"$logs/$file.log" 2>&1 </dev/null || status=$?
  echo "$status $((EPOCHSECONDS - began))" >"$logs/$file.result"
}
i=0
while [ $((i * 2)) -lt ${#checks[@]} ]; do
  # At most N at once.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  names+=("${checks[$((i * 2))]}")
  files+=("${checks[$((i * 2))]// /-}")
  echo "[$(date -u +%T)] starting ${checks[$((i * 2))]}"
  run_check "${files[$i]}" "${checks[$((i * 2 + 1))]}" &
  pids+=($!)
  i=$((i + 1))
  sleep 5
done
wait
echo "[$(date -u +%T)] starting ${last[0]}, alone"
names+=("${last[0]}")
files+=("${last[0]// /-}")
run_check "${files[$i]}" "${last[1]}" &
pids+=($!)
wait
pids=()

# first_error LOG: the first line of a check's output that says what went wrong, else its last:
# the checks' own verdicts first ("FAIL: ...", "--- NAME: FAILED"), then any line that names an
# error as a word (not a flag such as -Werror=format-security, which a passing check prints).
first_error() {
  local line
  line=$(grep -m 1 -E '^(\[[0-9:]+\] )?(FAIL: |--- .*: FAILED)' "$1" ||
    grep -m 1 -iE '\b(error|failed|cannot|not found|timed? ?out)\b' "$1" ||
    tail -n 1 "$1")
  # A table cell: one line, no bars, not endless.
  line=${line//|/\\|}
  echo "${line:0:200}"
}
failed=0
summary=$output/summary.md
{
  echo "# check-all on $commit, $(date -u '+%F %R UTC')"
  echo
  echo "| check | result | time | commit | first error |"
  echo "|---|---|---|---|---|"
} >"$summary"
for i in "${!names[@]}"; do
  echo "--- ${names[$i]}: its output (${logs#"$here"/}/${files[$i]}.log)"
  cat "$logs/${files[$i]}.log"
done
for i in "${!names[@]}"; do
  status=-1 seconds=0
  [ ! -f "$logs/${files[$i]}.result" ] || read -r status seconds <"$logs/${files[$i]}.result"
  time="$((seconds / 60)) min $((seconds % 60)) s"
  if [ "$status" -eq 0 ]; then
    echo "| ${names[$i]} | passed | $time | $commit | |" >>"$summary"
  else
    echo "| ${names[$i]} | FAILED (status $status) | $time | $commit |" \
      "$(first_error "$logs/${files[$i]}.log") |" >>"$summary"
    failed=$((failed + 1))
  fi
done
{
  echo
  echo "$(( ${#names[@]} - failed )) passed, $failed failed, in" \
    "$(( (EPOCHSECONDS - started) / 60 )) min, $jobs side by side on $(nproc) cores."
} >>"$summary"
echo "check-all: the summary, kept in ${summary#"$here"/}:"
cat "$summary"
[ "$failed" -eq 0 ]
