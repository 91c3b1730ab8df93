#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the suite with AddressSanitizer + UndefinedBehaviorSanitizer (preset "sanitize")
# and with ThreadSanitizer (preset "tsan") and runs every test under each. Any report fails
# the test that triggered it.
#   scripts/test-sanitizers.sh            both
#   scripts/test-sanitizers.sh sanitize   AddressSanitizer + UndefinedBehaviorSanitizer only
#   scripts/test-sanitizers.sh tsan       ThreadSanitizer only
# HUSHTONE_SANITIZER_LABEL=threads builds and runs only the tests with that CTest label.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

presets=("${@:-sanitize tsan}")
read -r -a presets <<<"${presets[*]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer-suppressions/lsan.txt:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$PWD/scripts/sanitizer-suppressions/tsan.txt:print_suppressions=0"

for preset in "${presets[@]}"; do
  start=$(date +%s)
  cmake --preset "$preset"
  if [ -n "${HUSHTONE_SANITIZER_LABEL:-}" ]; then
    # Each test is named after its executable, so the label also names what to build.
    label="^${HUSHTONE_SANITIZER_LABEL}\$"
    mapfile -t tests < <(ctest --preset "$preset" -N -L "$label" | sed -n 's/^ *Test *#[0-9]*: //p')
    [ ${#tests[@]} -gt 0 ] || { echo "no test carries the label $HUSHTONE_SANITIZER_LABEL" >&2; exit 1; }
    cmake --build --preset "$preset" --parallel "$(nproc)" --target "${tests[@]}"
    ctest --preset "$preset" --parallel "$(nproc)" -L "$label"
  else
    cmake --build --preset "$preset" --parallel "$(nproc)"
    ctest --preset "$preset" --parallel "$(nproc)"
  fi
  echo "$preset: built and tested in $(( $(date +%s) - start )) s"
done
