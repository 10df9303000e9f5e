#!/bin/sh
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs hardening-check on BINARY for the features that this system's dpkg turns on under the
# package's DEB_BUILD_MAINT_OPTIONS (debian/rules asks for all of them), and for none it does not
# know: Debian 12's dpkg has no stack-clash or control-flow protection, Debian 13's has both.
#
#   scripts/check-hardening.sh BINARY
set -eu
[ $# -eq 1 ] || {
  echo "usage: $0 BINARY" >&2
  exit 2
}
features=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --query-features hardening)
enabled() {
  echo "$features" | awk -v feature="$1" '$1 == "Feature:" { name = $2 }
    $1 == "Enabled:" && name == feature { found = $2 == "yes" } END { exit !found }'
}
skip=
for feature in pie stackprotector fortify relro bindnow stackclash branch; do
  enabled "$feature" && continue
  case $feature in
    stackprotector) option=--nostackprotector ;;
    branch) option=--nocfprotection ;;
    *) option=--no$feature ;;
  esac
  # An older hardening-check has no option for a feature it only reports, never requires.
  if hardening-check --help 2>&1 | grep -q -- "$option"; then skip="$skip $option"; fi
done
echo "dpkg $(dpkg-query -W -f '${Version}' dpkg) turns on:$(for feature in pie stackprotector \
  fortify relro bindnow stackclash branch; do enabled "$feature" && printf ' %s' "$feature"; done)"
# The options name what is left out; they are words, not one argument.
# shellcheck disable=SC2086
report=$(hardening-check $skip "$1") || status=$?
echo "$report"
# hardening-check only reports stack-clash protection it cannot see; a dpkg that turns it on must
# have put it there.
if enabled stackclash && echo "$report" | grep -q 'Stack clash protection: unknown'; then
  echo "stack-clash protection is on in dpkg-buildflags but not found in $1"
  exit 1
fi
exit "${status:-0}"
