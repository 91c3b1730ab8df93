#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release configuration and measures the real program's idle cost in a private
# X server and session bus: 10 minutes with an ordinary application in front, then 10 with a
# browser window in front.
#   HUSHTONE_IDLE_SECONDS=60 bench/run-idle.sh    shorter phases
#   bench/run-idle.sh OTHER ROUNDS                this build and another hushtone binary (a copy
#                                                 of an earlier release build) in turn, round by
#                                                 round, then each one's median with a browser in front
set -euo pipefail
cd "$(dirname "$0")/.."
other=${1:-}
rounds=${2:-1}
cmake --preset release >/dev/null
cmake --build --preset release --parallel 4 --target bench_idle hushtone
programs=("$PWD/build/release/src/app/hushtone")
[ -n "$other" ] && programs+=("$(readlink -f "$other")")

figures=$(mktemp)
run=$(mktemp)
trap 'rm -f "$figures" "$run"' EXIT
for round in $(seq "$rounds"); do
  for program in "${programs[@]}"; do
    echo "== round $round: $program"
    tests/support/run-in-session.sh build/release/bench/bench_idle "$program" 2>&1 | tee "$run"
    sed -n "s|^Chromium in front, polling: .*, \([0-9.]*\) wakeups/s .*|$program \1|p" "$run" >>"$figures"
  done
done
# Taken in turn, so that the load of a shared machine falls on both alike.
for program in "${programs[@]}"; do
  { grep -F "$program " "$figures" || true; } | awk '{print $2}' | sort -n |
    awk -v p="$program" '{v[NR]=$1} END {if (NR) printf "median with a browser in front: %.2f wakeups/s over %d rounds: %s\n", (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2), NR, p}'
done
