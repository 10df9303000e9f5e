#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The README's two commands as a newcomer meets them: in a fresh minimal root of a Debian release
# that holds nothing but git and a clone of this tree's last commit, started as a person starts
# them. Four runs, in two roots made anew from the release's kept minbase tarball:
#
#   test        as root, as CI runs it: CI=true, a clean environment, no display, no input
#   run         then, in the same root, as root at a desktop (an X server and DISPLAY, no CI): it
#               must install nothing more, build and open the calculator's window; the window is
#               checked from outside (mapped, named, its size, drawn in Liberation Sans and its
#               narrow face) and closed as its close box does, which must end it with status 0
#   user-run    in a second root, as an ordinary user with sudo (NOPASSWD) who goes first, from
#               nothing: what is missing comes through sudo; the same window as above
#   user-test   then, as that user: the test command; neither leaves a file in the clone that is
#               not the user's
#
#   scripts/check-newcomer.sh [--steps STEPS] RELEASE     (bookworm, trixie or forky)
#
# --steps gives a comma-separated choice of the four (by default all of them); they run in the
# order above whatever the order given, and a root's first step starts from nothing.
#
# It runs as root (chroot and mounts). Each root gets a mount namespace and a network namespace of
# its own, the network through slirp4netns: X servers and session buses in the root cannot meet
# those of the machine or of another root, and nothing it mounts is seen outside it, so that
# removing it can never reach the machine's /dev or /proc. The logs and the window's pictures go
# to build-newcomer/RELEASE/ in the tree.
# Exit status: 0 when every step passed, 1 when one failed, 2 when the check could not run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$root/scripts/roots.sh"

readonly all_steps=(test run user-run user-test)
readonly newcomer=newcomer
readonly window_title="Body Mass Index Calculator"
readonly window_size=422x569

say() { echo "[$(date -u +%T)] $*"; }
took() {
  local seconds=$((EPOCHSECONDS - $1))
  printf '%d s (%d min %02d s)' "$seconds" $((seconds / 60)) $((seconds % 60))
}
usage() {
  echo "usage: $0 [--steps test,run,user-run,user-test] bookworm|trixie|forky" >&2
  exit 2
}
cannot_run() {
  say "check-newcomer: cannot run the check: $*"
  exit 2
}

