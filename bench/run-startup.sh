#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures the program's start and memory in a private
# X server and session bus.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel 4 --target bench_startup bench_hello_tray hushtone
tests/support/run-in-session.sh build/release/bench/bench_startup "$PWD/build/release/src/app/hushtone" \
  "$PWD/build/release/bench/bench_hello_tray"
