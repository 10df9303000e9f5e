# SPDX-FileCopyrightText: 2026 The body measures developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the release tools: the one place where roots of a Debian release are made and kept.
# Every root is an mmdebstrap tarball made in user namespaces (unshare): no daemon, no root needed.
#
#   release_root RELEASE VARIANT [ARCH]   prints the path of the kept tarball, making it first when
#                                         there is none, it is a week old or its recipe changed
#   arch_runnable ARCH                    true when this machine runs ARCH's programs, natively or
#                                         through qemu-user-static; otherwise says why in one line
#
# RELEASE is bookworm, trixie or forky; VARIANT an mmdebstrap variant (buildd, minbase); ARCH a
# Debian architecture, by default this machine's. The tarballs live in $BODY_RELEASE_CACHE (by
# default ~/.cache/bodymeasures/releases) with their recipes beside them; sbuild and autopkgtest
# upgrade or update them from the mirror before use, so a kept one is never stale. A lock per
# tarball lets two checks ask for the same one at once.

release_cache=${BODY_RELEASE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bodymeasures/releases}
host_arch=$(dpkg --print-architecture)

# release_known RELEASE: true for the releases the tools prove.
release_known() { [[ $1 == bookworm || $1 == trixie || $1 == forky ]]; }

# machine_archive: this machine's own apt sources of Debian's archive for the suites of its own
# release, as an installed Debian has them (the release, its updates and its security suites), one
# "URI SUFFIX" a line, the suffix empty, -updates or -security. apt reads them itself, from
# sources.list and sources.list.d in either form, and knows a source's origin from the index it
# last fetched from there.
machine_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 'Component: main' \
    'Origin: Debian' |
    awk -v release="$codename" '$2 == release || $2 == release "-updates" ||
      $2 == release "-security" { sub(/\/$/, "", $1); print $1, substr($2, length(release) + 1) }' |
    sort -u
}

# release_sources RELEASE: the apt sources of a root of RELEASE, one a line: those of this
# machine's own release, taken over to RELEASE, so that a root has what an installed machine has
# and fetches from where this machine does. Testing may lack the updates or security suite: a
# suite that the archive does not publish is left out.
release_sources() {
  local uri suffix found=0 index
  index=$(mktemp)
  while read -r uri suffix; do
    if [ -n "$suffix" ] &&
      ! /usr/lib/apt/apt-helper download-file "$uri/dists/$1$suffix/InRelease" "$index" \
        >/dev/null 2>&1; then
      continue
    fi
    echo "deb $uri $1$suffix main"
    found=1
  done < <(machine_archive)
  rm -f "$index"
  [ "$found" -eq 1 ] || {
    echo "roots: this machine's apt sources give no suite of Debian's archive for its own" \
      "release (/etc/apt/sources.list, sources.list.d), or apt has not fetched their indexes" \
      "yet (as root: apt-get update)" >&2
    return 2
  }
}

# release_suites RELEASE: the suites of a root of RELEASE, on one line.
release_suites() { release_sources "$1" | awk '{ print $3 }' | sort -u | paste -sd ' '; }

# release_apt_options RELEASE: mmdebstrap options for apt in that release's roots, one a line. The
# mirror serves a snapshot of testing whose Release file is past its Valid-Until date.
release_apt_options() {
  [ "$1" != forky ] || echo '--aptopt=Acquire::Check-Valid-Until "false"'
}