steps=$(
  IFS=,
  echo "${all_steps[*]}"
)
while [ $# -gt 0 ]; do
  case $1 in
    --steps)
      [ $# -ge 2 ] || usage
      steps=$2
      shift 2
      ;;
    --steps=*)
      steps=${1#--steps=}
      shift
      ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
release=$1
release_known "$release" || usage
IFS=, read -ra asked <<<"$steps"
[ ${#asked[@]} -gt 0 ] || usage
for step in "${asked[@]}"; do
  [[ " ${all_steps[*]} " == *" $step "* ]] || usage
done
wanted() { [[ ",$steps," == *",$1,"* ]]; }

if [ "$(id -u)" -ne 0 ]; then
  echo "check-newcomer: needs root, for chroot, mounts and network namespaces" \
    "(sudo bash $0 ...)" >&2
  exit 2
fi

output=$root/build-newcomer/$release
rm -rf "$output"
mkdir -p "$output"
exec > >(tee "$output/newcomer.log") 2>&1

started_check=$EPOCHSECONDS

scratch=
holder=
slirp=
xserver=
cleanup() {
  local status=$?
  set +e
  trap - EXIT INT TERM
  stop_x_server
  close_root
  [ -z "$scratch" ] || rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
trap 'say "check-newcomer: interrupted"; exit 2' INT TERM

say "check-newcomer: Debian $release, steps: $steps"
install_missing_packages >"$output/host-packages.log" 2>&1 ||
  cannot_run "this machine's packages could not be installed (see $output/host-packages.log)"
for tool in mmdebstrap slirp4netns nsenter unshare Xvfb git; do
  command -v "$tool" >/dev/null || cannot_run "$tool is missing (see scripts/debian-packages.txt)"
done
ensure_subordinate_ids || exit 2
tarball=$(release_root "$release" minbase) || exit 2
commit=$(git -C "$root" rev-parse --short HEAD)
say "the clone: commit $commit of $root ($(git -C "$root" log -1 --format=%s | cut -c 1-60)...);" \
  "what is not committed is not in it"
scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/bodymeasures-newcomer.XXXXXX")
git -C "$root" bundle create "$scratch/bodymeasures.bundle" HEAD >/dev/null 2>&1 ||
  cannot_run "git could not bundle the tree's HEAD"

failures=()
fail() {
  failures+=("$*")
  say "FAIL: $*"
}
pass() { say "pass: $*"; }

# in_ns COMMAND...: runs a command of this machine inside the root's namespaces, where /tmp is the
# root's: the X server the desktop steps share with the root, and the window checker.
in_ns() { nsenter --target "$holder" --net --mount -- "$@"; }

# open_root NAME: a fresh root from the tarball, in namespaces of its own, with the release's
# packages upgraded and git installed, as a newly installed machine has them.
open_root() {
  local name=$1
  rootfs=$scratch/$name
  mkdir "$rootfs"
  tar -C "$rootfs" --extract --file "$tarball" || cannot_run "the tarball $tarball does not unpack"
  # The network's name server is slirp4netns's; the machine's name is known, as an installed
  # machine's is (sudo looks it up).
  echo "nameserver 10.0.2.3" >"$rootfs/etc/resolv.conf"
  [ -e "$rootfs/etc/hosts" ] ||
    printf '%s\n' "127.0.0.1 localhost" "127.0.1.1 $(hostname)" "::1 localhost ip6-localhost" \
      >"$rootfs/etc/hosts"
  # The holder keeps the namespaces alive; it ends with this script, however that ends.
  unshare --mount --net --propagation private tail --pid=$$ -f /dev/null &
  holder=$!
  for _ in $(seq 50); do
    [ "$(readlink "/proc/$holder/ns/net")" != "$(readlink /proc/$$/ns/net)" ] && break
    sleep 0.1
  done
  slirp4netns --configure --mtu=65520 --disable-host-loopback "$holder" tap0 \
    >"$output/slirp4netns-$name.log" 2>&1 &
  slirp=$!
  for _ in $(seq 50); do
    [[ $(in_ns ip -o addr show tap0 2>/dev/null) == *"inet "* ]] && break
    sleep 0.1
  done
  # The root is a mount point of its own, as an installed machine's "/" is: a process there that
  # makes a mount namespace of its own (the screen-reader test gives Orca one with its own /proc)
  # must be able to make "/" private, which only a mount point can be.
  in_ns sh -e -c '
    r=$1
    mount --bind "$r" "$r"
    mount -t proc proc "$r/proc"
    mount --rbind /sys "$r/sys"
    mount --rbind /dev "$r/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$r/run"
    mkdir -m 1777 "$r/run/lock"
    mount --bind "$r/tmp" /tmp' sh "$rootfs" ||
    cannot_run "the root's file systems could not be mounted"
  # What is mounted there is seen only from inside the namespaces.
  in_ns cp "$scratch/bodymeasures.bundle" "$rootfs/tmp/" ||
    cannot_run "the clone's bundle cannot reach the root"
}

# close_root: ends every process left in the root's namespaces, then the namespaces; the mounts go
# with them.
close_root() {
  [ -n "$holder" ] || return 0
  local ns pid signal
  ns=$(readlink "/proc/$holder/ns/mnt")
  for signal in TERM KILL; do
    for pid in /proc/[0-9]*; do
      pid=${pid#/proc/}
      [ "$pid" = "$holder" ] && continue
      if [ "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" = "$ns" ]; then
        kill -s "$signal" "$pid" 2>/dev/null || true
      fi
    done
    [ "$signal" = KILL ] || sleep 1
  done
  kill "$holder" "$slirp" 2>/dev/null || true
  wait "$holder" "$slirp" 2>/dev/null || true
  holder= slirp=
  rm -rf "$rootfs"
}

# launcher root|user: sets launch to the command that starts a command in the root as a fresh
# session of root or of the user does, with nothing of this process's environment. Each part execs
# the next, so that the process started is the command itself.
root_session=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
  USER=root LOGNAME=root SHELL=/bin/bash LANG=C.UTF-8)
user_session=(PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "HOME=/home/$newcomer" "USER=$newcomer"
  "LOGNAME=$newcomer" SHELL=/bin/bash LANG=C.UTF-8)
launcher() {
  launch=(nsenter --target "$holder" --net --mount -- chroot)
  if [ "$1" = user ]; then
    launch+=(--userspec="$user_ids" --groups="$user_groups" "$rootfs" /usr/bin/env -i
      "${user_session[@]}")
  else
    launch+=("$rootfs" /usr/bin/env -i "${root_session[@]}")
  fi
}
as_root() {
  launcher root
  "${launch[@]}" "$@"
}
as_user() {
  launcher user
  "${launch[@]}" "$@"
}

# setup NAME [sudo]: git from the archive, and for the user's root sudo and the user.
setup() {
  local name=$1 extra=${2:-} started=$EPOCHSECONDS log=$output/setup-$1.log whose=root
  [ "$name" = root ] || whose="the user $newcomer"
  say "== $release, setup: a fresh root for $whose (apt-get update, upgrade, install" \
    "git${extra:+ and $extra})"
  open_root "$name"
  as_root sh -e -c "apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git $extra" \
    >"$log" 2>&1 </dev/null || {
    tail -n 20 "$log"
    cannot_run "the $name root could not install git $extra (see $log)"
  }
  if [ -n "$extra" ]; then
    as_root sh -e -c "useradd --create-home --shell /bin/bash --groups sudo $newcomer
      echo '$newcomer ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/$newcomer
      chmod 0440 /etc/sudoers.d/$newcomer" >>"$log" 2>&1 || cannot_run "the user could not be made"
    user_ids=$(as_root id -u "$newcomer"):$(as_root id -g "$newcomer")
    user_groups=$(as_root id -G "$newcomer" | tr ' ' ,)
    as_user git -c advice.detachedHead=false clone -q /tmp/bodymeasures.bundle \
      "/home/$newcomer/src" >>"$log" 2>&1 || cannot_run "the user could not clone the tree"
  else
    as_root git -c advice.detachedHead=false clone -q /tmp/bodymeasures.bundle /root/src \
      >>"$log" 2>&1 || cannot_run "root could not clone the tree"
  fi
  in_ns rm -f "$rootfs/tmp/bodymeasures.bundle"
  say "   ready in $(took "$started"): $(as_root dpkg-query -W -f='.\n' | wc -l) packages" \
    "(log: build-newcomer/$release/setup-$name.log)"
}

packages() {
  as_root dpkg-query -W -f='${Package}:${Architecture} ${Version} ${db:Status-Abbrev}\n'
}

# test_step NAME WHO: the test command; WHO is root (as CI) or user.
test_step() {
  local name=$1 who=$2 started=$EPOCHSECONDS status=0 log=$output/$1.log before
  local session=(CI=true) home=/root
  if [ "$who" = user ]; then
    session=() home=/home/$newcomer
  fi
  before=$(packages)
  say "== $release, $name: bash scripts/test.sh, as $who in $home/src" \
    "(${session[*]:-no CI}, no display, no input)"
  # In the background, so that an interrupt is handled at once, not when the command is done.
  "as_$who" "${session[@]}" bash -c 'cd ~/src && exec bash scripts/test.sh' \
    </dev/null >"$log" 2>&1 &
  wait $! || status=$?
  if [ "$status" -eq 0 ]; then
    pass "$release $name: bash scripts/test.sh passed in $(took "$started")"
  else
    tail -n 40 "$log"
    fail "$release $name: bash scripts/test.sh ended with status $status after $(took "$started")" \
      "(log: build-newcomer/$release/$name.log)"
  fi
  report_installed "$name" "$before"
}

# report_installed NAME BEFORE: what the step installed, and a failure where it should have
# installed nothing (it is not the first of its root).
report_installed() {
  local name=$1 before=$2 added
  added=$(comm -13 <(sort <<<"$before") <(packages | sort) | cut -d ' ' -f 1)
  if [ -z "$added" ]; then
    say "   installed nothing"
  elif [ "${first_of_root:-}" = "$name" ]; then
    say "   installed $(grep -c . <<<"$added") packages"
  else
    fail "$release $name installed more after the first command: $(tr '\n' ' ' <<<"$added")"
  fi
}

start_x_server() {
  local display_file=$scratch/display
  : >"$display_file"
  in_ns Xvfb -displayfd 3 -nolisten tcp -br -screen 0 1024x768x24 3>"$display_file" \
    >"$output/xvfb.log" 2>&1 &
  xserver=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || cannot_run "Xvfb did not start (see $output/xvfb.log)"
  display=:$(cat "$display_file")
}
stop_x_server() {
  [ -n "$xserver" ] || return 0
  kill "$xserver" 2>/dev/null || true
  wait "$xserver" 2>/dev/null || true
  xserver=
}

checker() { in_ns /usr/bin/python3 "$root/scripts/check-window.py" --display "$display" "$@"; }

# run_step NAME WHO: the run command at a desktop, then the window checked and closed.
run_step() {
  local name=$1 who=$2 started=$EPOCHSECONDS status=0 log=$output/$1.log before program home
  home=/root
  [ "$who" = user ] && home=/home/$newcomer
  before=$(packages)
  start_x_server
  # A desktop session's runtime folder, as the login made it.
  local runtime=/run/user/0 owner=(-o 0 -g 0)
  if [ "$who" = user ]; then
    runtime=/run/user/${user_ids%%:*}
    owner=(-o "${user_ids%%:*}" -g "${user_ids##*:}")
  fi
  in_ns install -d -m 0755 "$rootfs/run/user"
  in_ns install -d -m 0700 "${owner[@]}" "$rootfs$runtime"
  say "== $release, $name: bash scripts/run.sh, as $who in $home/src at a desktop" \
    "(DISPLAY=$display, no CI, no input)"
  # Started as one chain of execs, so that the process started here becomes the program itself.
  launcher "$who"
  "${launch[@]}" DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
    bash -c 'cd ~/src && exec bash scripts/run.sh' </dev/null >"$log" 2>&1 &
  program=$!
  # Installing and building come first: the window is looked for once the program runs.
  while kill -0 "$program" 2>/dev/null &&
    [ "$(cat "/proc/$program/comm" 2>/dev/null)" != bodymeasures ]; do
    sleep 0.5
  done
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program" || status=$?
    tail -n 40 "$log"
    fail "$release $name: bash scripts/run.sh ended with status $status after $(took "$started")," \
      "before the program started (log: build-newcomer/$release/$name.log)"
    stop_x_server
    report_installed "$name" "$before"
    return
  fi
  say "   built; the program started $(took "$started") after the command"
  local window_started=$EPOCHSECONDS
  if checker --pid "$program" wait --size "$window_size" --title "$window_title" --timeout 60 \
    >"$output/$name-window.log" 2>&1; then
    sed 's/^/   /' "$output/$name-window.log"
    pass "$release $name: the window \"$window_title\" mapped and drew $(took "$window_started")" \
      "after the program started"
    check_faces "$name" "$program"
    local picture
    if picture=$(checker --pid "$program" screenshot --output "$output/$name-window.png" 2>&1); then
      say "   $picture"
    else
      fail "$release $name: no picture of the window: $picture"
    fi
  else
    sed 's/^/   /' "$output/$name-window.log"
    fail "$release $name: the window \"$window_title\" did not map and draw"
  fi
  checker --pid "$program" close >/dev/null 2>&1
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    kill -KILL "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    fail "$release $name: the program did not end within 10 s of its window being closed"
  else
    wait "$program" || status=$?
    if [ "$status" -eq 0 ]; then
      pass "$release $name: the window closed ended bash scripts/run.sh with status 0," \
        "$(took "$started") after the command"
    else
      fail "$release $name: the window closed ended bash scripts/run.sh with status $status"
    fi
  fi
  stop_x_server
  if [ -s "$log" ]; then
    say "   its output ends (log: build-newcomer/$release/$name.log):"
    tail -n 5 "$log" | sed 's/^/     /'
  fi
  report_installed "$name" "$before"
}

# check_faces NAME PID: the window's text in Liberation Sans and its narrow face, as the package
# list's fonts give it on every release.
check_faces() {
  local name=$1 pid=$2 faces
  faces=$(awk '$6 ~ /\.(ttf|otf|pfb|pcf(\.gz)?)$/ { n = split($6, parts, "/"); print parts[n] }' \
    "/proc/$pid/maps" | sort -u)
  if grep -qx LiberationSans-Regular.ttf <<<"$faces" &&
    grep -qx LiberationSansNarrow-Regular.ttf <<<"$faces"; then
    pass "$release $name: text drawn in $(tr '\n' ' ' <<<"$faces")"
  else
    fail "$release $name: not drawn in Liberation Sans and its narrow face:" \
      "$(tr '\n' ' ' <<<"$faces")"
  fi
}

# owned_by_user NAME: no file in the user's clone belongs to anyone else.
owned_by_user() {
  local strangers
  strangers=$(as_root find "/home/$newcomer/src" ! -user "$newcomer" -printf '%u %p\n')
  if [ -z "$strangers" ]; then
    pass "$release $1: every file in the clone is $newcomer's"
  else
    fail "$release $1: $(grep -c . <<<"$strangers") files in the clone are not" \
      "$newcomer's, such as:"
    head -n 20 <<<"$strangers" | sed 's/^/     /'
  fi
}

if wanted test || wanted run; then
  setup root
  first_of_root=test
  wanted test || first_of_root=run
  wanted test && test_step test root
  wanted run && run_step run root
  close_root
fi
if wanted user-run || wanted user-test; then
  setup user sudo
  first_of_root=user-run
  wanted user-run || first_of_root=user-test
  if wanted user-run; then
    run_step user-run user
    owned_by_user user-run
  fi
  if wanted user-test; then
    test_step user-test user
    owned_by_user user-test
  fi
  close_root
fi

if [ ${#failures[@]} -gt 0 ]; then
  say "check-newcomer: $release FAILED ($steps): ${#failures[@]} failed, in" \
    "$(took "$started_check"):"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
say "check-newcomer: $release PASSED ($steps) in $(took "$started_check")"
