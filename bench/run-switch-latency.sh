#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures window change -> value durable for a second
# process, for Hushtone, the shell loop and the C peer, on GSettings' keyfile backend and on
# dconf (dconf-service on the private session bus), each in a private X server and bus.
#   bench/run-switch-latency.sh [--blocks N] [--switches N] [--gap-ms N] [--compare BINARY]
# Prints p50 and p99 per contender, backend and direction, with the load average. --gap-ms
# 2500 measures Hushtone switching on after its crash flag went down; --compare adds another
# build of Hushtone as one more contender.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --parallel 4 --target bench_switch_latency
for backend in keyfile dconf; do
  tests/support/run-in-session.sh build/release/bench/bench_switch_latency --backend "$backend" "$@"
done
