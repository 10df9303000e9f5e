#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian machine for the calculator, builds it and starts it: installs only what
# building and running it need (scripts/packages/run.txt) and builds only the program, into
# build-run/, with the compiler's warnings left warnings. Options go to the program.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages run
configure_and_build run
exec "$root/build-run/window/bodymeasures" "$@"
