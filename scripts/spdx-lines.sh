#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every source file of the repository its licence line,
#   SPDX-License-Identifier: GPL-3.0-or-later
# as a comment in the file's own syntax, near the top (after a #! line, an XML declaration
# or a document type). A file that names a licence already keeps it (the store data is
# CC0-1.0). Data that cannot hold a comment or is written by a tool (JSON, PNG, message
# catalogues, fuzz seeds, Markdown) is left alone; debian/copyright covers it.
#   scripts/spdx-lines.sh           add the line where it is missing
#   scripts/spdx-lines.sh --check   list the source files without one; fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
line="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment form a file takes, or nothing when it is no source file.
style() {
  case "$1" in
    fuzz/corpus/*) ;;
    *.cpp | *.h | *.h.in | *.cpp.in | *.js | *.js.in) echo slashes ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | .ci/run | debian/rules) echo hash ;;
    *.desktop) echo hash ;;
    *.xml | *.xml.in | *.qrc | *.svg | *.html) echo markup ;;
    *.1) echo roff ;;
  esac
}

files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||'
  fi
}

has_line() {
  head -n 5 "$1" | grep -q 'SPDX-License-Identifier:'
}

add_line() {
  local file="$1" comment first
  case "$(style "$file")" in
    slashes) comment="// $line" ;;
    hash) comment="# $line" ;;
    markup) comment="<!-- $line -->" ;;
    roff) comment=".\\\" $line" ;;
  esac
  first="$(head -n 1 "$file")"
  case "$first" in
    '#!'* | '<?xml'* | '<!DOCTYPE'* | '<!doctype'*)
      { printf '%s\n%s\n' "$first" "$comment"; tail -n +2 "$file"; } >"$file.spdx" ;;
    *) { printf '%s\n' "$comment"; cat "$file"; } >"$file.spdx" ;;
  esac
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
}

check=0
[ "${1:-}" = --check ] && check=1
missing=0 added=0
while IFS= read -r file; do
  [ -f "$file" ] && [ -n "$(style "$file")" ] || continue
  has_line "$file" && continue
  if [ "$check" -eq 1 ]; then
    echo "no licence line: $file" >&2
    missing=$((missing + 1))
  else
    add_line "$file"
    added=$((added + 1))
  fi
done < <(files)

if [ "$check" -eq 1 ]; then
  [ "$missing" -eq 0 ] || {
    echo "spdx-lines: $missing source files lack their licence line; scripts/spdx-lines.sh adds it" >&2
    exit 1
  }
  echo "spdx-lines: every source file names its licence"
else
  echo "spdx-lines: added the licence line to $added files"
fi
