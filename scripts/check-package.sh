#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The ${...} in dpkg-query's formats are dpkg's, not the shell's.
# shellcheck disable=SC2016

# Installs a built package on a bare Debian release and checks that its window opens there: a
# debootstrap --variant=minbase root, the package installed into it with apt-get and no
# recommends, the program started inside the root against an Xvfb display outside it. The
# program sees only the root's files and a clean environment, so what it finds there is what
# the package's dependencies pulled in. Needs root.
#
#   scripts/check-package.sh [--release NAME] [--keep-root DIR] PACKAGE.deb
#
# --release NAME is the Debian release to install on (bookworm, trixie): by default this machine's,
# where the package was built.
# --keep-root DIR keeps the bare root in DIR for the next run, or reuses the one an earlier run
# left there; the package is always installed into a throw-away copy of it.
# Exit status: 0 when every check passed, 1 when one failed, 2 when the check could not run.
set -euo pipefail
# Sorted lists are compared with comm below; one collation for both sides.
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The client area the window's layout gives it, in pixels.
readonly window_size=422x569
readonly window_timeout=30

usage() {
  echo "usage: $0 [--release NAME] [--keep-root DIR] PACKAGE.deb" >&2
  exit 2
}
cannot_run() {
  echo "check-package: cannot run the check: $*" >&2
  exit 2
}

