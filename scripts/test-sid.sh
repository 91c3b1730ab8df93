#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and runs its whole suite inside a Debian sid root: sid's GCC and Qt, and
# the newer GNOME Shell, KWin, Sway and Chromium that current distributions ship. The root is
# made on the first run (a few minutes, about 3 GB) and kept for later ones; see
# scripts/debian-root.sh. The build goes to build/sid, next to the machine's own builds.
#   scripts/test-sid.sh                 build and run everything
#   scripts/test-sid.sh -R REGEX ...    build everything, run only the tests ctest selects
# HUSHTONE_JOBS=N sets the parallel build and test jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."

# The machine's list, with sid's names where they differ: sid's clang runtime has no version
# in its name, appstream-glib's validator and trayer are gone from Debian after 12 (the tray
# test's XEmbed case skips without trayer), KDE's global shortcut service is Plasma 6's daemon
# there, and the root needs no mmdebstrap of its own.
# Xwayland is what sid's GNOME Shell starts for X11 clients; sid keeps Qt's SVG icon engine,
# which draws the tray's state icons, in a package of its own.
mapfile -t packages < <(scripts/install-deps.sh --list |
  sed -e '/^mmdebstrap$/d' -e '/^appstream-util$/d' -e '/^trayer$/d' \
    -e 's/^libkf5globalaccel-bin$/kglobalacceld/' \
    -e 's/^libclang-rt-14-dev$/libclang-rt-dev/')
packages+=(xwayland qt6-svg-plugins)

start=$(date +%s)
status=0
root="$(scripts/debian-root.sh make sid "${packages[@]}")" || status=$?
if [ "$status" -ne 0 ]; then
  echo "test-sid: no Debian sid root (see above), so the suite did not run against sid" >&2
  exit "$status"
fi
made=$(date +%s)
echo "test-sid: sid root ready in $((made - start)) s: $root"
jobs="${HUSHTONE_JOBS:-$(nproc)}"
scripts/debian-root.sh enter "$root" -- env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'set -euo pipefail
    cd "$1"
    shift
    jobs="$1"
    shift
    echo "test-sid: $(gcc --version | head -1); Qt $(qtpaths6 --qt-version 2>/dev/null || echo "?")"
    cmake --preset sid
    cmake --build --preset sid --parallel "$jobs"
    built=$(date +%s)
    ctest --preset sid --parallel "$jobs" "$@"
    echo "test-sid: tests ran in $(($(date +%s) - built)) s"' test-sid "$PWD" "$jobs" "$@"
echo "test-sid: done in $(($(date +%s) - start)) s"
