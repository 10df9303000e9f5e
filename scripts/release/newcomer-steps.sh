#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The newcomer's steps, run as root inside a fresh minimal root of a release that holds nothing but
# git and sudo (scripts/release/check-newcomer.sh makes it with mmdebstrap and runs this in it):
#
#   run    the user "newcomer" (sudo, NOPASSWD) clones the tree into a folder whose name has a
#          space, "~/my projects/bodymeasures", and starts its scripts/run.sh by its path from
#          the home folder at the desktop of NEWCOMER_DISPLAY, from nothing, so that what is
#          missing comes through sudo; check-newcomer.sh checks the window from outside and closes
#          it. The command must end with status 0, ask apt for packages of the run list alone,
#          bring in none of the test or release tools, and leave every file in the user's home the
#          user's; then, started from /, its --version prints the version.
#   test   then root, as CI runs it (CI=true, a clean environment, no display, no input): from /,
#          scripts/test.sh of a clone of its own in the temporary folder, "/tmp/ci clone", which
#          must ask apt for the run and test lists alone and bring in none of the release tools.
#
#   newcomer-steps.sh BUNDLE EXCHANGE [run]
#
# BUNDLE is a git bundle of the commit to clone; EXCHANGE a folder shared with check-newcomer.sh,
# which gets the logs and the times at which the run command started and ended; "run" stops after
# the run command.
set -uo pipefail
bundle=$1 exchange=$2 only=${3:-}
readonly newcomer=newcomer
# Clones where a user or CI may make them: in a folder whose name has a space, and in the
# temporary folder.
readonly user_clone="/home/$newcomer/my projects/bodymeasures"
readonly ci_clone="/tmp/ci clone"
failures=0

say() { echo "[$(date -u +%T)] $*"; }
pass() { say "pass: $*"; }
fail() {
  say "FAIL: $*"
  failures=$((failures + 1))
}
took() { echo "$(($(date +%s) - $1)) s"; }
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }'; }

# names LIST...: every package name that the lists give, alternatives included.
names() {
  local list
  for list in "$@"; do
    grep -v -e '^#' -e '^$' "$ci_clone/scripts/packages/$list.txt" | tr '|' '\n' | tr -d ' '
  done | sort -u
}

# asked_only STEP LIST...: apt was asked, since the root was made, for packages of the lists alone;
# what it brought besides them it marked as installed automatically, for the packages' sake.
asked_only() {
  local step=$1 strangers
  shift
  strangers=$(comm -23 <(comm -13 <(echo "$fresh") <(apt-mark showmanual | sort)) <(names "$@"))
  if [ -z "$strangers" ]; then
    pass "$step: what it asked apt for is all in the lists $*"
  else
    fail "$step: it asked apt for packages that the lists $* do not give:" \
      "$(tr '\n' ' ' <<<"$strangers")"
  fi
}

# none_of STEP NAME...: none of these tools is installed, neither asked for nor brought in for
# another package's sake.
none_of() {
  local step=$1 found
  shift
  found=$(comm -12 <(installed | sort) <(printf '%s\n' "$@" | sort))
  if [ -z "$found" ]; then
    pass "$step: none of $* is installed"
  else
    fail "$step: these are installed: $(tr '\n' ' ' <<<"$found")"
  fi
}
# What the release proofs and the benchmarks bring, and, for the run command, the test tools.
release_tools=(qemu-user-static binfmt-support sbuild mmdebstrap autopkgtest reprotest
  diffoscope-minimal blhc valgrind linux-perf)
test_tools=(lintian orca weston clang llvm strace xvfb speech-dispatcher)

session=(PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "HOME=/home/$newcomer" "USER=$newcomer"
  "LOGNAME=$newcomer" SHELL=/bin/bash LANG=C.UTF-8)

# An installed machine knows its own name, which sudo looks up.
[ -e /etc/hosts ] ||
  printf '%s\n' "127.0.0.1 localhost" "127.0.1.1 $(hostname)" "::1 localhost ip6-localhost" \
    >/etc/hosts
