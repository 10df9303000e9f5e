#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The scripts' choice for a line of alternatives in scripts/packages/, against a fake
# apt-cache whose answers, as the real one's do for a package with many versions, run on well past
# the candidate line: a reader that stops at that line must not turn a package the archive has into
# one it lacks.
# Usage: package_choice_test.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
cat >"$fake/apt-cache" <<'FAKE'
#!/bin/bash
# apt-cache policy NAME, from FAKE_ARCHIVE ("name=candidate ..."); an unknown name gets no answer.
for entry in $FAKE_ARCHIVE; do
  [ "${entry%%=*}" = "$2" ] || continue
  printf '%s:\n  Installed: (none)\n  Candidate: %s\n  Version table:\n' "$2" "${entry#*=}"
  for _ in $(seq 4000); do
    echo "     1:2.1.5-3 500"
    echo "        500 http://deb.debian.org/debian trixie/main amd64 Packages"
  done
done
FAKE
chmod +x "$fake/apt-cache"
export PATH=$fake:$PATH

failures=0
# line of the list;what the archive has;the name taken
while IFS=';' read -r line archive expected; do
  chosen=$(FAKE_ARCHIVE=$archive first_in_archive "$line")
  [ "$chosen" = "$expected" ] || {
    echo "FAIL: '$line' with an archive of '$archive' takes $chosen, not $expected"
    failures=$((failures + 1))
  }
done <<'ROWS'
fonts-liberation-sans-narrow | fonts-liberation;fonts-liberation=1:1.07.4-11;fonts-liberation
fonts-liberation-sans-narrow | fonts-liberation;fonts-liberation-sans-narrow=1:1.07.6-4 fonts-liberation=1:2.1.5-3;fonts-liberation-sans-narrow
fonts-liberation-sans-narrow | fonts-liberation;fonts-liberation-sans-narrow=(none) fonts-liberation=1:2.1.5-3;fonts-liberation
fonts-liberation-sans-narrow | fonts-liberation;;fonts-liberation-sans-narrow
cmake;cmake=3.25.1-1;cmake
ROWS
[ "$failures" -eq 0 ] && echo "each line takes the first name the archive has"
exit $((failures > 0))
