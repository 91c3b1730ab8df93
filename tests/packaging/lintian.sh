#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's checks of the package the suite built: any warning or error fails; the
# informational and pedantic tags are shown for the reader.
#   lintian.sh PACKAGE-FOLDER
set -euo pipefail
folder="$1"
version="$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Version)"
changes="$folder/hushtone_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
[ -f "$changes" ] || { echo "lintian: no $changes; package_build makes it" >&2; exit 1; }
# debhelper moves the program's debug symbols into a package of their own.
dbgsym="$folder/hushtone-dbgsym_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
symbols="$(dpkg-deb -c "$dbgsym")"
grep -q '/usr/lib/debug/.build-id/.*\.debug$' <<<"$symbols" ||
  { echo "lintian: $dbgsym holds no debug symbols" >&2; exit 1; }
lintian --fail-on error,warning --display-info --pedantic --show-overrides "$changes"
echo "lintian: $(basename "$changes") passed"
