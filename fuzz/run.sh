#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzz targets with clang (the "fuzz" preset) and runs them from the seed corpus in
# fuzz/corpus with a fixed seed; any finding makes the script fail.
#   fuzz/run.sh --seconds 20   all targets side by side for 20 s each, from the seeds alone (the
#                              test command runs this)
#   fuzz/run.sh [--runs N]     all targets side by side for N executions each (10 million by
#                              default), going on from the inputs earlier long runs kept
#   fuzz/run.sh --coverage     the share of the code under test that the seeds and the kept
#                              inputs reach, measured by a build with clang's source coverage
# Logs, kept inputs and findings land in build-fuzz/runs/.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
help_option "$@"

mode=runs limit=10000000
case "${1:-}" in
  --seconds) mode=seconds limit=$2 ;;
  --runs) limit=$2 ;;
  --coverage) mode=coverage ;;
  "") ;;
  *) echo "usage: $0 [--seconds N | --runs N | --coverage]" >&2; exit 2 ;;
esac

install_missing_packages run test
mapfile -t targets < <(cd "$root/fuzz" && ls -- *_fuzz.cpp | sed 's/\.cpp$//')
runs="$root/build-fuzz/runs"

if [ "$mode" = coverage ]; then
  # The profile tools of the LLVM that clang++ belongs to, whichever release that is.
  llvm_bin=$(dirname "$(realpath "$(command -v clang++)")")
  build="$root/build-fuzz-coverage"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate -DBODY_FUZZ=ON -DBODY_TESTS=OFF >/dev/null
  cmake --build "$build" --target "${targets[@]}"
  for name in "${targets[@]}"; do
    mkdir -p "$runs/$name"
    # -runs=0 replays the inputs and stops.
    LLVM_PROFILE_FILE="$build/$name.profraw" "$build/fuzz/$name" -runs=0 "$runs/$name" \
      "$root/fuzz/corpus/${name%_fuzz}" >/dev/null 2>&1
    "$llvm_bin/llvm-profdata" merge -sparse "$build/$name.profraw" -o "$build/$name.profdata"
    echo "$name:"
    "$llvm_bin/llvm-cov" report "$build/fuzz/$name" -instr-profile="$build/$name.profdata" \
      "$root/measures/number_text.cpp" "$root/measures/body_measures.cpp" "$root/window/actions.cpp" |
      awk 'NF >= 10 && $1 != "Filename" && $1 != "TOTAL" {
        sub(".*/", "", $1); print "  " $1 ": lines " $8 - $9 "/" $8 ", functions " $5 - $6 "/" $5 }'
  done
  exit 0
fi

configure_and_build fuzz "${targets[@]}"
mkdir -p "$runs"
# run_target NAME: one libFuzzer run; new inputs go into the first corpus folder given.
run_target() {
  local name=$1 kept="$runs/$1" options=(-seed=1 -timeout=5 -print_final_stats=1)
  if [ "$mode" = seconds ]; then
    kept=$(mktemp -d)
    options+=(-max_total_time="$limit")
  else
    options+=(-runs="$limit")
  fi
  mkdir -p "$kept"
  rm -f "$runs/$name"-crash-* "$runs/$name"-leak-* "$runs/$name"-timeout-* "$runs/$name"-oom-*
  local status=0
  "$root/build-fuzz/fuzz/$name" "${options[@]}" -artifact_prefix="$runs/$name-" \
    "$kept" "$root/fuzz/corpus/${name%_fuzz}" >"$runs/$name.log" 2>&1 || status=$?
  [ "$mode" = runs ] || rm -rf "$kept"
  return "$status"
}

status=0
pids=()
for name in "${targets[@]}"; do run_target "$name" & pids+=($!); done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done

for name in "${targets[@]}"; do
  log="$runs/$name.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  findings=$(find "$runs" -maxdepth 1 -name "$name-*" | wc -l)
  echo "$name: ${executions:-?} executions, ${coverage:-no coverage}, $findings findings (log $log)"
  [ "$findings" -eq 0 ] || status=1
done
[ "$status" -eq 0 ] || { echo "fuzzing found a fault: see the logs above" >&2; exit 1; }
