#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian machine for development (scripts/packages/run.txt and test.txt), builds
# everything and runs the whole test suite, the test in a real X window (under Xvfb) included: the
# default build's every test; the same suite built with the address and undefined-behaviour
# sanitizers, all but the screen reader's tests, whose subject is what Orca says; a short run of
# every fuzz target from its seeds; and the Debian package, built as from a fresh clone and checked
# with lintian (it stays in build-package/; scripts/release/check-release.sh proves it on each
# Debian release, installed).
#
# After the packages, the four run side by side, each in the order of its steps: the builds behind
# the tests (nice), so that the tests, which wait on windows and on Orca, are never starved, and
# the sanitizers' build, whose suite comes last, before the fuzzing and the package. Each step
# prints one line with its time, and a test step its suite's closing lines; a step that fails
# prints its failing tests' output (or the end of its own) and the others go on. Every step's
# output stays in build-steps/; the status is 0 only when every step passed.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
help_option "$@"
source "$root/scripts/processes.sh"
began=$EPOCHSECONDS
logs=$root/build-steps
rm -rf "$logs"
mkdir -p "$logs"
lanes=()
trap 'trap - INT TERM; end_processes "${lanes[@]}"; exit 143' INT TERM

# step NAME COMMAND [ARGUMENT]...: runs COMMAND, its output in build-steps/NAME.log, and says how it
# went. One step's lines are printed together, never among another's.
step() {
  local name=$1 started=$EPOCHSECONDS status=0 log
  shift
  log=$logs/${name// /-}.log
  "$@" >"$log" 2>&1 </dev/null || status=$?
  {
    flock 9
    if [ "$status" -eq 0 ]; then
      printf 'test.sh: %-16s passed in %4d s (%d s in)\n' "$name" $((EPOCHSECONDS - started)) \
        $((EPOCHSECONDS - began))
      sed -n '/^[0-9]*% tests passed/,$ { /^$/d; p }' "$log"
    elif grep -q '^[0-9]*% tests passed' "$log"; then
      # A suite: each failing test's output, then the closing lines.
      awk '/\*\*\*|^The following tests/ { show = 1 }
        /^ *(Start +[0-9]+:|[0-9]+\/[0-9]+ Test +#)/ && !/\*\*\*/ { show = 0 }
        /^[0-9]*% tests passed/ { show = 1 } show' "$log"
      printf 'test.sh: %-16s FAILED (status %d) in %d s; its output is in %s\n' "$name" \
        "$status" $((EPOCHSECONDS - started)) "$log"
    else
      tail -n 80 "$log"
      printf 'test.sh: %-16s FAILED (status %d) in %d s; the end of its output is above, all of it in %s\n' \
        "$name" "$status" $((EPOCHSECONDS - started)) "$log"
    fi
  } 9>>"$logs/.lock"
  return "$status"
}

# The builds that run beside another take a job a core, not Ninja's two more, and those that no
# step waits for one job: four builds at once would otherwise hold four times the compilers'
# memory for no more speed.
cores=$(nproc)
# niced FUNCTION [ARGUMENT]...: a function of common.sh, behind the tests for the cores.
niced() {
  CMAKE_BUILD_PARALLEL_LEVEL=$cores nice -n 10 \
    bash -c 'source "$1" && shift && "$@"' _ "$root/scripts/common.sh" "$@"
}

# lane COMMAND...: runs in the background; the lanes' statuses are waited for at the end.
lane() {
  "$@" &
  lanes+=($!)
}

step packages install_missing_packages run test
lane eval 'step "default build" configure_and_build default && step "default suite" run_tests default'
lane eval 'step "sanitize build" niced configure_and_build sanitize &&
  step "sanitize suite" run_tests sanitize'
# The fuzzing and the package, which no other step waits for, behind the sanitizers' build too.
lane step fuzz env CMAKE_BUILD_PARALLEL_LEVEL=1 nice -n 19 \
  bash "$root/fuzz/run.sh" --seconds 20
# The package's own build-time tests are the default suite's core, window and package tests, run
# above on the same machine; Debian's engines run them in the package build on every release.
lane step package env DEB_BUILD_OPTIONS="nocheck parallel=1" nice -n 19 \
  bash "$root/scripts/release/build-package.sh"

failed=0
for pid in "${lanes[@]}"; do wait "$pid" || failed=1; done
lanes=()
if [ "$failed" -eq 0 ]; then
  echo "test.sh: every step passed in $((EPOCHSECONDS - began)) s"
else
  echo "test.sh: a step failed, after $((EPOCHSECONDS - began)) s" >&2
  exit 1
fi
