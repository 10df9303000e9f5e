#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The version lives in project() and the release day beside it; the top entry of debian/changelog
# must give both, or the package would carry another version than the program and its metainfo.
# Usage: changelog_test.sh CHANGELOG VERSION RELEASE_DATE
set -euo pipefail
changelog=$1 version=$2 release_date=$3
field() { dpkg-parsechangelog -l "$changelog" -S "$1"; }
# The day as the entry writes it ("Tue, 22 Dec 2026 10:00:00 +0000"), not moved to another zone.
entry_day=$(date -d "$(field Date | cut -d ' ' -f 2-4)" +%F)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# what|in debian/changelog|in CMake
while IFS='|' read -r what changelog_value cmake_value; do
  [ "$changelog_value" = "$cmake_value" ] ||
    fail "$what: $changelog_value in debian/changelog, $cmake_value in CMake"
done <<ROWS
version|$(field Version)|$version
release day|$entry_day|$release_date
ROWS
[ "$failures" -eq 0 ] && echo "debian/changelog gives $version of $release_date"
exit $((failures > 0))
