#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures the wlroots route's focus latency against a
# headless Sway that the harness starts itself, in a private session.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target bench_wlr_focus_latency
tests/support/run-in-session.sh build/release/bench/bench_wlr_focus_latency
