#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every command of the project started as `bash /path/to/clone/...` from another folder, the clone's
# path holding a space: each must find its own files from where it lives, not from the folder it was
# started in (cmake and ctest read the presets from their current folder).
#
#   anywhere_test.sh CLONE          the quick path of each command that needs nothing built:
#                                   --help, a usage error, the mutants of one source
#   anywhere_test.sh --built CLONE  also those that need the test command's builds: the run
#                                   command's --version (it builds the program alone first when
#                                   that build is missing) and one second of each fuzz target
#
# For the quick paths, a clone whose path has no space is reached through a link whose path has
# one; the builds are not, as cmake would keep the link's path in them for good.
set -uo pipefail
built=
[ "${1:-}" != --built ] || { built=yes && shift; }
[ $# -eq 1 ] || { echo "usage: $0 [--built] CLONE" >&2; exit 2; }
clone=$(cd "$1" && pwd)
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/anywhere.XXXXXX")
trap 'rm -rf "$elsewhere"' EXIT
if [[ $clone != *" "* && -z $built ]]; then
  mkdir "$elsewhere/a folder"
  ln -s "$clone" "$elsewhere/a folder/the clone"
  clone="$elsewhere/a folder/the clone"
fi
mkdir "$elsewhere/started here"
cd "$elsewhere/started here" || exit 2
failures=0

# expect STATUS PATTERN COMMAND [ARGUMENT]...: the script COMMAND of the clone, started by its full
# path (a Python one with python3), ends with STATUS and its output (both streams) has a line that
# matches PATTERN.
expect() {
  local status=$1 pattern=$2 script=$3 output got=0 interpreter=bash
  shift 3
  [[ $script != *.py ]] || interpreter=python3
  output=$("$interpreter" "$clone/$script" "$@" </dev/null 2>&1) || got=$?
  if [ "$got" -eq "$status" ] && grep -qE -- "$pattern" <<<"$output"; then
    echo "pass: $script $* (status $got)"
  else
    echo "FAIL: $interpreter \"$clone/$script\" $*, from $PWD: status $got, not $status, or no" \
      "line matching '$pattern' in its output:"
    sed 's/^/    /' <<<"$output" | head -n 30
    failures=$((failures + 1))
  fi
}

expect 0 '^Sets up a fresh Debian machine for development' scripts/test.sh --help
expect 0 '^Builds the fuzz targets' fuzz/run.sh --help
expect 0 '^Builds the benchmarks' bench/run.sh --help
expect 1 '^usage: run.sh \[--rounds N\]' bench/run.sh --rounds
expect 0 '^The README.s two commands as a newcomer meets them' \
  scripts/release/check-newcomer.sh --help
expect 0 '^Proves the tree on one Debian release' scripts/release/check-release.sh --help
expect 0 '^Builds the Debian package twice with reprotest' \
  scripts/release/check-reproducible.sh --help
expect 0 '^Builds the Debian package as from a fresh clone' scripts/release/build-package.sh --help
expect 0 '^Ends CI from outside' scripts/release/check-ended-from-outside.sh --help
expect 2 '^usage: .*check-hardening.sh BINARY BUILD_TREE' scripts/release/check-hardening.sh
expect 2 '^usage: .*check-all.sh' scripts/release/check-all.sh --no-such-option
# The mutation tool itself: mutate.sh would first install what is missing of the lists run and
# test, and a testbed that runs this suite has only what the suite needs.
expect 0 '^[0-9]+ mutants$' scripts/mutation/mutate.py --list measures/number_text.cpp
expect 0 '^The mutation run in a fresh minimal root' scripts/mutation/mutate-in-root.sh --help
expect 2 '^usage: .*mutate-in-root.sh bookworm' scripts/mutation/mutate-in-root.sh sid

if [ -n "$built" ]; then
  version=$(sed -n 's/^project(bodymeasures VERSION \([0-9.]*\).*/\1/p' "$clone/CMakeLists.txt")
  expect 0 "^bodymeasures ${version//./\\.}\$" scripts/run.sh --version
  expect 0 '^round_trip_fuzz: [0-9]+ executions' fuzz/run.sh --seconds 1
fi

[ "$failures" -eq 0 ] || { echo "anywhere: $failures commands failed from another folder"; exit 1; }
echo "anywhere: every command ran from another folder, as bash \"$clone/...\""
