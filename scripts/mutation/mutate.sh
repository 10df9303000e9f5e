#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, then runs the mutation run (scripts/mutation/mutate.py) with the options
# given:
#   scripts/mutation/mutate.sh                        every mutant of the core and the actions
#   scripts/mutation/mutate.sh --sample 100 --seed 3  a seeded sample of them
#   scripts/mutation/mutate.sh --window --jobs 8      also every source of the window, against its
#                                                     tests
# It fails when a mutant lives that scripts/mutation/equivalent-mutants.txt does not list.
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
install_missing_packages run test
exec python3 "$root/scripts/mutation/mutate.py" "$@"
