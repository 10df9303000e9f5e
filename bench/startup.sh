#!/usr/bin/env bash
# Compares a program's start-up with a bare Qt Widgets window: time to the first mapped window,
# time to the first frame with content, and peak resident memory at that frame.
#
#   bench/startup.sh BUILD_DIR PROGRAM [PAIRS]
#
# BUILD_DIR is the CMake build tree configured with BODY_BENCHMARKS=ON. Runs alternate baseline and
# program so that drift of the machine hits both alike; each figure is reported as the median of
# the baseline, the median of the program, and the median of the per-pair ratios.
set -euo pipefail

readonly WARMUP_RUNS=3
readonly RUN_TIMEOUT_S=30

die() {
  echo "startup.sh: $*" >&2
  exit 1
}

# A desktop session has a bus; without one Qt would fork dbus-launch at every start. The runs
# therefore happen in this second half of the script, started under dbus-run-session.
if [[ "${_STARTUP_BENCH_SESSION:-}" == 1 ]]; then
  first_frame=$1 baseline=$2 program=$3 pairs=$4 work=$5

  # Messages for the user go to fd 3; the session's own stderr is a log full of Qt's chatter.
  measure() {
    local kind=$1 exe=$2 label=$3 line
    if ! "$first_frame" --timeout "$RUN_TIMEOUT_S" -- "$exe" </dev/null >"$work/run.out"; then
      echo "startup.sh: the $kind run failed; last lines of its log:" >&3
      tail -n 20 "$work/session.log" >&3
      exit 1
    fi
    line=$(grep -E '^map_ms=[0-9.]+ frame_ms=[0-9.]+ vmhwm_kb=[0-9]+$' "$work/run.out" | tail -n 1) ||
      { echo "startup.sh: no figures from the $kind run" >&3; exit 1; }
    line=${line//map_ms=/}
    line=${line//frame_ms=/}
    line=${line//vmhwm_kb=/}
    [[ -n "$label" ]] && echo "$label $kind $line" >>"$work/results"
    return 0
  }

  for ((i = 0; i < WARMUP_RUNS; i++)); do
    measure baseline "$baseline" ""
    measure program "$program" ""
  done
  for ((i = 1; i <= pairs; i++)); do
    measure baseline "$baseline" "$i"
    measure program "$program" "$i"
  done
  exit 0
fi

[[ $# -ge 2 && $# -le 3 ]] || die "usage: startup.sh BUILD_DIR PROGRAM [PAIRS]"
build=$1 program=$2 pairs=${3:-30}
[[ "$pairs" =~ ^[1-9][0-9]*$ ]] || die "PAIRS must be a positive whole number, not '$pairs'"
[[ -d "$build" ]] || die "no build directory '$build'"
build=$(cd "$build" && pwd)

find_built() {
  local name=$1 dir
  for dir in "$build/bench" "$build"; do
    if [[ -x "$dir/$name" ]]; then
      echo "$dir/$name"
      return 0
    fi
  done
  die "no $name in $build/bench; configure with -DBODY_BENCHMARKS=ON and build it"
}
first_frame=$(find_built first_frame)
baseline=$(find_built startup_baseline)

if [[ -x "$program" && ! -d "$program" ]]; then
  program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
elif [[ -x "$build/$program" && ! -d "$build/$program" ]]; then
  program=$build/$program
else
  die "no executable program '$program' (nor '$build/$program')"
fi

for tool in Xvfb dbus-run-session setsid; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian packages xvfb, dbus, util-linux)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench.XXXXXX")
xvfb_pid='' session_pid=''
cleanup() {
  if [[ -n "$session_pid" ]]; then kill -- "-$session_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# -displayfd lets the server pick a free display itself and tells it only once it accepts
# clients. A black root keeps what shows through a window without background a single colour.
# Its own process group spares it an interrupt meant for the script, which then ends it last.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -br \
  3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 200; i++)); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; die "Xvfb did not start"; }
  sleep 0.05
done
[[ -s "$work/display" ]] || die "Xvfb did not answer within 10 s"
display=:$(tr -dc '0-9' <"$work/display")

# Both commands see exactly this environment; nothing from the caller's desktop may leak in.
export DISPLAY=$display QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XAUTHORITY
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
if [[ -z "${LANG:-}${LC_ALL:-}" ]]; then export LANG=C.UTF-8; fi

# In the background and in a process group of its own, so that an interrupt is acted on at once
# and ends every process of the session.
_STARTUP_BENCH_SESSION=1 setsid dbus-run-session -- bash "${BASH_SOURCE[0]}" \
  "$first_frame" "$baseline" "$program" "$pairs" "$work" 3>&2 2>>"$work/session.log" </dev/null &
session_pid=$!
wait "$session_pid" || die "measuring failed"
session_pid=''

# The figures use '.' whatever the caller's locale, and sort -g would read them by it.
median() {
  LC_ALL=C sort -g | LC_ALL=C awk -v f="$1" '{ v[NR] = $1 }
    END { printf f, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Columns of results: pair, kind, map ms, frame ms, VmHWM kB.
report() {
  local title=$1 col=$2 format=$3 base prog ratio
  base=$(awk -v c="$col" '$2 == "baseline" { print $c }' "$work/results" | median "$format")
  prog=$(awk -v c="$col" '$2 == "program" { print $c }' "$work/results" | median "$format")
  ratio=$(awk -v c="$col" '$2 == "baseline" { b[$1] = $c } $2 == "program" { p[$1] = $c }
    END { for (k in p) if (b[k] > 0) print p[k] / b[k] }' "$work/results" | median %.3f)
  printf '%-18s %12s %12s %10s\n' "$title" "$base" "$prog" "$ratio"
}

echo "program:  $program"
echo "baseline: $baseline"
echo "pairs: $pairs (after $WARMUP_RUNS warm-up runs of each), Xvfb $display 1280x1024x24"
printf '%-18s %12s %12s %10s\n' "median" "baseline" "program" "ratio"
report "first map (ms)" 3 %.2f
report "first frame (ms)" 4 %.2f
report "VmHWM (kB)" 5 %.0f
