#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a Debian root tree from the Debian archive with Debian's mmdebstrap, keeps it on the
# machine, and runs commands inside it. The suite uses it to run against the newer desktops of
# Debian sid; the install test uses it for a clean Debian 12.
#
#   scripts/debian-root.sh make SUITE PACKAGE...
#       Prints the path of a root tree of SUITE (bookworm, trixie, sid, ...) holding PACKAGE...
#       and their dependencies (no Recommends), besides Debian's essential packages, apt and
#       mount. The tree is kept under
#       $HUSHTONE_ROOT_CACHE/<key> (default /var/cache/hushtone/roots/<key>), where the key is
#       made from the suite and the sorted package list, so a second call with the same list
#       prints the same tree at once. A tree is only ever published whole: an interrupted run
#       leaves nothing that a later call would take for finished. Concurrent calls for the same
#       key wait for each other.
#       Everything but the path goes to stderr. Exit status 3 means the Debian archive
#       ($HUSHTONE_DEBIAN_MIRROR, default http://deb.debian.org/debian) could not be reached.
#
#   scripts/debian-root.sh enter ROOT [--bind PATH]... [--writable] [--] COMMAND [ARG...]
#       Runs COMMAND inside ROOT in a private mount namespace, switched to with pivot_root
#       rather than chroot: a chrooted process may not make a user namespace, and the Sway tests
#       run `unshare --user` as root. /proc, /dev, /sys and /tmp are the machine's own; the
#       current source tree (the git top level of this script) and every --bind PATH appear at
#       the same path inside. Unless --writable is given, ROOT itself is not changed: writes go
#       to a throw-away overlay that vanishes when COMMAND ends, so every run starts from the
#       tree as it was made. Paths bound in are shared with the machine either way.
#       The exit status is COMMAND's. Needs root.
#
#   scripts/debian-root.sh key SUITE PACKAGE...
#       Prints the cache key alone (what `make` would name the tree).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${HUSHTONE_ROOT_CACHE:-/var/cache/hushtone/roots}"
mirror="${HUSHTONE_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

die() {
  echo "debian-root: $*" >&2
  exit "${exit_status:-1}"
}

need_root() {
  [ "$(id -u)" -eq 0 ] || die "$1 needs root (mmdebstrap and the mount namespace)"
}

# Bump when the way a tree is made changes, so old trees are not taken for new ones.
format=1

root_key() {
  local suite="$1"
  shift
  local list
  list="$(printf '%s\n' "$@" | sort -u | tr '\n' ' ')"
  printf '%s-%s\n' "$suite" "$(printf 'format %s\nsuite %s\npackages %s\nmirror %s\n' \
    "$format" "$suite" "$list" "$mirror" | sha256sum | cut -c1-16)"
}

archive_reachable() {
  local suite="$1" probe
  probe="$(mktemp)"
  # apt-helper is part of apt, so this works on any Debian without curl or wget.
  if timeout 60 /usr/lib/apt/apt-helper download-file "$mirror/dists/$suite/Release" "$probe" \
    >/dev/null 2>&1 && [ -s "$probe" ]; then
    rm -f "$probe"
    return 0
  fi
  rm -f "$probe"
  return 1
}

