#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and runs the GNOME Shell focus-latency harness: a headless
# GNOME Shell with Hushtone's extension and two foot windows, in a private session.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target bench_gnome_focus_latency
QT_QPA_PLATFORM=offscreen tests/support/run-in-session.sh build/release/bench/bench_gnome_focus_latency
