#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Times what a contributor waits for, held to two cores, in a fresh clone of HEAD: the test command
# from the clone (its packages installed first, not timed); the quick loop after a one-line change
# in window/frm_main.cpp (cmake --build --preset default, then ctest --preset quick); and the test
# command again after a one-line change, committed. Prints each time and the test command's own
# line for each step; it judges nothing and fails only when a command fails.
#
#   bench/contributor_loop.sh [--cores LIST] [--load]
#
# LIST is the two cores to hold it to (the first two this command may use unless given); --load
# keeps every other core busy meanwhile with stress-ng, as other work on the machine would.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
help_option "$@"
cores=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  while IFS=- read -r first last; do seq "$first" "${last:-$first}"; done | head -n 2 | paste -sd ,)
load=
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2 && shift 2 ;;
    --load) load=yes && shift ;;
    *) echo "usage: contributor_loop.sh [--cores LIST] [--load]" >&2 && exit 2 ;;
  esac
done

install_missing_packages run test $([ -z "$load" ] || echo bench)
work=$(mktemp -d "${TMPDIR:-/tmp}/contributor-loop.XXXXXX")
stressor=
cleanup() {
  [ -z "$stressor" ] || kill "$stressor" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -n "$load" ]; then
  others=$(seq 0 $(($(nproc --all) - 1)) | grep -vxF -f <(tr ',' '\n' <<<"$cores") | paste -sd ,)
  if [ -n "$others" ]; then
    taskset -c "$others" stress-ng --cpu "$(tr ',' '\n' <<<"$others" | wc -l)" --quiet &
    stressor=$!
    echo "the other cores ($others) busy with stress-ng"
  fi
fi
git clone -q "$root" "$work/clone"
clone=$work/clone
echo "held to cores $cores, in a fresh clone of $(git -C "$root" rev-parse --short HEAD)"

# timed LABEL COMMAND...: runs COMMAND from / on the two cores and prints its wall time.
timed() {
  local label=$1 started=$EPOCHSECONDS status=0
  shift
  (cd / && taskset -c "$cores" "$@") >"$work/out" 2>&1 || status=$?
  grep '^test.sh: ' "$work/out" | sed 's/^/    /' || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/out"
    echo "$label: FAILED (status $status)" >&2
    exit 1
  fi
  printf '%-62s %4d s\n' "$label" $((EPOCHSECONDS - started))
}

# change: one line more in a window source, as a contributor's edit.
change() { echo "// $1" >>"$clone/window/frm_main.cpp"; }

timed "test command, fresh clone" bash "$clone/scripts/test.sh"
change "a contributor's edit"
timed "quick loop after a one-line change in window/frm_main.cpp" bash -c \
  'cd "$1" && cmake --build --preset default && ctest --preset quick' _ "$clone"
change "a contributor's second edit"
git -C "$clone" -c user.name=bench -c user.email=bench@localhost commit -qam "a one-line change"
timed "test command again after a one-line change, committed" bash "$clone/scripts/test.sh"
