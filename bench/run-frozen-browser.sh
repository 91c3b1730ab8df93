#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures a stopped browser in front: front-tab read
# times and the GUI thread's event-loop gaps, in a private X server and session bus.
#   HUSHTONE_FROZEN_SECONDS=120 bench/run-frozen-browser.sh    a longer stop (default 30 s)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target bench_frozen_browser
tests/support/run-in-session.sh build/release/bench/bench_frozen_browser
