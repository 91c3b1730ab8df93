#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures the KDE Plasma route's focus-change latency
# against Debian's KWin on its virtual backend, in a private session bus and runtime folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target bench_kwin_focus_latency kwin_test_client
QT_QPA_PLATFORM=offscreen tests/support/run-in-session.sh build/release/bench/bench_kwin_focus_latency
