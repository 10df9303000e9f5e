#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian machine for development (scripts/packages/run.txt and test.txt), builds
# everything and runs the whole test suite, the test in a real X window (under Xvfb) included.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
help_option "$@"
install_missing_packages run test
configure_and_build default
run_tests default
# The same suite again, built with the address and undefined-behaviour sanitizers.
configure_and_build sanitize
run_tests sanitize
# A short run of every fuzz target from its seeds, with a fixed seed.
bash "$root/fuzz/run.sh" --seconds 20
# The Debian package, built as from a fresh clone and checked with lintian; it stays in
# build-package/. scripts/release/check-release.sh proves it on each Debian release, installed.
bash "$root/scripts/release/build-package.sh"
