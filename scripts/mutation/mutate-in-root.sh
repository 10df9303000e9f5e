#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The mutation run in a fresh minimal root of another Debian release, against that release's
# compiler, Qt and faces: some mutants only another release's libraries tell apart (the gap above a
# label's text is 0 rows in Debian 12's faces and 3 in Debian 13's narrow one).
#
#   scripts/mutation/mutate-in-root.sh RELEASE [OPTION|FILE]...
#   scripts/mutation/mutate-in-root.sh trixie --window window/fonts.cpp
#
# RELEASE is bookworm, trixie or forky; the rest goes to scripts/mutation/mutate.sh as it is. The
# root is mmdebstrap's minbase with git, made in user namespaces from the release's suites as the
# release checks make theirs (scripts/release/roots.sh); the committed tree is cloned into it,
# mutate.sh installs the lists run and test there and runs, and the root goes when mmdebstrap ends.
# What is not committed is not in it. The output is kept in build-mutate-root/RELEASE.log.
# Exit status: 0 when no mutant lives that equivalent-mutants.txt does not list; 2 when the run
# could not start; any other when a mutant lives or the root could not be made (the log says which).
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
help_option "$@"
source "$root/scripts/release/roots.sh"

release=${1:-}
release_known "$release" || {
  echo "usage: $0 bookworm|trixie|forky [OPTION|FILE]..." >&2
  exit 2
}
shift
install_missing_packages newcomer
ensure_subordinate_ids || exit 2
mkdir -p "$root/build-mutate-root"
log=$root/build-mutate-root/$release.log
scratch=$(mktemp -d "${TMPDIR:-/var/tmp}/bodymeasures-mutate.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
git -C "$root" bundle create "$scratch/bodymeasures.bundle" HEAD >/dev/null 2>&1 || {
  echo "mutate-in-root: git could not bundle the tree's HEAD" >&2
  exit 2
}
# The options and files reach the root as words quoted for its shell, never as code.
printf '%q ' "$@" >"$scratch/arguments"
chmod 0644 "$scratch/bodymeasures.bundle" "$scratch/arguments"
mapfile -t sources < <(release_sources "$release")
[ ${#sources[@]} -gt 0 ] || { echo "mutate-in-root: no apt sources for the root" >&2; exit 2; }
mapfile -t apt_options < <(release_apt_options "$release")
echo "mutate-in-root: commit $(git -C "$root" rev-parse --short HEAD) in a fresh root of" \
  "$release ($(release_suites "$release")): mutate.sh $*" | tee "$log"
status=0
MUTATE_SCRATCH=$scratch \
  mmdebstrap --quiet --variant=minbase --mode=unshare --include=git "${apt_options[@]}" \
  --customize-hook='cp "$MUTATE_SCRATCH/bodymeasures.bundle" "$MUTATE_SCRATCH/arguments" "$1/tmp/"' \
  --customize-hook='chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 bash -c "git clone -q /tmp/bodymeasures.bundle /root/bodymeasures &&
      cd /root/bodymeasures && eval \"set -- \$(cat /tmp/arguments)\" &&
      exec bash scripts/mutation/mutate.sh \"\$@\""' \
  "$release" /dev/null "${sources[@]}" </dev/null 2>&1 | tee -a "$log" || status=$?
exit "$status"
