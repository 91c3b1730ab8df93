#!/usr/bin/env bash
# Builds the release configuration and runs the activation-latency harness in a private
# X server and session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target bench_activation_latency
QT_QPA_PLATFORM=offscreen tests/support/run-in-session.sh build/release/bench/bench_activation_latency