make_root() {
  [ $# -ge 1 ] || die "usage: debian-root.sh make SUITE PACKAGE..."
  local suite="$1"
  shift
  # `enter` needs umount inside the tree, and mount is not an essential package.
  set -- "$@" mount
  local key tree
  key="$(root_key "$suite" "$@")"
  tree="$cache/$key"
  if [ -f "$tree/.hushtone-root-complete" ]; then
    echo "$tree"
    return 0
  fi
  need_root "making a root"
  command -v mmdebstrap >/dev/null 2>&1 ||
    die "mmdebstrap is not installed (scripts/install-deps.sh installs it)"
  mkdir -p "$cache"
  exec 9>"$cache/$key.lock"
  flock 9
  if [ -f "$tree/.hushtone-root-complete" ]; then
    echo "$tree"
    return 0
  fi
  if ! archive_reachable "$suite"; then
    exit_status=3 die "cannot reach the Debian archive: $mirror/dists/$suite/Release" \
      "did not download. A $suite root has to be made from it once per package list;" \
      "check the network or set HUSHTONE_DEBIAN_MIRROR to a reachable mirror."
  fi
  local partial="$cache/.$key.partial"
  rm -rf "$partial"
  local options=(--variant=apt --mode=root --format=directory
    --aptopt='APT::Install-Recommends "false"')
  # sid and the testing suite are rebuilt constantly and their Release file can read as expired
  # against the machine clock; the signature is still checked.
  case "$suite" in
    sid | unstable | testing | experimental)
      options+=(--aptopt='Acquire::Check-Valid-Until "false"')
      ;;
  esac
  if [ $# -gt 0 ]; then
    options+=("--include=$(IFS=,; echo "$*")")
  fi
  echo "debian-root: making a $suite root with $# packages in $tree (a few minutes, once)" >&2
  local start
  start=$(date +%s)
  if ! mmdebstrap "${options[@]}" "$suite" "$partial" "$mirror" >&2; then
    rm -rf "$partial"
    if ! archive_reachable "$suite"; then
      exit_status=3 die "lost the Debian archive at $mirror while making the $suite root"
    fi
    die "mmdebstrap could not make the $suite root (see its messages above)"
  fi
  date -u +%FT%TZ >"$partial/.hushtone-root-complete"
  printf '%s\n' "$@" | sort -u >"$partial/.hushtone-root-packages"
  rm -rf "$tree"
  mv "$partial" "$tree"
  echo "debian-root: made $tree in $(($(date +%s) - start)) s ($(du -sh "$tree" | cut -f1))" >&2
  echo "$tree"
}

enter_root() {
  [ $# -ge 1 ] || die "usage: debian-root.sh enter ROOT [--bind PATH]... [--writable] [--] COMMAND..."
  local root="$1"
  shift
  local binds=("$here") writable=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --bind)
        binds+=("$(realpath "$2")")
        shift 2
        ;;
      --writable)
        writable=1
        shift
        ;;
      --)
        shift
        break
        ;;
      *) break ;;
    esac
  done
  [ $# -ge 1 ] || die "enter: no command given"
  [ -f "$root/.hushtone-root-complete" ] || die "$root is not a finished root tree"
  need_root "entering a root"
  root="$(realpath "$root")"
  # The namespace setup runs as a script of its own so its mounts never leak to the machine;
  # the only trace outside is the empty mount point, removed afterwards.
  local base status=0
  base="$(mktemp -d /run/hushtone-root.XXXXXX)"
  HUSHTONE_ENTER_ROOT="$root" HUSHTONE_ENTER_BASE="$base" HUSHTONE_ENTER_WRITABLE="$writable" \
    HUSHTONE_ENTER_BINDS="$(printf '%s\n' "${binds[@]}")" \
    unshare --mount --propagation private -- bash -c "$enter_script" debian-root "$@" || status=$?
  rmdir "$base" 2>/dev/null || true
  return "$status"
}

# Runs inside the new mount namespace as root. The overlay's upper and work folders live in a
# tmpfs of this namespace, so they disappear with it.
enter_script='
set -euo pipefail
root="$HUSHTONE_ENTER_ROOT"
base="$HUSHTONE_ENTER_BASE"
mount -t tmpfs -o mode=755 tmpfs "$base"
new="$base/tree"
mkdir -p "$new"
if [ "$HUSHTONE_ENTER_WRITABLE" = 1 ]; then
  mount --bind "$root" "$new"
else
  mkdir -p "$base/upper" "$base/work"
  mount -t overlay overlay -o "lowerdir=$root,upperdir=$base/upper,workdir=$base/work" "$new"
fi
mount -t proc proc "$new/proc"
mount --rbind /dev "$new/dev"
mount --rbind /sys "$new/sys"
mount --rbind /tmp "$new/tmp"
mkdir -p "$new/run"
mount -t tmpfs -o mode=755 tmpfs "$new/run"
[ -f /etc/resolv.conf ] && mount --bind /etc/resolv.conf "$new/etc/resolv.conf" 2>/dev/null || true
while IFS= read -r path; do
  [ -n "$path" ] || continue
  mkdir -p "$new$path"
  mount --rbind "$path" "$new$path"
done <<<"$HUSHTONE_ENTER_BINDS"
mkdir -p "$new/.old-root"
cd "$new"
pivot_root . .old-root
cd /
umount -l /.old-root
rmdir /.old-root 2>/dev/null || true
unset HUSHTONE_ENTER_ROOT HUSHTONE_ENTER_BASE HUSHTONE_ENTER_WRITABLE HUSHTONE_ENTER_BINDS
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
exec "$@"
'

case "${1:-}" in
  make)
    shift
    make_root "$@"
    ;;
  enter)
    shift
    enter_root "$@"
    ;;
  key)
    shift
    [ $# -ge 1 ] || die "usage: debian-root.sh key SUITE PACKAGE..."
    root_key "$@" mount
    ;;
  *)
    die "usage: debian-root.sh make SUITE PACKAGE... | enter ROOT [--bind PATH]... [--writable] [--] COMMAND... | key SUITE PACKAGE..."
    ;;
esac
