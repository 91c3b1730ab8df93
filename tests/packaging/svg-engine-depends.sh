#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The built package must bring in Qt's SVG icon engine, which draws the tray's state icons, on
# Debian 12 and on the Debian after it: Debian 12 ships the engine in libqt6svg6, later
# releases (from 6.7.2-5) in qt6-svg-plugins, and their libqt6svg6 has none. The Depends field
# is read from the .deb and each system's packages are tried against it the way apt would:
# some alternative group has to be met by the package that ships the engine there, and not by
# a package without it.
#   svg-engine-depends.sh PACKAGE-FOLDER
set -euo pipefail
folder="$1"
version="$(dpkg-parsechangelog -l "$(dirname "$0")/../../debian/changelog" -S Version)"
deb="$folder/hushtone_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
[ -f "$deb" ] || { echo "svg-engine-depends: no $deb; package_build makes it" >&2; exit 1; }
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"

# Whether one alternative ("name" or "name (op version)", any architecture qualifier dropped)
# is met by the package NAME at VERSION.
alternative_met() {
  local alternative="$1" name="$2" version="$3" wanted op bound
  alternative="$(sed -e 's/^ *//' -e 's/ *$//' <<<"$alternative")"
  wanted="$(sed -e 's/[ (].*//' -e 's/:.*//' <<<"$alternative")"
  [ "$wanted" = "$name" ] || return 1
  [[ "$alternative" == *"("* ]] || return 0
  op="$(sed -n 's/.*(\s*\([<>=]*\)\s*\([^ )]*\)\s*).*/\1/p' <<<"$alternative")"
  bound="$(sed -n 's/.*(\s*\([<>=]*\)\s*\([^ )]*\)\s*).*/\2/p' <<<"$alternative")"
  case "$op" in
  "<<") op=lt ;; "<=") op=le ;; "=") op=eq ;; ">=") op=ge ;; ">>") op=gt ;;
  *) echo "svg-engine-depends: cannot read '$alternative'" >&2; exit 1 ;;
  esac
  dpkg --compare-versions "$version" "$op" "$bound"
}

# Whether an alternative group (a|b|c) is met by NAME at VERSION.
group_met() {
  local group="$1" name="$2" version="$3" alternative
  IFS='|' read -r -a alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    alternative_met "$alternative" "$name" "$version" && return 0
  done
  return 1
}

# SYSTEM ENGINE-PACKAGE ENGINE-VERSION [PACKAGE-WITHOUT-ENGINE VERSION]: some group is met
# by the engine's package and, on the systems where the library has no engine, not by it.
check() {
  local system="$1" engine="$2" engine_version="$3" other="${4:-}" other_version="${5:-}"
  local group
  IFS=',' read -r -a groups <<<"$depends"
  for group in "${groups[@]}"; do
    group_met "$group" "$engine" "$engine_version" || continue
    if [ -n "$other" ] && group_met "$group" "$other" "$other_version"; then
      continue
    fi
    echo "svg-engine-depends: $system: '$(sed 's/^ *//' <<<"$group")' brings in $engine"
    return 0
  done
  echo "svg-engine-depends: $system: nothing in Depends brings in the SVG icon engine" \
    "($engine $engine_version${other:+; $other $other_version has none})" >&2
  return 1
}

status=0
# This machine (Debian 12): whichever package ships the engine, at its installed version.
engine="$(dpkg-query -S '*/qt6/plugins/iconengines/libqsvgicon.so' | head -n1 | cut -d: -f1)"
[ -n "$engine" ] || { echo "svg-engine-depends: no SVG icon engine installed here" >&2; exit 1; }
check "this system" "$engine" "$(dpkg-query -W -f='${Version}' "$engine")" || status=1
# The Debian after 12, where the engine left the library (sid's versions when this was made).
check "Debian after 12" qt6-svg-plugins 6.11.2-2 libqt6svg6 6.11.2-2 || status=1
check "the release that split it" qt6-svg-plugins 6.7.2-5 libqt6svg6 6.7.2-5 || status=1
exit "$status"
