#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside the clean Debian 12 tree of clean-system.sh, as root: installs the package with
# apt as a user would (its dependencies from the archive, no Recommends), checks what the
# desktop needs to list and start it, starts it as an ordinary user on a private X server and
# bus until its main window is up, quits it with SIGTERM, removes the package and checks that
# every path of the package went and nothing else changed. The user's own settings stay in
# their home, as with any package.
#   in-clean-system.sh DEB VERSION
set -euo pipefail
deb="$1" version="$2"
work="$(mktemp -d /tmp/hushtone-clean-system.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
step() { echo "== $*"; }
# setpriv runs the command in place (runuser would stand between it and its signals).
as_tester=(setpriv --reuid=tester --regid=tester --init-groups --)
fail() {
  echo "in-clean-system: $*" >&2
  exit 1
}
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

# Every path of the system, leaving out the other mounts (/proc, /tmp, the source tree, …),
# and what apt and dpkg keep about their own work.
snapshot() {
  find / -xdev \( -path /var/lib/apt -o -path /var/cache -o -path /var/log \
    -o -path /var/lib/dpkg -o -path /home \) -prune -o -print | sort >"$1"
}

step "preparing the system"
useradd --create-home --shell /bin/bash tester
# The package's dependencies come from the archive; without it there is nothing to test (77:
# the suite counts it as skipped, as it does when the tree cannot be made).
apt-get update -qq || { echo "in-clean-system: cannot reach the Debian archive" >&2; exit 77; }

step "apt install $(basename "$deb")"
apt-get install -y -qq --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt could not install the package"; }
dpkg-query -W -f='${Package} ${Version} ${Status}\n' hushtone
[ "$(dpkg-query -W -f='${Version}' hushtone)" = "$version" ] || fail "installed the wrong version"

step "what the desktop reads"
entry=/usr/share/applications/app.hushtone.Hushtone.desktop
desktop-file-validate "$entry"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
icon="$(sed -n 's/^Icon=//p' "$entry")"
command -v "$exec_name" >/dev/null || fail "the entry starts $exec_name, which is not on PATH"
for file in "/usr/share/icons/hicolor/scalable/apps/$icon.svg" \
  /usr/share/icons/hicolor/symbolic/apps/app.hushtone.Hushtone{,-off,-failed}-symbolic.svg \
  /usr/share/metainfo/app.hushtone.Hushtone.metainfo.xml \
  /usr/share/gnome-shell/extensions/focus@hushtone.app/{extension.js,metadata.json} \
  /usr/share/doc/hushtone/copyright /usr/share/man/man1/hushtone.1.gz; do
  [ -s "$file" ] || fail "$file is not installed"
done
# Qt's SVG icon engine draws the tray's state icons: a dependency, not a recommendation.
compgen -G '/usr/lib/*/qt6/plugins/iconengines/libqsvgicon.so' >/dev/null ||
  fail "Qt's SVG icon engine is not installed, so the tray icons would be blank"

step "hushtone --version without a display"
answer="$("${as_tester[@]}" env -u DISPLAY -u WAYLAND_DISPLAY hushtone --version)"
[ "$answer" = "Hushtone $version" ] || fail "--version answered '$answer'"
"${as_tester[@]}" hushtone --help | grep -q -- '--version' || fail "--help lists no --version"

step "start on a private X server and bus"
chmod 755 "$work"
runtime="$work/runtime"
install -d -o tester -m 700 "$runtime"
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
"${as_tester[@]}" Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
display=":$(head -n1 "$work/display")"
bus="$("${as_tester[@]}" dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 \
  --print-pid=1 | tr '\n' ' ')"
read -r bus_address bus_pid <<<"$bus"
pids+=("$bus_pid")

"${as_tester[@]}" env -i PATH=/usr/bin:/bin HOME=/home/tester USER=tester LANG=C.UTF-8 \
  DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$bus_address" XDG_RUNTIME_DIR="$runtime" \
  XDG_SESSION_TYPE=x11 hushtone >"$work/hushtone.log" 2>&1 &
program=$!
pids+=("$program")
# The main window: titled Hushtone and of the program's window class (Qt's 1x1 group leader
# carries the title too, but no class), and mapped.
window=""
for _ in $(seq 300); do
  kill -0 "$program" 2>/dev/null || break
  id="$(xwininfo -display "$display" -root -tree 2>/dev/null |
    awk '/"Hushtone": \("hushtone" "Hushtone"\)/ { print $1; exit }')"
  if [ -n "$id" ] &&
    xwininfo -display "$display" -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
    window="$id"
    break
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  cat "$work/hushtone.log" >&2
  xwininfo -display "$display" -root -tree >&2 || true
  fail "the main window did not come up"
fi
xwininfo -display "$display" -id "$window" | grep -E 'Window id|Width|Height|Map State'
sleep 1
kill -TERM "$program"
status=0
wait "$program" || status=$?
cat "$work/hushtone.log"
[ "$status" -eq 0 ] || fail "hushtone ended with status $status on SIGTERM"
if grep -E -i 'cannot load library|could not (load|find) the qt platform plugin|QSvgIconEngine|failed to load' \
  "$work/hushtone.log"; then
  fail "the installed program misses a piece at run time"
fi

step "apt purge hushtone"
dpkg-query -L hushtone | sort >"$work/owned"
snapshot "$work/installed"
apt-get purge -y -qq hushtone >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt could not remove the package"; }
state="$(dpkg-query -W -f='${db:Status-Status}' hushtone 2>/dev/null || true)"
[ -z "$state" ] || [ "$state" = not-installed ] || fail "dpkg still has hushtone as $state"
snapshot "$work/removed"
# Removing may take away the package's own paths and nothing else, and may make nothing new.
comm -13 "$work/installed" "$work/removed" >"$work/appeared"
comm -23 "$work/installed" "$work/removed" | comm -23 - "$work/owned" >"$work/lost"
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then echo "$path"; fi
done <"$work/owned" >"$work/kept"
# (The tree's own marks of how it was made are no part of the package.)
find / -xdev \( -path /home -o -path /var/lib/dpkg -o -path '/.hushtone-root-*' \) -prune -o \
  -iname '*hushtone*' -print \
  >>"$work/kept"
for list in appeared lost kept; do
  if [ -s "$work/$list" ]; then
    echo "in-clean-system: paths $list on removal:" >&2
    cat "$work/$list" >&2
    fail "removing the package did not leave the system as it was before"
  fi
done
echo "in-clean-system: installed, started, stopped and removed hushtone $version;" \
  "$(wc -l <"$work/owned") paths came and went, nothing else changed"
