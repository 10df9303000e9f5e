# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts beside it: installs what is missing of a package list, then configures and
# builds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive

# help_option "$@": --help or -h prints the comment at the top of the script that sourced this
# file, and ends it.
help_option() {
  [[ ${1:-} == --help || ${1:-} == -h ]] || return 0
  awk '/^#!|^# SPDX-/ { next } !/^#/ { if (seen) exit; next }
    { seen = 1; sub(/^# ?/, ""); print }' "${BASH_SOURCE[1]}"
  exit 0
}

# install_missing_packages LIST...: installs what is missing of the lists named, each a file
# scripts/packages/LIST.txt, and says so in one line; nothing when all is there. A line may give
# alternatives, "a | b": the first that is installed, or else the first that this release's archive
# has (one name may exist on one Debian release and not another).
install_missing_packages() {
  local line wanted=() missing=() alternatives=() list name names package
  [ $# -gt 0 ] || { echo "install_missing_packages: which lists?" >&2; return 2; }
  for list in "$@"; do
    mapfile -t -O ${#wanted[@]} wanted < <(package_list "$list")
  done
  for line in "${wanted[@]}"; do
    if [[ $line == *"|"* ]]; then
      alternatives+=("$line")
    elif ! is_installed "$line"; then
      missing+=("$line")
    fi
  done
  for line in "${alternatives[@]}"; do
    read -ra names <<<"${line//|/ }"
    package=
    for name in "${names[@]}"; do is_installed "$name" && package=$name && break; done
    [ -n "$package" ] || missing+=("$line")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # Another apt on the machine holds dpkg's lock: apt says so and waits for it, up to an hour.
  local wait=(-o DPkg::Lock::Timeout=3600)
  "${sudo[@]}" apt-get "${wait[@]}" update -q
  local chosen=()
  for line in "${missing[@]}"; do chosen+=("$(first_in_archive "$line")"); done
  mapfile -t chosen < <(printf '%s\n' "${chosen[@]}" | sort -u)
  echo "Installing ${#chosen[@]} packages of the lists $* (scripts/packages/): ${chosen[*]}"
  "${sudo[@]}" apt-get "${wait[@]}" install -y -q --no-install-recommends "${chosen[@]}"
}

# holding_dpkg_lock COMMAND [ARGUMENT]...: runs COMMAND holding dpkg's locks shared, so that no apt
# or dpkg changes the machine's packages while it reads them (a package build checks its build
# dependencies, and runs the compilers, against what is installed). Readers share them, so checks
# that only read run side by side; apt and dpkg, which take them whole, wait until the last reader
# is done. When apt or dpkg holds them it says so and waits. Without the right to take them (not root), COMMAND runs as it is. It
# takes the place of the shell it runs in: run it in the background or in a subshell, "( ... )".
holding_dpkg_lock() {
  exec python3 -c '
import fcntl, os, sys
for name in ("/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"):
    try:
        fd = os.open(name, os.O_RDWR | os.O_CREAT, 0o640)
    except OSError:
        break
    try:
        fcntl.lockf(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
    except OSError:
        print(f"waiting for {name}: apt or dpkg is changing the packages", flush=True)
        fcntl.lockf(fd, fcntl.LOCK_SH)
    os.set_inheritable(fd, True)
# The locks stay with this process through exec, and go when the command ends.
os.execvp(sys.argv[1], sys.argv[1:])
' "$@"
}

# package_list LIST: the lines of scripts/packages/LIST.txt that name packages.
package_list() {
  local file=$root/scripts/packages/$1.txt
  [ -f "$file" ] || { echo "no package list $file" >&2; return 2; }
  grep -v -e '^#' -e '^$' "$file"
}

# A producer's whole answer is taken before it is looked at, never piped into a reader that stops at
# its first match: grep -q leaves, the producer dies of SIGPIPE on its next write, and under
# pipefail the match counts as a failure.
is_installed() {
  local status
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) || return 1
  [[ $status == *"install ok installed"* ]]
}

# first_in_archive "a | b": the first name that this release's archive has a version of, or else the
# first name, so that apt-get says which one it cannot find.
first_in_archive() {
  local name names policy
  read -ra names <<<"${1//|/ }"
  for name in "${names[@]}"; do
    policy=$(apt-cache policy "$name" 2>/dev/null) || continue
    if grep -q '^ *Candidate: [^(]' <<<"$policy"; then
      echo "$name"
      return
    fi
  done
  echo "${names[0]}"
}

# configure_and_build PRESET [TARGET]...: the presets live in CMakePresets.json, which cmake and
# ctest read from the folder they are started in: each runs from the clone's root, wherever the
# script was started.
configure_and_build() {
  local preset=$1
  shift
  (cd "$root" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" ${1:+--target "$@"})
}

# run_tests PRESET [CTEST OPTION]...: the suite of that preset's build.
run_tests() { (cd "$root" && ctest --preset "$@"); }

# tracked_tree_in_scratch: sets version (debian/changelog's), scratch (a folder of its own, removed
# when the script exits) and tree ($scratch/bodymeasures-$version, the folder name dpkg-source
# asks for), and puts in tree the working tree's contents of every file git tracks, as a source
# package takes them; one deleted and not yet committed is left out.
tracked_tree_in_scratch() {
  version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  tree=$scratch/bodymeasures-$version
  mkdir "$tree"
  git -C "$root" ls-files -z |
    tar -C "$root" --null --files-from=- --ignore-failed-read --create --file=- |
    tar -C "$tree" --extract --file=-
}
