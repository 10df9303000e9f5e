#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the benchmarks and runs them all: the core beside its floors, a click through the real
# widgets, a long session through them, and the program's start-up beside a bare Qt window, timed
# and counted in instructions. Prints the figures and the goals they are read against; it judges
# nothing and fails only when a benchmark cannot run.
#
#   bench/run.sh [--rounds N] [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench at the top of the clone; N is the number of start-up rounds
# (30 unless given).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
help_option "$@"

rounds=30
if [[ "${1:-}" == --rounds ]]; then
  [[ $# -ge 2 ]] || { echo "usage: run.sh [--rounds N] [BUILD_DIR]" >&2; exit 1; }
  rounds=$2
  shift 2
fi
build=${1:-$root/build-bench}

install_missing_packages run test bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBODY_BENCHMARKS=ON \
  -DBODY_TESTS=OFF >/dev/null
cmake --build "$build"

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-run.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== core, beside std::to_chars and std::from_chars"
"$build/bench/core_bench" | tee "$work/core"
echo
echo "== click on Display weight category to the last result box (offscreen)"
"$build/bench/click_bench" | tee "$work/click"
echo
echo "== a long session through the real widgets (offscreen)"
"$build/bench/soak" | tee "$work/soak"
echo
echo "== start-up beside a bare Qt window"
bash "$root/bench/startup.sh" --rounds "$rounds" "$build" window/bodymeasures | tee "$work/startup"
echo
echo "== instructions to the first frame, all threads, beside a bare Qt window (callgrind)"
bash "$root/bench/startup.sh" --instructions "$build" window/bodymeasures | tee "$work/work"
echo
python3 "$root/bench/instructions_by_library.py" "$build/bench/callgrind/baseline.out" \
  "$build/bench/callgrind/program-1.out"

# Column N of the row for NAME in the table that ends a benchmark's output.
figure() {
  awk -v name="$2" -v col="$3" '/^median of repetitions/ { table = 1 }
    table && $1 == name { v = $col } END { print v }' "$work/$1"
}
startup_ratio() {
  awk -v title="$1" 'index($0, title) == 1 { v = $NF } END { print v }' "$work/${2:-startup}"
}

echo
echo "== the figures against their goals (medians of ratios in this run)"
printf '%-34s %12s   %s\n' "first frame / bare Qt window" "$(startup_ratio 'first frame (ms)')" \
  "goal: at most 1.05"
printf '%-34s %12s   %s\n' "peak memory / bare Qt window" "$(startup_ratio 'VmHWM (kB)')" \
  "goal: at most 1.10"
printf '%-34s %12s   %s\n' "instructions / bare Qt window" "$(startup_ratio instructions work)" \
  "$(awk '$1 == "instructions" { printf "%.1f M against %.1f M", $3 / 1e6, $2 / 1e6 }' "$work/work")"
printf '%-34s %12s   %s\n' "session memory after first tenth" \
  "$(sed -n 's/.*VmRSS \([-+0-9]* kB\).*/\1/p' "$work/soak")" \
  "$(sed -n 's/.*open files \([-+0-9]*\): \(.*\)/files \1: \2/p' "$work/soak")"
printf '%-34s %12s   %s\n' "click to result" "$(figure click ClickToResult 2) $(figure click ClickToResult 3)" \
  "goal: under 0.2 ms"
printf '%-34s %12s   %s\n' "DoubleText / std::to_chars" "$(figure core DoubleText 6)" \
  "goal: at most 3"
printf '%-34s %12s   %s\n' "WholeNumber / std::from_chars" "$(figure core WholeNumber 6)" \
  "goal: at most 3"
printf '%-34s %12s\n' "LeadingNumber / std::from_chars" "$(figure core LeadingNumber 6)"
printf '%-34s %12s\n' "DisplayWeightCategory / floor" "$(figure core DisplayWeightCategory 6)"
