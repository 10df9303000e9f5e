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

# running PID: whether PID is a process that has not ended (a zombie has, and waits only for its
# parent to learn it).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# end_processes PID...: each PID and everything below it get SIGTERM at once, as a process group
# does, whether the caller's group was ended or the caller alone; what has not ended a minute later
# is named on standard error and gets SIGKILL (such as a namespace's first process under
# qemu-user, which took SIGTERM and went on waiting); then waits for the caller's own children.
# Processes already gone are no error.
end_processes() {
  local pid all=() left=()
  for pid in "$@"; do all+=("$pid" $(descendants "$pid")); done
  [ ${#all[@]} -eq 0 ] || kill -TERM "${all[@]}" 2>/dev/null || true
  for _ in $(seq 60); do
    left=()
    for pid in "${all[@]}"; do running "$pid" && left+=("$pid"); done
    [ ${#left[@]} -gt 0 ] || break
    sleep 1
  done
  if [ ${#left[@]} -gt 0 ]; then
    echo "processes that did not end within 60 s of SIGTERM, now killed:" >&2
    ps -o pid=,args= -p "$(IFS=,; echo "${left[*]}")" | cut -c 1-150 | sed 's/^/  /' >&2
    kill -KILL "${left[@]}" 2>/dev/null || true
  fi
  wait || true
}