useradd --create-home --shell /bin/bash --groups sudo "$newcomer"
echo "$newcomer ALL=(ALL:ALL) NOPASSWD: ALL" >"/etc/sudoers.d/$newcomer"
chmod 0440 "/etc/sudoers.d/$newcomer"
uid=$(id -u "$newcomer")
runuser -u "$newcomer" -- git -c advice.detachedHead=false clone -q "$bundle" "$user_clone" &&
  git -c advice.detachedHead=false clone -q "$bundle" "$ci_clone" || {
  say "FAIL: the tree could not be cloned from $bundle"
  exit 1
}
fresh=$(installed | sort)
source "$ci_clone/scripts/why.sh"
say "a fresh root: $(grep -c . <<<"$fresh") packages, git and sudo among them; the user $newcomer"
say "   its apt suites: $(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
  awk '$1 == "deb" { print $3 }' | paste -sd ' '); $(dpkg-query -W -f='${Package} ${Version}' libc6)"

say "== run: bash \"$user_clone/scripts/run.sh\", as $newcomer from the home folder at a desktop" \
  "(DISPLAY=$NEWCOMER_DISPLAY)"
install -d -m 0755 /run/user
install -d -m 0700 -o "$uid" -g "$(id -g "$newcomer")" "/run/user/$uid"
started=$(date +%s)
echo "$started" >"$exchange/run-started"
# The window is checked and closed from outside; a run that never opens one ends here.
timeout 1800 runuser -u "$newcomer" -- env -i "${session[@]}" DISPLAY="$NEWCOMER_DISPLAY" \
  XDG_RUNTIME_DIR="/run/user/$uid" \
  bash -c 'cd && exec bash "$1/scripts/run.sh"' _ "$user_clone" </dev/null >"$exchange/run.log" 2>&1
status=$?
date +%s >"$exchange/run-ended"
if [ "$status" -eq 0 ]; then
  pass "run: bash scripts/run.sh ended with status 0, $(took "$started") after it started"
else
  why_failed "$exchange/run.log"
  fail "run: bash scripts/run.sh ended with status $status after $(took "$started")"
fi
added=$(comm -13 <(echo "$fresh") <(installed | sort))
say "   it installed $(grep -c . <<<"$added") packages; it asked apt for:" \
  "$(sed -n 's/^Installing [0-9]* packages of the lists \(.*\)$/\1/p' "$exchange/run.log")"
echo "$added" >"$exchange/run-installed.txt"
asked_only run run
none_of run "${test_tools[@]}" "${release_tools[@]}"
strangers=$(find "/home/$newcomer" ! -user "$newcomer" -printf '%u %p\n')
if [ -z "$strangers" ]; then
  pass "run: every file in $newcomer's home is $newcomer's"
else
  fail "run: $(grep -c . <<<"$strangers") files in $newcomer's home are not theirs, such as:"
  head -n 20 <<<"$strangers" | sed 's/^/     /'
fi

# Started from another folder once more, by its path, now that all it needs is there.
version=$(runuser -u "$newcomer" -- env -i "${session[@]}" \
  bash -c 'cd / && exec bash "$1/scripts/run.sh" --version' _ "$user_clone" </dev/null 2>&1)
if [[ $version =~ (^|$'\n')bodymeasures\ [0-9.]+$ ]]; then
  pass "run: bash \"$user_clone/scripts/run.sh\" --version from / printed '${version##*$'\n'}'"
else
  fail "run: bash \"$user_clone/scripts/run.sh\" --version from / printed: $version"
fi

if [ "$only" = run ]; then
  [ "$failures" -eq 0 ]
  exit
fi

say "== test: bash \"$ci_clone/scripts/test.sh\", as root from / (CI=true, no display, no input)"
started=$(date +%s)
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root USER=root \
  LOGNAME=root SHELL=/bin/bash LANG=C.UTF-8 CI=true \
  bash -c 'cd / && exec bash "$1/scripts/test.sh"' _ "$ci_clone" </dev/null >"$exchange/test.log" 2>&1
status=$?
if [ "$status" -eq 0 ]; then
  pass "test: bash scripts/test.sh passed in $(took "$started")"
else
  why_failed "$exchange/test.log"
  fail "test: bash scripts/test.sh ended with status $status after $(took "$started")"
fi
asked_only test run test
none_of test "${release_tools[@]}"

[ "$failures" -eq 0 ]
