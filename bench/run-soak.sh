#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and runs the soak harness in a private X server and
# session bus: 10,000 frontmost-application changes, about 10 minutes.
#   HUSHTONE_SOAK_CHANGES=1000 bench/run-soak.sh    a shorter run
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target bench_soak
QT_QPA_PLATFORM=offscreen tests/support/run-in-session.sh build/release/bench/bench_soak
