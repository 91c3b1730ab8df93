#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates the store data with the AppStream of Debian sid, in a root tree of its own.
# Exit status 77 (a skip) when the Debian archive cannot be reached to make that tree.
set -euo pipefail
metainfo="$(realpath "$1")"
source="$(cd "$(dirname "$0")/../.." && pwd)"
status=0
root="$("$source/scripts/debian-root.sh" make sid appstream)" || status=$?
[ "$status" -eq 3 ] && exit 77
[ "$status" -eq 0 ] || exit "$status"
"$source/scripts/debian-root.sh" enter "$root" --bind "$(dirname "$metainfo")" -- \
  sh -c 'appstreamcli --version && appstreamcli validate --no-net --pedantic "$1"' sh "$metainfo"
