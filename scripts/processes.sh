# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by .ci/run and scripts/release/check-all.sh, which run their checks in the background and
# must end them all when they are ended themselves.

# descendants PID: every process below PID, in whatever namespace.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# end_processes PID...: each PID and everything below it get SIGTERM at once, as a process group
# does, whether the caller's group was ended or the caller alone; then waits for the caller's own
# children. Processes already gone are no error.
end_processes() {
  local pid all=()
  for pid in "$@"; do all+=("$pid" $(descendants "$pid")); done
  [ ${#all[@]} -eq 0 ] || kill -TERM "${all[@]}" 2>/dev/null || true
  wait || true
}
