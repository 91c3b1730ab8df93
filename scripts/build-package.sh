#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package hushtone_<version>_<arch>.deb (and its -dbgsym package) from
# this source tree with dpkg-buildpackage, in a copy of the tree, so that neither the tree
# nor the folder around it gets build leftovers.
#   scripts/build-package.sh [OUTPUT-FOLDER]     default: build/package
# Prints the path of the .deb last. HUSHTONE_PACKAGE_JOBS sets the build's parallel jobs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
here="$PWD"
out="$(realpath -m "${1:-build/package}")"
scripts/install-deps.sh
jobs="${HUSHTONE_PACKAGE_JOBS:-$(nproc)}"

version="$(dpkg-parsechangelog -l debian/changelog -S Version)"
work="$out/hushtone-$version"
rm -rf "$work"
mkdir -p "$work"
# The files git knows and new ones it does not ignore, so the package is made from what the
# developer sees; a tree without git is copied whole, build folders apart.
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$here" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar -C "$here" --null -T - -cf - | tar -C "$work" -xf -
else
  tar -C "$here" --exclude=./build --exclude=./.git -cf - . | tar -C "$work" -xf -
fi

arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
rm -f "$out/hushtone_${version}_${arch}".{deb,buildinfo,changes} \
  "$out/hushtone-dbgsym_${version}_${arch}.deb"
(cd "$work" && dpkg-buildpackage --build=binary --no-sign -j"$jobs") >"$out/build.log" 2>&1 || {
  tail -n 60 "$out/build.log" >&2
  echo "build-package: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
rm -rf "$work"
echo "$out/hushtone_${version}_${arch}.deb"
