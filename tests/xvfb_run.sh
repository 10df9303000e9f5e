#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# xvfb_run.sh "SERVER OPTIONS" COMMAND...: runs COMMAND with DISPLAY on an Xvfb of its own and
# ends the server after it. The server picks a free display itself (-displayfd), where xvfb-run -a
# looks only at the lock files in /tmp: tests side by side, or in roots that share this machine's
# network and so the abstract sockets of its X servers, took a display that another server held.
set -uo pipefail
options=$1
shift
file=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
# shellcheck disable=SC2086 # the options are words
Xvfb -displayfd 3 $options 3>"$file" 2>"$file.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$file" "$file.log"' EXIT
for _ in $(seq 200); do
  [ -s "$file" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$file" ]; then
  cat "$file.log" >&2
  echo "xvfb_run.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=:$(tr -d '\n' <"$file") "$@"
