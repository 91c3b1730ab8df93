#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package the build, the program and the test suite need.
# Both README commands and CI call this; it is the only package list.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev  # fuzz targets (fuzz/run.sh)
  # Qt 6 and coroutines
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qcoro-qt6-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n  # lupdate, lrelease and Qt's own catalogues
  # platform libraries
  libglib2.0-dev libglib2.0-bin libxcb1-dev libxcb-ewmh-dev libxcb-randr0-dev
  libxcb-icccm4-dev libatspi2.0-dev libdbus-1-dev libfontconfig-dev
  # benchmarks
  libbenchmark-dev
  dconf-service dconf-gsettings-backend  # the switch-latency bench on the backend GNOME uses
  # real components the tests start themselves
  xvfb xauth dbus dbus-x11 gsettings-desktop-schemas openbox xdotool x11-utils
  gnome-shell gjs  # the GNOME Shell route: a headless shell and its script runtime
  sway foot libwayland-dev  # the wlroots route: headless Sway, foot windows, wayland-scanner
  kwin-wayland qt6-wayland  # the KDE route: KWin's virtual backend and Qt's Wayland client plugin
  libkf5globalaccel-bin  # KDE's global shortcut service, for the keyboard shortcut tests
  desktop-file-utils appstream appstream-util  # validate the packaging files
  debhelper lintian  # build and check the Debian package (scripts/build-package.sh)
  dex trayer procps  # an XDG autostart runner, an XEmbed tray and pgrep for the desktop-citizen tests
  openssl  # the update tests make a throw-away certificate
  e2fsprogs  # chattr: the lockdown test makes a settings folder read-only even for root
  chromium firefox-esr at-spi2-core python3
  python3-gi gir1.2-atspi-2.0  # the accessibility test reads the tree as a screen reader does
  # what a desktop machine has installed: the private buses must not start it
  xdg-desktop-portal xdg-desktop-portal-gtk
  fonts-inter fonts-dejavu-core  # the faces the views pin
  vim-common  # one of the installed applications, with its icon, in the main window's pictures
  mmdebstrap  # the Debian sid root the newer desktops are tested in (scripts/debian-root.sh)
)
# scripts/test-sid.sh derives the sid root's list from this one.
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