keep_root=
release=$(sed -n "s/^VERSION_CODENAME=//p" /etc/os-release)
while [ $# -gt 0 ]; do
  case $1 in
    --release)
      [ $# -ge 2 ] || usage
      release=$2
      shift 2
      ;;
    --keep-root)
      [ $# -ge 2 ] || usage
      keep_root=$2
      shift 2
      ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
deb=$1

[ -n "$release" ] || cannot_run "this machine names no release; give one with --release"
[ "$(id -u)" -eq 0 ] || cannot_run "it needs root (debootstrap, chroot and mounts); run it as root"
[ -f "$deb" ] || cannot_run "no such file: $deb"
package=$(dpkg-deb --field "$deb" Package 2>/dev/null) || cannot_run "$deb is not a Debian package"
for tool in debootstrap Xvfb; do
  command -v "$tool" >/dev/null || cannot_run "$tool is missing (see scripts/debian-packages.txt)"
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null ||
  cannot_run "python3-xlib is missing (see scripts/debian-packages.txt)"

# This machine's suites and where it fetches them from, as "URI SUITE" lines.
host_suites() {
  local sources=/etc/apt/sources.list.d/debian.sources
  [ -r "$sources" ] || return 0
  awk 'function flush(  i, n, s) {
         n = split(suites, s, " ")
         for (i = 1; i <= n; i++) if (types ~ /(^| )deb( |$)/ && uris != "") print uris, s[i]
         types = uris = suites = ""
       }
       /^#/ { next }
       /^[[:space:]]*$/ { flush(); next }
       tolower($1) == "types:" { $1 = ""; types = $0 }
       tolower($1) == "uris:" { uris = $2 }
       tolower($1) == "suites:" { $1 = ""; suites = $0 }
       END { flush() }' "$sources"
}
suite_uri() {
  local uri
  uri=$(host_suites | awk -v suite="$1" '$2 == suite { print $1; exit }')
  echo "${uri:-$2}"
}
mirror=$(suite_uri "$release" http://deb.debian.org/debian)
security=$(suite_uri "$release-security" http://deb.debian.org/debian-security)

now() { echo "${EPOCHREALTIME/,/.}"; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.1f s", to - from }'; }

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/check-package.XXXXXX")")
root=$work/root
xvfb_pid=
failures=()

# Every process running inside the root: the program, and anything a maintainer script left.
root_processes() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && echo "${proc#/proc/}"
  done
  return 0
}

cleanup() {
  local status=$? pids
  set +e
  mapfile -t pids < <(root_processes)
  if [ ${#pids[@]} -gt 0 ]; then
    kill -KILL "${pids[@]}" 2>/dev/null
    for _ in $(seq 50); do
      [ -z "$(root_processes)" ] && break
      sleep 0.1
    done
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  # Ours, and any debootstrap left behind when it was stopped; the innermost first.
  grep -F " $work/" /proc/mounts | cut -d' ' -f2 | sort -r | while read -r mount; do
    umount "$mount" || umount --lazy "$mount"
  done
  # Never remove a tree that still has /dev or /proc of this machine mounted inside it.
  if grep -qF " $work/" /proc/mounts; then
    echo "check-package: still mounted, left in place: $(grep -F " $work/" /proc/mounts)" >&2
    status=2
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

# in_root COMMAND...: runs a command inside the root, in an environment of its own.
root_environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8)
in_root() {
  chroot "$root" /usr/bin/env -i "${root_environment[@]}" DEBIAN_FRONTEND=noninteractive \
    ${http_proxy:+http_proxy=$http_proxy} "$@"
}
show_log() {
  echo "  last lines of $2:"
  tail -n "${3:-20}" "$1" | sed 's/^/    /'
}

echo "check-package: $deb ($package) on a bare Debian $release from $mirror"

started=$(now)
if [ -n "$keep_root" ] && [ -f "$keep_root/var/lib/dpkg/status" ]; then
  grep -qx "VERSION_CODENAME=$release" "$keep_root/etc/os-release" 2>/dev/null ||
    cannot_run "$keep_root holds no Debian $release root"
  cp -a "$keep_root" "$root"
  echo "root: copied from $keep_root in $(since "$started")"
else
  if [ -n "$keep_root" ] && [ -n "$(ls -A "$keep_root" 2>/dev/null)" ]; then
    cannot_run "$keep_root is neither empty nor a root an earlier run kept"
  fi
  debootstrap --variant=minbase "$release" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    show_log "$work/debootstrap.log" debootstrap
    cannot_run "debootstrap failed"
  }
  if [ -n "$keep_root" ]; then
    mkdir -p "$keep_root"
    cp -a "$root/." "$keep_root"
  fi
  echo "root: made with debootstrap --variant=minbase in $(since "$started")"
fi

# The suites a fresh installation uses, from the mirror the root came from.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"

started=$(now)
in_root apt-get update -q >"$work/update.log" 2>&1 || {
  show_log "$work/update.log" "apt-get update"
  cannot_run "apt-get update failed inside the root"
}
mapfile -t before < <(in_root dpkg-query -W -f '${binary:Package}\n')
cp "$deb" "$root/tmp/package.deb"
if ! in_root sh -c 'cd /tmp && apt-get install -y -q --no-install-recommends ./package.deb' \
  >"$work/install.log" 2>&1; then
  echo "FAIL: apt-get install --no-install-recommends did not install the package"
  show_log "$work/install.log" "apt-get install"
  exit 1
fi
rm "$root/tmp/package.deb"
echo "pass: installed with its dependencies in $(since "$started") (apt-get update included)"

mapfile -t after < <(in_root dpkg-query -W -f '${binary:Package}\n')
mapfile -t pulled < <(comm -13 <(printf '%s\n' "${before[@]}" | sort) \
  <(printf '%s\n' "${after[@]}" | sort) | grep -vx "$package:[a-z0-9]*\|$package")
own_size=$(in_root dpkg-query -W -f '${Installed-Size}' "$package")
pulled_size=0
if [ ${#pulled[@]} -gt 0 ]; then
  pulled_size=$(in_root dpkg-query -W -f '${Installed-Size}\n' "${pulled[@]}" |
    awk '{ sum += $1 } END { print sum + 0 }')
fi
echo "size: $package installs $own_size KiB; its dependencies pulled in ${#pulled[@]} packages" \
  "of $((pulled_size / 1024)) MiB onto the bare root's ${#before[@]}"

[ -x "$root/usr/bin/bodymeasures" ] || {
  echo "FAIL: the package installs no /usr/bin/bodymeasures"
  exit 1
}

# Xvfb picks a free display itself and says which. The root has no /tmp/.X11-unix: the program
# reaches the server through its abstract socket, which a chroot shares with this machine.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -nolisten tcp -br -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || {
  show_log "$work/xvfb.log" Xvfb
  cannot_run "Xvfb did not start"
}
display=:$(cat "$work/display")

# No session bus: Qt's attempt to start one fails, as it does on a machine without one.
mkdir -p "$root/run/user"
mkdir -m 0700 "$root/run/user/0"
started=$(now)
# Started as a plain command, not through a function, so that $! is the program itself.
chroot "$root" /usr/bin/env -i "${root_environment[@]}" DISPLAY="$display" \
  XDG_RUNTIME_DIR=/run/user/0 QT_QPA_PLATFORM=xcb /usr/bin/bodymeasures >"$work/program.log" 2>&1 &
program_pid=$!

if /usr/bin/python3 "$here/check-window.py" --display "$display" --pid "$program_pid" \
  wait --size "$window_size" --timeout "$window_timeout"; then
  echo "      (mapped and drawn $(since "$started") after the start)"
  # What the program has open is what it found: all of it must lie in the root, what lies in /usr
  # must come from the root's packages, and the text must be in the Liberation faces the layout
  # was made for. The kernel names the mappings as seen from here, the root's path in front.
  mapfile -t mapped < <(awk '$6 ~ "^/" { print $6 }' "/proc/$program_pid/maps" | sort -u)
  mapfile -t in_use < <(printf '%s\n' "${mapped[@]}" |
    awk -v root="$root/" 'index($0, root) == 1 { print "/" substr($0, length(root) + 1) }')
  mapfile -t outside < <(printf '%s\n' "${mapped[@]}" |
    awk -v root="$root/" 'index($0, root) != 1 && !/^\/(memfd:|SYSV)/')
  # Packages still name /lib/... for what the merged /usr maps as /usr/lib/..., so ask for both.
  mapfile -t owned < <(printf '%s\n' "${in_use[@]}" |
    sed -n 'p; s,^/usr/\(lib\|bin\|sbin\)/,/\1/,p' |
    xargs -d '\n' chroot "$root" dpkg-query -S 2>/dev/null |
    sed 's,^.*: \(/.*\)$,\1,; s,^/\(lib\|bin\|sbin\)/,/usr/\1/,' | sort -u)
  mapfile -t in_usr < <(printf '%s\n' "${in_use[@]}" | grep '^/usr/')
  mapfile -t stray < <(comm -23 <(printf '%s\n' "${in_usr[@]}") <(printf '%s\n' "${owned[@]}"))
  if [ ${#outside[@]} -gt 0 ]; then
    failures+=("files from outside the root are in use: ${outside[*]}")
    echo "FAIL: ${failures[-1]}"
  elif [ ${#stray[@]} -gt 0 ]; then
    failures+=("files no package in the root owns are in use: ${stray[*]}")
    echo "FAIL: ${failures[-1]}"
  else
    echo "pass: the ${#in_usr[@]} files of /usr the program maps all come from the root's packages"
  fi
  # Liberation Sans for the boxes and the narrow face for the labels, which the package's
  # dependencies bring on every release; never a monospace face in their place.
  mapfile -t fonts < <(printf '%s\n' "${in_use[@]}" | grep -E '\.(ttf|otf|pfb|pcf(\.gz)?)$')
  faces=$(printf '%s\n' "${fonts[@]##*/}")
  if grep -qx 'LiberationSans-Regular.ttf' <<<"$faces" &&
    grep -qx 'LiberationSansNarrow-Regular.ttf' <<<"$faces" && ! grep -qi 'mono' <<<"$faces"; then
    echo "pass: text drawn in ${fonts[*]##*/}"
  else
    failures+=("not drawn in Liberation Sans and Liberation Sans Narrow alone: ${fonts[*]:-none}")
    echo "FAIL: ${failures[-1]}"
  fi

  /usr/bin/python3 "$here/check-window.py" --display "$display" --pid "$program_pid" close
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    failures+=("the program did not end within 10 s of its window being closed")
    echo "FAIL: ${failures[-1]}"
  else
    status=0
    wait "$program_pid" || status=$?
    if [ "$status" -eq 0 ]; then
      echo "pass: closing the window ended the program with status 0"
    else
      failures+=("closing the window ended the program with status $status")
      echo "FAIL: ${failures[-1]}"
    fi
  fi
else
  failures+=("the window did not map and draw")
fi
if [ -s "$work/program.log" ]; then
  echo "  the program wrote:"
  head -n 20 "$work/program.log" | sed 's/^/    /'
fi

if [ ${#failures[@]} -gt 0 ]; then
  echo "check-package: FAILED: ${failures[*]}"
  exit 1
fi
echo "check-package: PASSED: $package installs on a bare Debian $release and its window opens there"
