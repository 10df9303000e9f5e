#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Compares programs' start-up with a bare Qt Widgets window: time to the first mapped window, time
# to the first frame with content, and peak resident memory at that frame.
#
#   bench/startup.sh [--rounds N] BUILD_DIR PROGRAM [PROGRAM...]
#
# BUILD_DIR is the CMake build tree configured with BODY_BENCHMARKS=ON. Each round runs the baseline
# and every program once, in an order that rotates from round to round, so that drift of the
# machine and the place in the round hit all alike. Each figure is reported as the median of the
# baseline, the median of the program, and the median of the per-round ratios. Several programs
# (say the calculator before and after a change) are thus compared in one run.
#
#   bench/startup.sh --instructions [--rounds N] BUILD_DIR PROGRAM [PROGRAM...]
#
# counts instead the instructions each program executes up to its first frame, in all its threads,
# under valgrind's callgrind (3 rounds unless given): the timer ends the program at that frame and
# callgrind writes its counts as it ends. Unlike time, the count hardly moves with the machine's
# load. The last round's profiles are kept in BUILD_DIR/bench/callgrind/ for callgrind_annotate.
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
  first_frame=$1 rounds=$2 work=$3 mode=$4
  shift 4
  # Entry 0 is the baseline, entry k the k-th program.
  commands=("$@")

  # Messages for the user go to fd 3; the session's own stderr is a log full of Qt's chatter.
  measure() {
    local entry=$1 round=$2 exe=${commands[$1]} line wrapper=() timeout=$RUN_TIMEOUT_S
    if [[ "$mode" == instructions ]]; then
      # Callgrind runs a program some fifty times slower, and writes its counts when the timer
      # ends it with SIGTERM at the first frame.
      wrapper=(valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$entry")
      timeout=$((RUN_TIMEOUT_S * 10))
    fi
    if ! "$first_frame" --timeout "$timeout" -- "${wrapper[@]}" "$exe" </dev/null >"$work/run.out"; then
      echo "startup.sh: the run of $exe failed; last lines of its log:" >&3
      tail -n 20 "$work/session.log" >&3
      exit 1
    fi
    line=$(grep -E '^map_ms=[0-9.]+ frame_ms=[0-9.]+ vmhwm_kb=[0-9]+$' "$work/run.out" | tail -n 1) ||
      { echo "startup.sh: no figures from the run of $exe" >&3; exit 1; }
    line=${line//map_ms=/}
    line=${line//frame_ms=/}
    line=${line//vmhwm_kb=/}
    if [[ "$mode" == instructions ]]; then
      line="$line $(sed -n 's/^totals: *//p' "$work/callgrind.$entry")"
      [[ "$line" =~ [0-9]$ ]] || { echo "startup.sh: no counts from callgrind for $exe" >&3; exit 1; }
    fi
    [[ "$round" -gt 0 ]] && echo "$round $entry $line" >>"$work/results"
    return 0
  }
  # Round 0 is the warm-up, whose figures are dropped.
  round_of() {
    local round=$1 count=${#commands[@]} k
    for ((k = 0; k < count; k++)); do measure $(((round + k) % count)) "$round"; done
  }

  warmups=$WARMUP_RUNS
  [[ "$mode" == instructions ]] && warmups=1
  for ((w = 0; w < warmups; w++)); do round_of 0; done
  for ((r = 1; r <= rounds; r++)); do round_of "$r"; done
  exit 0
fi

usage="usage: startup.sh [--instructions] [--rounds N] BUILD_DIR PROGRAM [PROGRAM...]"
mode=time rounds=30
if [[ "${1:-}" == --instructions ]]; then
  mode=instructions rounds=3
  shift
fi
if [[ "${1:-}" == --rounds ]]; then
  [[ $# -ge 2 ]] || die "$usage"
  rounds=$2
  shift 2
fi
[[ $# -ge 2 ]] || die "$usage"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || die "--rounds takes a positive whole number, not '$rounds'"
build=$1
shift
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

programs=()
for program in "$@"; do
  if [[ -x "$program" && ! -d "$program" ]]; then
    programs+=("$(cd "$(dirname "$program")" && pwd)/$(basename "$program")")
  elif [[ -x "$build/$program" && ! -d "$build/$program" ]]; then
    programs+=("$build/$program")
  else
    die "no executable program '$program' (nor '$build/$program')"
  fi
done

tools=(Xvfb dbus-run-session setsid)
[[ "$mode" == instructions ]] && tools+=(valgrind)
for tool in "${tools[@]}"; do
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
  "$first_frame" "$rounds" "$work" "$mode" "$baseline" "${programs[@]}" 3>&2 2>>"$work/session.log" </dev/null &
session_pid=$!
wait "$session_pid" || die "measuring failed"
session_pid=''

if [[ "$mode" == instructions ]]; then
  mkdir -p "$build/bench/callgrind"
  cp "$work/callgrind.0" "$build/bench/callgrind/baseline.out"
  for ((k = 1; k <= ${#programs[@]}; k++)); do
    cp "$work/callgrind.$k" "$build/bench/callgrind/program-$k.out"
  done
fi

# The figures use '.' whatever the caller's locale, and sort -g would read them by it.
median() {
  LC_ALL=C sort -g | LC_ALL=C awk -v f="$1" '{ v[NR] = $1 }
    END { printf f, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# Columns of results: round, entry (0 the baseline), map ms, frame ms, VmHWM kB and, counting
# instructions, the instructions executed.
report() {
  local entry=$1 title=$2 col=$3 format=$4 base prog ratio
  base=$(awk -v c="$col" '$2 == 0 { print $c }' "$work/results" | median "$format")
  prog=$(awk -v c="$col" -v e="$entry" '$2 == e { print $c }' "$work/results" | median "$format")
  ratio=$(awk -v c="$col" -v e="$entry" '$2 == 0 { b[$1] = $c } $2 == e { p[$1] = $c }
    END { for (k in p) if (b[k] > 0) print p[k] / b[k] }' "$work/results" | median %.3f)
  printf '%-18s %12s %12s %10s\n' "$title" "$base" "$prog" "$ratio"
}

# The largest count less the smallest, against the median, over the rounds.
spread() {
  awk -v c=6 -v e="$1" '$2 == e { print $c }' "$work/results" | LC_ALL=C sort -g |
    LC_ALL=C awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.2f %%", (m > 0 ? 100 * (v[NR] - v[1]) / m : 0) }'
}

echo "baseline: $baseline"
if [[ "$mode" == instructions ]]; then
  echo "rounds: $rounds under callgrind (after 1 warm-up round), Xvfb $display 1280x1024x24"
  for ((k = 1; k <= ${#programs[@]}; k++)); do
    echo
    echo "program:  ${programs[k - 1]}"
    printf '%-18s %12s %12s %10s\n' "median" "baseline" "program" "ratio"
    report "$k" "instructions" 6 %.0f
    echo "spread over the rounds: baseline $(spread 0), program $(spread "$k")"
  done
  echo
  echo "profiles of the last round: $build/bench/callgrind/ (callgrind_annotate FILE)"
  exit 0
fi
echo "rounds: $rounds (after $WARMUP_RUNS warm-up rounds), Xvfb $display 1280x1024x24"
for ((k = 1; k <= ${#programs[@]}; k++)); do
  echo
  echo "program:  ${programs[k - 1]}"
  printf '%-18s %12s %12s %10s\n' "median" "baseline" "program" "ratio"
  report "$k" "first map (ms)" 3 %.2f
  report "$k" "first frame (ms)" 4 %.2f
  report "$k" "VmHWM (kB)" 5 %.0f
done
