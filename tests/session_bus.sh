#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command on a session bus of its own, in a runtime folder of its own. The accessibility
# bus's launcher puts its socket in the runtime folder, or in ~/.cache where none is set, under one
# fixed name: tests started side by side in one folder would take each other's accessibility bus,
# and the program would then never reach the registry the test reads.
#   session_bus.sh COMMAND [ARGUMENT]...
set -euo pipefail
runtime=$(mktemp -d "${TMPDIR:-/tmp}/session-bus.XXXXXX")
trap 'rm -rf "$runtime"' EXIT
status=0
XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@" || status=$?
exit "$status"
