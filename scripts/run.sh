#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian machine, builds the calculator and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages
configure_and_build default
exec "$root/build/window/bodymeasures"
