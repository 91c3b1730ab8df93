#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (the project configured with HUSHTONE_FUZZING) and runs
# each for the given number of seconds (600 by default), one after another. New inputs go to build/fuzz/corpus/<target>, so the seed
# corpora in fuzz/corpus stay small; anything found is written to build/fuzz/findings.
#   fuzz/run.sh [seconds] [target ...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-600}
[ $# -gt 0 ] && shift
build=${HUSHTONE_FUZZ_BUILD:-$root/build/fuzz}

targets=${*:-website_host tab_address settings_file window_application reader_reply}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHUSHTONE_FUZZING=ON -DHUSHTONE_BUILD_TESTS=OFF -DHUSHTONE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
status=0
for target in $targets; do
    work=$build/corpus/$target
    findings=$build/findings/$target
    mkdir -p "$work" "$findings"
    echo "== fuzz_$target for ${seconds}s"
    # A hang is an input that takes more than 10 s; a leak fails the run like a crash.
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$work" "$here/corpus/$target"; then
        echo "!! fuzz_$target found a problem; see $findings" >&2
        status=1
    fi
done
exit $status
