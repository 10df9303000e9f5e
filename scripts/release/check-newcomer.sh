#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The README's two commands as a newcomer meets them: in a fresh minimal root of a Debian release
# that holds nothing but git and sudo, the run command first, as a user with sudo at a desktop, then
# the test command as CI runs it (scripts/release/newcomer-steps.sh says what each must do).
#
#   scripts/release/check-newcomer.sh [--run-only] RELEASE     (bookworm, trixie or forky)
#
# mmdebstrap makes the root from the mirror in user namespaces (unshare) and runs the steps in it
# as the last of its hooks, with the machine's network; the root, its processes and its mounts go
# when mmdebstrap ends, whichever way it ends. Of its own the check keeps only what mmdebstrap does
# not give: an X server on this machine for the run command's window, which is looked at from
# outside as a desktop would see it (mapped, named, its size, drawn in Liberation Sans and its
# narrow face, a picture kept) and closed as its close box does. --run-only stops after the run
# command.
#
# It installs what it uses when that is missing (scripts/packages/newcomer.txt). The logs and the
# window's picture go to build-newcomer/RELEASE/ in the tree.
# Exit status: 0 when every step passed, 1 when one failed, 2 when the check could not run.
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
help_option "$@"
source "$root/scripts/release/roots.sh"
source "$root/scripts/why.sh"

readonly window_title="Body Mass Index Calculator"
readonly window_size=422x569

say() { echo "[$(date -u +%T)] $*"; }
since() { awk -v from="${1/,/.}" -v to="${EPOCHREALTIME/,/.}" 'BEGIN { printf "%.1f s", to - from }'; }
usage() {
  echo "usage: $0 [--run-only] bookworm|trixie|forky" >&2
  exit 2
}
cannot_run() {
  say "check-newcomer: cannot run the check: $*"
  exit 2
}

only=
release=
while [ $# -gt 0 ]; do
  case $1 in
    --run-only) only=run ;;
    -*) usage ;;
    *)
      [ -z "$release" ] || usage
      release=$1
      ;;
  esac
  shift
done
release_known "$release" || usage

output=$root/build-newcomer/$release
rm -rf "$output"
mkdir -p "$output"
exec > >(tee "$output/newcomer.log") 2>&1
started_check=$EPOCHSECONDS

