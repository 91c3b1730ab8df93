#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package the suite built into a clean Debian 12, made from the Debian archive
# with mmdebstrap and holding nothing of this machine, runs the installed program there and
# removes the package again (see in-clean-system.sh). The tree itself stays as it was made:
# everything happens in a throw-away layer over it.
# Exit status 77 (a skip) when the Debian archive cannot be reached.
#   clean-system.sh PACKAGE-FOLDER
set -euo pipefail
folder="$(realpath "$1")"
source="$(cd "$(dirname "$0")/../.." && pwd)"
version="$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)"
deb="$folder/hushtone_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
[ -f "$deb" ] || { echo "clean-system: no $deb; package_build makes it" >&2; exit 1; }

# Only what the test itself needs to drive the program: an X server, a bus, a window lister
# and the desktop entry validator. The program's own needs come from the package.
status=0
root="$("$source/scripts/debian-root.sh" make bookworm xvfb xauth dbus x11-utils \
  desktop-file-utils)" || status=$?
[ "$status" -eq 3 ] && exit 77
[ "$status" -eq 0 ] || exit "$status"
"$source/scripts/debian-root.sh" enter "$root" --bind "$folder" -- \
  bash "$source/tests/packaging/in-clean-system.sh" "$deb" "$version"
