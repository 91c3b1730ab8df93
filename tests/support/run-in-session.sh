#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test inside a private desktop session: its own X server (Xvfb), its own session
# bus (session-bus.conf), and XDG directories of its own, so nothing of the user's desktop
# is read or changed.
# Usage: run-in-session.sh <test executable> [arguments...]
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/hushtone-session.XXXXXX")
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_SESSION_TYPE=x11
unset WAYLAND_DISPLAY

# -noreset: without it the server resets when its last client leaves, mid-test.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
# Xvfb compiles its keymap with a process of its own before it takes clients, which takes
# seconds on a loaded machine; a server that ended is not waited for.
for _ in $(seq 1200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A bus configuration of the tests' own: only the service files in tests/support are loaded,
# never the desktop's, so nothing installed on the machine answers in a stand-in's place.
dbus-run-session --config-file="$(dirname "$(readlink -f "$0")")/session-bus.conf" -- "$@"