# Unshare maps the ids inside a root onto a subordinate range of the user who runs it. As root
# under CI=true the range is added, as the scripts install packages there; anyone else is told the
# line to add. Several checks side by side: one adds it, the others then find it.
ensure_subordinate_ids() {
  local user
  user=$(id -un)
  has_subordinate_ids "$user" && return
  if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    local lock
    exec {lock}>"${TMPDIR:-/tmp}/bodymeasures-subordinate-ids.lock"
    flock "$lock"
    if ! has_subordinate_ids "$user"; then
      usermod --add-subuids 100000-165535 --add-subgids 100000-165535 "$user"
      echo "roots: gave $user the subordinate ids 100000-165535" >&2
    fi
    exec {lock}>&-
    return
  fi
  echo "roots: $user needs a subordinate id range in /etc/subuid and /etc/subgid: add the line" \
    "'$user:100000:65536' to both (as root: usermod --add-subuids 100000-165535" \
    "--add-subgids 100000-165535 $user)" >&2
  return 2
}
has_subordinate_ids() {
  local map
  for map in /etc/subuid /etc/subgid; do
    grep -qE "^($1|$(id -u)):[0-9]+:[0-9]+$" "$map" 2>/dev/null || return 1
  done
}

# Foreign architectures run through qemu-user-static, which the kernel finds through binfmt_misc.
# true when this machine can run ARCH's programs; otherwise it says in one line why not.
arch_runnable() {
  local arch=$1
  [ "$arch" = "$host_arch" ] && return
  if ! grep -q '^enabled$' /proc/sys/fs/binfmt_misc/status 2>/dev/null; then
    # binfmt_misc may be built in but not mounted; mounting it needs root.
    if [ "$(id -u)" -eq 0 ] && [ -d /proc/sys/fs/binfmt_misc ]; then
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
      command -v update-binfmts >/dev/null && update-binfmts --enable >/dev/null 2>&1 || true
    fi
  fi
  if ! grep -q '^enabled$' /proc/sys/fs/binfmt_misc/status 2>/dev/null && [ "$arch" != i386 ]; then
    echo "roots: binfmt_misc is not available here, so $arch's programs cannot run under" \
      "qemu-user-static (as root: mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc)" >&2
    return 1
  fi
  # Without -n: arch-test counts an emulator that binfmt_misc hands the programs to, which is the
  # point here (-n would leave it out and find only what the processor runs itself).
  arch-test "$arch" >/dev/null 2>&1 && return
  echo "roots: this machine cannot run $arch's programs (arch-test $arch fails; for a foreign" \
    "architecture install qemu-user-static and binfmt-support)" >&2
  return 1
}

release_root() {
  local release=$1 variant=$2 arch=${3:-$host_arch}
  local file=$release_cache/$release-$arch-$variant.tar log started status=0 sources
  local recipe=("--variant=$variant" --mode=unshare "--arch=$arch")
  # mmdebstrap runs the root's maintainer scripts, so it needs the architecture runnable too; said
  # here in one line rather than as the end of its log.
  arch_runnable "$arch" || return 2
  mapfile -t -O ${#recipe[@]} recipe < <(release_apt_options "$release")
  sources=$(release_sources "$release") || return 2
  recipe+=("$release" "$file" "$sources")
  mkdir -p "$release_cache"
  local lock
  exec {lock}>"$file.lock"
  flock "$lock"
  if [ -f "$file" ] && [ -n "$(find "$file" -mtime -7)" ] &&
    [ "$(printf '%s\n' "${recipe[@]}")" = "$(cat "$file.recipe" 2>/dev/null)" ]; then
    echo "root: $file, kept from $(date -u -r "$file" '+%F %R UTC')" >&2
  else
    started=$EPOCHSECONDS
    rm -f "$file" "$file.recipe"
    log=$(mktemp)
    mmdebstrap --quiet "${recipe[@]}" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      tail -n 20 "$log" >&2
      rm -f "$log" "$file"
      exec {lock}>&-
      echo "roots: mmdebstrap could not make the $release $arch $variant root" >&2
      return 2
    fi
    rm -f "$log"
    printf '%s\n' "${recipe[@]}" >"$file.recipe"
    echo "root: $file, made with mmdebstrap --variant=$variant in" \
      "$((EPOCHSECONDS - started)) s" >&2
  fi
  exec {lock}>&-
  echo "$file"
}
