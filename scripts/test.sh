#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up a fresh Debian machine, builds everything and runs the whole test suite, the test in a
# real X window (under Xvfb) included.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages
configure_and_build default
ctest --preset default
# The same suite again, built with the address and undefined-behaviour sanitizers.
configure_and_build sanitize
ctest --preset sanitize
# A short run of every fuzz target from its seeds, with a fixed seed.
bash "$root/scripts/fuzz.sh" --seconds 20
# The Debian package, built as from a fresh clone and checked with lintian; it stays in
# build-package/.
bash "$root/scripts/build-package.sh"
# As root (CI is), the package must install on a bare root of this machine's Debian release and its
# window open there.
if [ "$(id -u)" -eq 0 ]; then
  bash "$root/scripts/check-package.sh" "$root"/build-package/bodymeasures_*.deb
fi
