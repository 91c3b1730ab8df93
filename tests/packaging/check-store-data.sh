#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the validators cannot know: that the store data, the Debian changelog and the build
# name the same release, that every screenshot the store data names is in the repository,
# that the icons it and the desktop entry name exist, and that the licence is the whole
# GPL version 3.
#   check-store-data.sh METAINFO VERSION RELEASE-DATE
set -euo pipefail
metainfo="$1" version="$2" date="$3"
source="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
fail() {
  echo "check-store-data: $*" >&2
  failures=$((failures + 1))
}

grep -q "<release version=\"$version\" date=\"$date\"" "$metainfo" ||
  fail "the newest release in $metainfo is not $version of $date"
first_release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1)"
[ "$first_release" = "<release version=\"$version\"" ] ||
  fail "the first release listed ($first_release) is not the newest, $version"
changelog="$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)"
[ "$changelog" = "$version" ] || fail "debian/changelog is at $changelog, the build at $version"
changelog_date="$(date -u -d "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Date)" +%F)"
[ "$changelog_date" = "$date" ] ||
  fail "debian/changelog dates $version $changelog_date, the build $date"

grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the store data does not name the licence GPL-3.0-or-later"
cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 ||
  fail "LICENSE is not the text of the GPL version 3"

shots=0
while read -r url; do
  shots=$((shots + 1))
  [ -f "$source/packaging/screenshots/$(basename "$url")" ] ||
    fail "screenshot $url is not in packaging/screenshots"
done < <(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g')
[ "$shots" -gt 0 ] || fail "the store data shows no screenshot"

icon="$(sed -n 's/^Icon=//p' "$source/packaging/app.hushtone.Hushtone.desktop")"
[ -f "$source/packaging/$icon.svg" ] || fail "the desktop entry's icon $icon has no file"
for state in "" -off -failed; do
  file="$source/packaging/symbolic/app.hushtone.Hushtone$state-symbolic.svg"
  [ -f "$file" ] || fail "the tray icon $(basename "$file") is missing"
done

[ "$failures" -eq 0 ] || exit 1
echo "check-store-data: release $version of $date, $shots screenshots, icons and licence in place"
