# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the checks that run a long command into a log, so that a failure says why in their own
# output rather than in a log that may be gone by the time anyone reads it.

# why_failed LOG: what in LOG says why the command failed. Each failed test of a ctest run, with the
# output ctest gave it (--output-on-failure) and ctest's list of the failed; where no test failed,
# the first line that reads as an error, with what led to it and what followed; and the log's last
# line. At most LIMIT lines (200 unless set).
why_failed() {
  local log=$1 limit=${LIMIT:-200} first
  [ -s "$log" ] || { echo "    (the log $log is empty or missing)"; return; }
  if grep -qE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*' "$log"; then
    # A failed test's output runs from its result line to the next line of ctest's own.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { show = /\*\*\*/ }
      /^ *Start +[0-9]+: / { show = 0 }
      /^[0-9]+% tests passed/ { show = 2 }
      show' "$log" | head -n "$limit"
  else
    local errors='(^|[^[:alnum:]])(error|ERROR|Error):|^E: |^FAIL|FAILED|^CMake Error'
    errors+='|Traceback \(most recent call last\)|fatal error|ninja: build stopped'
    errors+='|Segmentation fault|Could not get lock|(Leak|Address)Sanitizer|runtime error:'
    first=$(grep -n -m 1 -E "$errors" "$log" | cut -d : -f 1)
    if [ -n "$first" ]; then
      echo "    (the first error, at line $first of $(wc -l <"$log"):)"
      sed -n "$((first > 5 ? first - 5 : 1)),$((first + 30))p" "$log" | head -n "$limit"
    else
      echo "    (no line of the log reads as an error; its last lines:)"
      tail -n 15 "$log"
    fi
  fi
  echo "    (its last line:) $(tail -n 1 "$log")"
}
