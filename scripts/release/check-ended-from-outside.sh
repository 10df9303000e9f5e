#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Ends CI from outside, as a time limit does, and looks for what it left behind. For each delay
# given (by default 90, 180, 400 and 650 s, on two cores: the roots being made; reprotest's varied
# build, its disorderfs mounted; Debian's engines at work beside the builds in the roots; the
# test commands in the roots, the other checks done), .ci/run starts in a fresh clone of HEAD as
# CI starts it (CI=true, no display, no input), in a session and a process control group of its
# own; after the delay its process group gets SIGTERM, and within two minutes nothing of it may be
# left (sbuild, ended while apt installs in its chroot, lets apt finish before it removes the
# chroot):
#
#   - no process: the control group holds every process the run started, in whatever namespace,
#     and must be empty;
#   - no mount on this machine that was not there before it started, in the temporary folders or
#     of a root of mmdebstrap, sbuild or autopkgtest;
#   - no namespace that was not there before (the namespaces of the processes left, and the
#     mounts of namespaces).
#
#   scripts/release/check-ended-from-outside.sh [SECONDS...]
#
# The run is held to two cores (the first two this command may use), as a CI machine may have, so
# that each delay falls in the step it names however many cores this machine has; a run that ended
# by itself before its delay proves nothing, and fails the check, as does one that had to kill what
# did not end on SIGTERM (it says so).
#
# It says how long after SIGTERM the last of it was gone. What a run that failed left behind is
# then taken away (its mounts unmounted, its processes ended), so that the machine is clean for
# what comes next; the check says whether that worked. Run it as root, as CI runs, and alone: a
# mount that another run makes meanwhile would count against this one. It takes the delays' sum
# and up to three minutes more for each.
set -uo pipefail
export LC_ALL=C
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [[ ${1:-} == --help || ${1:-} == -h ]]; then
  awk '/^#!|^# SPDX-/ { next } !/^#/ { if (seen) exit; next }
    { seen = 1; sub(/^# ?/, ""); print }' "${BASH_SOURCE[0]}"
  exit 0
fi
delays=("$@")
[ ${#delays[@]} -gt 0 ] || delays=(90 180 400 650)
failures=0

# The first two cores of those this command may use ("0-3,8" gives "0,1").
two_cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done | head -n 2 | paste -sd ,)

groups=/sys/fs/cgroup/pids
[ -w "$groups" ] || {
  echo "check-ended-from-outside: needs root and the pids control group" >&2
  exit 2
}

# mounts: this machine's mounts, without the ids that change from one mount to the next, sorted
# as comm wants them (the fields cut before the lines are sorted).
mounts() { cut -d ' ' -f 5- /proc/self/mountinfo | sort; }
# new_mounts BEFORE: the mounts since BEFORE that are of the run's kind, in the temporary folders
# or of a root.
new_mounts() {
  comm -13 <(echo "$1") <(mounts) |
    grep -E '^(/tmp/|/var/tmp/bodymeasures|[^ ]*(mmdebstrap|sbuild|autopkgtest))' || true
}
# unmount MOUNTS: each mount (a line of new_mounts), the deepest first; lazily when it is busy or
# its FUSE daemon is gone.
unmount() {
  local line target
  while read -r line; do
    printf -v target '%b' "${line%% *}"
    fusermount -u -q "$target" 2>/dev/null || umount -l "$target" 2>/dev/null
  done < <(sort -r <<<"$1" | grep .)
}
# take_away BEFORE: what the run left is taken away: its mounts before its processes (a FUSE
# daemon ended first leaves its mount dead), then its processes, TERM and a while later KILL, then
# what their end left mounted.
take_away() {
  local signal
  unmount "$(new_mounts "$1")"
  for signal in TERM KILL; do
    # shellcheck disable=SC2046 # the pids are words
    kill -"$signal" $(cat "$group/cgroup.procs") 2>/dev/null
    for _ in $(seq 20); do
      [ -n "$(cat "$group/cgroup.procs")" ] || break 2
      sleep 0.5
    done
  done
  unmount "$(new_mounts "$1")"
}

for delay in "${delays[@]}"; do
  clone=$(mktemp -d)
  git clone -q "$root" "$clone"
  group=$(mktemp -d "$groups/bodymeasures-ci.XXXXXX")
  mounts_before=$(mounts)
  namespaces_before=$(lsns -n -r -o NS | sort -u)
  (echo "$BASHPID" >"$group/cgroup.procs" && cd "$clone" &&
    exec env -u DISPLAY CI=true setsid taskset -c "$two_cores" bash .ci/run) </dev/null \
    >"$clone.log" 2>&1 &
  runner=$!
  sleep 1
  session=$(ps -o sid= -p "$runner" | tr -d ' ')
  sleep "$delay"
  running=$(wc -l <"$group/cgroup.procs")
  echo "after $delay s: $running processes of the run; SIGTERM to its process group"
  kill -TERM -- "-$session" 2>/dev/null
  ended=$EPOCHSECONDS
  while left=$(cat "$group/cgroup.procs") && [ -n "$left" ] &&
    [ $((EPOCHSECONDS - ended)) -lt 120 ]; do
    sleep 2
  done
  gone=$((EPOCHSECONDS - ended))
  mounts=$(new_mounts "$mounts_before")
  namespaces=
  for pid in $left; do
    namespaces+=$(lsns -n -r -o NS -p "$pid" 2>/dev/null)$'\n'
  done
  namespaces+=$(grep ' nsfs ' <<<"$mounts")
  namespaces=$(comm -13 <(echo "$namespaces_before") <(sort -u <<<"$namespaces" | grep .))
  if [ -z "$left" ] && [ -z "$mounts" ] && [ -z "$namespaces" ]; then
    echo "pass: ended after $delay s, it left no process, mount or namespace; its last process" \
      "was gone $gone s after SIGTERM"
  else
    failures=$((failures + 1))
    echo "FAIL: ended after $delay s, it left behind, $gone s later:"
    for pid in $left; do ps -o pid=,args= -p "$pid" | cut -c 1-150 | sed 's/^/  process /'; done
    [ -z "$mounts" ] || sed 's/^/  mount /' <<<"$mounts"
    [ -z "$namespaces" ] || sed 's/^/  namespace /' <<<"$namespaces"
    echo "  (the run's output: $clone.log)"
    take_away "$mounts_before"
    left=$(cat "$group/cgroup.procs") mounts=$(new_mounts "$mounts_before")
    if [ -z "$left" ] && [ -z "$mounts" ]; then
      echo "  all of it taken away: unmounted, and its processes ended"
    else
      echo "  and could not take away:"
      for pid in $left; do ps -o pid=,args= -p "$pid" | cut -c 1-150 | sed 's/^/  process /'; done
      [ -z "$mounts" ] || sed 's/^/  mount /' <<<"$mounts"
    fi
  fi
  wait "$runner" 2>/dev/null
  if ! grep -q 'ended from outside' "$clone.log"; then
    failures=$((failures + 1))
    echo "FAIL: the run ended by itself before $delay s, so nothing was ended (its output: $clone.log)"
  fi
  # The run kills what SIGTERM did not end, and says so: that is a fault of it, not a clean end.
  if grep -q 'did not end within 60 s of SIGTERM' "$clone.log"; then
    failures=$((failures + 1))
    echo "FAIL: after $delay s, some of the run did not end on SIGTERM (its output: $clone.log):"
    grep -A 10 'did not end within 60 s of SIGTERM' "$clone.log" | grep '^  ' | sed 's/^/  /'
  fi
  rmdir "$group" 2>/dev/null
  rm -rf "$clone"
done
[ "$failures" -eq 0 ]
