#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the store data's screenshots again with the screenshot tests and copies the ones it
# names into packaging/screenshots, where the repository keeps them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --parallel 4 --target tst_mainscreenshots tst_onboarding
ctest --preset dev -R '^(tst_mainscreenshots|tst_onboarding)$'
mkdir -p packaging/screenshots
grep -o '<image>[^<]*</image>' packaging/app.hushtone.Hushtone.metainfo.xml.in |
  sed 's/<[^>]*>//g' | while read -r url; do
  cp "build/dev/screenshots/$(basename "$url")" packaging/screenshots/
  echo "packaging/screenshots/$(basename "$url")"
done
