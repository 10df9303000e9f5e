#!/bin/sh
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs hardening-check on BINARY for the features that this system's dpkg turns on under the
# package's DEB_BUILD_MAINT_OPTIONS (debian/rules asks for all of them), and for none it does not
# know: Debian 12's dpkg has no stack-clash or control-flow protection, Debian 13's has both.
# BUILD_TREE, the CMake build directory (ninja), shows what the binary alone cannot:
#
# - every compile command there carries each hardening flag of dpkg-buildflags' CPPFLAGS and
#   CXXFLAGS, and every link command each of its LDFLAGS. hardening-check can see stack-clash
#   protection only in a function whose frame needs probing, and says "unknown" where there is
#   none.
# - control-flow protection: the linker marks a program IBT and SHSTK only when every object in it
#   is. Debian 13's glibc ships Scrt1.o, crti.o and crtn.o without the mark, so no program linked
#   there carries it, and hardening-check says "no". The program's own objects must all carry it.
#   On arm64 the same feature is branch protection (BTI and PAC), judged the same way; elsewhere
#   neither exists and neither is asked for.
#
#   scripts/release/check-hardening.sh BINARY BUILD_TREE
set -eu
[ $# -eq 2 ] || {
  echo "usage: $0 BINARY BUILD_TREE" >&2
  exit 2
}
failures=0
features=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --query-features hardening)
enabled() {
  echo "$features" | awk -v feature="$1" '$1 == "Feature:" { name = $2 }
    $1 == "Enabled:" && name == feature { found = $2 == "yes" } END { exit !found }'
}
# dpkg's one "branch" feature is control-flow protection on x86 (-fcf-protection: IBT and SHSTK)
# and branch protection on arm64 (-mbranch-protection=standard: BTI and PAC); hardening-check asks
# any binary for both, whatever its architecture. Each is asked for only where it exists.
case $(dpkg-architecture -q DEB_HOST_ARCH_CPU) in
  amd64 | i386) branch=cfprotection other=branchprotection ;;
  arm64) branch=branchprotection other=cfprotection ;;
  *) branch='' other="cfprotection branchprotection" ;;
esac
skip=
for feature in pie stackprotector fortify relro bindnow stackclash branch; do
  if enabled "$feature"; then
    [ "$feature" = branch ] || continue
    options=$(for name in $other; do echo "--no$name"; done)
  else
    case $feature in
      stackprotector) options=--nostackprotector ;;
      branch) options="--nocfprotection --nobranchprotection" ;;
      *) options=--no$feature ;;
    esac
  fi
  # An older hardening-check has no option for a feature it only reports, never requires.
  for option in $options; do
    if hardening-check --help 2>&1 | grep -q -- "$option"; then skip="$skip $option"; fi
  done
done
echo "dpkg $(dpkg-query -W -f '${Version}' dpkg) turns on:$(for feature in pie stackprotector \
  fortify relro bindnow stackclash branch; do enabled "$feature" && printf ' %s' "$feature"; done)"
flags() {
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" | tr ' ' '\n' |
    grep -E '^-(f(stack|cf|PIE|pie)|mbranch-protection|D_FORTIFY|Wl,-z|Wformat|Werror=format)' || true
}
commands=$(ninja -C "$2" -t commands)
# The compiler by any of its names: c++, g++-16, x86_64-linux-gnu-g++-16, clang++ ...
compiler='(^|[ /])([a-z0-9_]+-)*(c\+\+|g\+\+|gcc|cc|clang\+\+|clang)(-[0-9.]+)? '
# A command that only preprocesses (-E) emits no code.
compiles=$(echo "$commands" | grep -E "$compiler.* -c " | grep -v -e ' -E ' || true)
links=$(echo "$commands" | grep -E "$compiler" | grep -v -e ' -c ' || true)
if [ -z "$compiles" ] || [ -z "$links" ]; then
  echo "no compile or no link command found in $2"
  failures=$((failures + 1))
fi
for flag in $(flags CPPFLAGS) $(flags CXXFLAGS); do
  missing=$(echo "$compiles" | grep -c -v -F -e " $flag " || true)
  [ "$missing" -eq 0 ] || {
    echo "$missing compile commands lack $flag, such as: $(echo "$compiles" |
      grep -v -F -e " $flag " | head -n 1 | cut -c 1-300)"
    failures=$((failures + 1))
  }
done
for flag in $(flags LDFLAGS); do
  missing=$(echo "$links" | grep -c -v -F -e " $flag " || true)
  [ "$missing" -eq 0 ] || { echo "$missing link commands lack $flag"; failures=$((failures + 1)); }
done
[ "$failures" -gt 0 ] ||
  echo "flags: the $(echo "$compiles" | grep -c .) compile and $(echo "$links" | grep -c .) link" \
    "commands all carry:" $(flags CPPFLAGS) $(flags CXXFLAGS) $(flags LDFLAGS)

# The options name what is left out; they are words, not one argument.
# shellcheck disable=SC2086
status=0
report=$(hardening-check $skip "$1") || status=$?
echo "$report"
missing=$(echo "$report" | grep -E ': no(,|$| )' | grep -v '(ignored)' || true)
case $branch in
  cfprotection) mark='x86 feature: IBT, SHSTK' line='Control flow integrity' ;;
  branchprotection) mark='AArch64 feature: BTI, PAC' line='Branch Protection' ;;
esac
if [ "$status" -ne 0 ] && [ -n "$branch" ] && enabled branch &&
  ! echo "$missing" | grep -v -E "^ *$line:" | grep -q .; then
  # Only the branch mark is missing: whose objects lack it?
  objects=$(find "$2" -name '*.o' | sort)
  unmarked=$(for object in $objects; do
    readelf -n "$object" | grep -q "$mark" || echo "$object"
  done)
  start_files=$(for object in $(gcc -print-file-name=Scrt1.o) $(gcc -print-file-name=crti.o); do
    readelf -n "$object" | grep -q "$mark" || echo "${object##*/}"
  done)
  if [ -z "$unmarked" ] && [ -n "$start_files" ]; then
    echo "control-flow protection: all $(echo "$objects" | grep -c .) objects of the build carry" \
      "${mark#*: }; the program cannot, as glibc's" $start_files "do not"
    status=0
  else
    echo "control-flow protection: objects without ${mark#*: }:" $unmarked
  fi
fi
[ "$failures" -eq 0 ] || status=1
exit "$status"