scratch=
engine=
xserver=
cleanup() {
  local status=$?
  set +e
  trap - EXIT INT TERM
  # mmdebstrap ends what runs in the root and removes the root itself.
  [ -z "$engine" ] || { kill -TERM "$engine" 2>/dev/null && wait "$engine"; }
  [ -z "$xserver" ] || { kill "$xserver" 2>/dev/null && wait "$xserver"; }
  [ -z "$scratch" ] || rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'say "check-newcomer: interrupted"; exit 2' INT TERM

say "check-newcomer: Debian $release${only:+, the run command only}"
install_missing_packages newcomer >"$output/host-packages.log" 2>&1 ||
  cannot_run "this machine's packages could not be installed (see $output/host-packages.log)"
grep '^Installing' "$output/host-packages.log" || true
ensure_subordinate_ids || exit 2
commit=$(git -C "$root" rev-parse --short HEAD)
say "the clone: commit $commit ($(git -C "$root" log -1 --format=%s | cut -c 1-60)...);" \
  "what is not committed is not in it"
scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/bodymeasures-newcomer.XXXXXX")
exchange=$scratch/exchange
mkdir -m 1777 "$exchange"
git -C "$root" bundle create "$scratch/bodymeasures.bundle" HEAD >/dev/null 2>&1 ||
  cannot_run "git could not bundle the tree's HEAD"
chmod 0644 "$scratch/bodymeasures.bundle"

failures=0
pass() { say "pass: $*"; }
fail() {
  say "FAIL: $*"
  failures=$((failures + 1))
}

# The desktop's X server. It picks a free display itself: the root shares this machine's network,
# and so the abstract sockets of every X server here.
: >"$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -br -screen 0 1024x768x24 3>"$scratch/display" \
  >"$output/xvfb.log" 2>&1 &
xserver=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || cannot_run "Xvfb did not start (see $output/xvfb.log)"
display=:$(cat "$scratch/display")

# The root: mmdebstrap's minbase with git and sudo, "/" a mount point of its own as an installed
# machine's is (the screen-reader test gives Orca a process namespace, which needs one), and the
# steps as its last hook. Its output is thrown away.
mapfile -t sources < <(release_sources "$release")
[ ${#sources[@]} -gt 0 ] || cannot_run "no apt sources for the root"
mapfile -t apt_options < <(release_apt_options "$release")
suites=$(printf '%s\n' "${sources[@]}" | awk '{ print $3 }' | paste -sd ' ')
say "== a fresh root of $release from the suites $suites (mmdebstrap --variant=minbase" \
  "--include=git,sudo), then the steps"
NEWCOMER_DISPLAY=$display NEWCOMER_BUNDLE=$scratch/bodymeasures.bundle NEWCOMER_EXCHANGE=$exchange \
  NEWCOMER_STEPS=$root/scripts/release/newcomer-steps.sh NEWCOMER_ONLY=$only \
  mmdebstrap --quiet --variant=minbase --mode=unshare --include=git,sudo "${apt_options[@]}" \
  --customize-hook='cp "$NEWCOMER_BUNDLE" "$NEWCOMER_STEPS" "$1/tmp/"' \
  --customize-hook='mkdir "$1/exchange" && mount --bind "$NEWCOMER_EXCHANGE" "$1/exchange"' \
  --customize-hook='mount --rbind "$1" "$1" && chroot "$1" /usr/bin/env -i \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin NEWCOMER_DISPLAY="$NEWCOMER_DISPLAY" \
    bash /tmp/newcomer-steps.sh /tmp/bodymeasures.bundle /exchange $NEWCOMER_ONLY' \
  "$release" /dev/null "${sources[@]}" </dev/null >"$output/steps.log" 2>&1 &
engine=$!

# program: the host's pid of the program that the run command started on this display. Only a
# process below mmdebstrap counts: another run's calculator on this machine is none of the root's.
program() {
  local pid
  for pid in $(ps -e -o pid=,ppid=,comm= | awk -v top="$engine" '
    { parent[$1] = $2; name[$1] = $3 }
    END { for (p in name) if (name[p] == "bodymeasures") {
      for (q = p; q in parent && q != top; q = parent[q]) {}
      if (q == top) print p } }'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "DISPLAY=$display" &&
      echo "$pid" && return
  done
  return 1
}
# thread TASK: one thread of a process, where it waits and how much of the cores it has had.
thread() {
  local stat fields
  stat=$(cat "$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo "$(cat "$1/comm" 2>/dev/null): state ${fields[0]}, waiting in" \
    "$(cat "$1/wchan" 2>/dev/null || echo '?'), system call $(cut -d' ' -f1 \
    "$1/syscall" 2>/dev/null || echo '?'), $((fields[11] + fields[12])) ticks of the cores"
}
# process_state PID: how the process stands, thread by thread, on one line.
process_state() {
  local task line lines=()
  for task in "/proc/$1"/task/*; do
    line=$(thread "$task") && lines+=("$line")
  done
  [ ${#lines[@]} -gt 0 ] && echo "the program's threads: $(printf '%s; ' "${lines[@]}" |
    sed 's/; $//')" || echo "the program gone"
}
# threads PID: each thread of the process.
threads() {
  local task
  for task in "/proc/$1"/task/*; do
    say "   thread $(thread "$task")"
  done
}
window_pid() { awk '$1 == "NSpid:" { print $NF }' "/proc/$1/status"; }
checker() {
  /usr/bin/python3 "$root/tests/drivers/check_window.py" --display "$display" --pid "$pid" \
    --window-pid "$window" "$@"
}

# Looked at while the run command runs: its window, once the program has started.
while kill -0 "$engine" 2>/dev/null && [ ! -e "$exchange/run-ended" ] && ! pid=$(program); do
  sleep 0.5
done
if pid=$(program); then
  run_started=$(cat "$exchange/run-started")
  say "   the program started $((EPOCHSECONDS - run_started)) s after bash scripts/run.sh"
  window=$(window_pid "$pid")
  if checker wait --size "$window_size" --title "$window_title" --timeout 60 \
    >"$output/window.log" 2>&1; then
    sed 's/^/   /' "$output/window.log"
    pass "$release run: the window \"$window_title\" mapped and drew" \
      "$((EPOCHSECONDS - run_started)) s after bash scripts/run.sh started"
    faces=$(awk '$6 ~ /\.(ttf|otf|pfb|pcf(\.gz)?)$/ { n = split($6, p, "/"); print p[n] }' \
      "/proc/$pid/maps" | sort -u)
    if grep -qx LiberationSans-Regular.ttf <<<"$faces" &&
      grep -qx LiberationSansNarrow-Regular.ttf <<<"$faces"; then
      pass "$release run: text drawn in $(tr '\n' ' ' <<<"$faces")"
    else
      fail "$release run: not drawn in Liberation Sans and its narrow face:" \
        "$(tr '\n' ' ' <<<"$faces")"
    fi
    if picture=$(checker screenshot --output "$output/window.png" 2>&1); then
      say "   $picture"
    else
      fail "$release run: no picture of the window: $picture"
    fi
  else
    sed 's/^/   /' "$output/window.log"
    fail "$release run: the window \"$window_title\" did not map and draw"
  fi
  # As its close box does, once; the run command must then end with status 0 (the steps check it)
  # within a minute. The checker has the X server read the request before it lets go of its
  # connection, so a request left unanswered is a fault of the program's, never one to ask
  # again for. When it fails, what the request found and how the program stood then are said,
  # whether its window is still mapped (the request unanswered) or not (the window closed and the
  # process stayed), and each thread; the program is then ended, so that the steps go on.
  asked=$(checker close 2>&1) || true
  asked_at=$EPOCHREALTIME
  asked="${asked//$'\n'/ }; $(process_state "$pid")"
  for _ in $(seq 600); do
    [ -e "$exchange/run-ended" ] && break
    sleep 0.1
  done
  if [ ! -e "$exchange/run-ended" ]; then
    fail "$release run: the program did not end within $(since "$asked_at") of the request to" \
      "close its window"
    say "   the request: $asked"
    mapped=$(checker windows 2>&1) || true
    say "   now: ${mapped//$'\n'/ }"
    threads "$pid"
    kill -TERM "$pid" 2>/dev/null
  fi
else
  fail "$release run: the program never started"
fi

status=0
wait "$engine" || status=$?
engine=
# The steps' own lines, and what mmdebstrap said after them.
sed -n '/^\[[0-9:]*\] /,$p' "$output/steps.log"
for log in run.log run-installed.txt test.log; do
  [ ! -e "$exchange/$log" ] || cp "$exchange/$log" "$output/"
done
if [ "$status" -ne 0 ]; then
  grep -q '^\[[0-9:]*\] FAIL: ' "$output/steps.log" || why_failed "$output/steps.log"
  fail "$release: the steps in the root failed (mmdebstrap status $status;" \
    "logs in build-newcomer/$release/)"
fi

took=$((EPOCHSECONDS - started_check))
if [ "$failures" -gt 0 ]; then
  say "check-newcomer: $release FAILED: $failures failed, in $took s"
  exit 1
fi
say "check-newcomer: $release PASSED in $took s ($((took / 60)) min $((took % 60)) s)"
