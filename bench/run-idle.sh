#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures the real program's idle cost in a private
# X server and session bus: 10 minutes with an ordinary application in front, then 10 with a
# browser window in front.   HUSHTONE_IDLE_SECONDS=60 bench/run-idle.sh    shorter phases
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel 4 --target bench_idle hushtone
tests/support/run-in-session.sh build/release/bench/bench_idle "$PWD/build/release/src/app/hushtone"
