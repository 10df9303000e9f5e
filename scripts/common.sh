# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts beside it: installs what is missing, then configures and builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive

install_missing_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v -e '^#' -e '^$' "$root/scripts/debian-packages.txt")
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build PRESET: the presets live in CMakePresets.json.
configure_and_build() {
  cmake --preset "$1" -S "$root" >/dev/null
  cmake --build --preset "$1"
}
