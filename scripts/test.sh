#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration and runs the whole test suite,
# then builds it again with AddressSanitizer + UndefinedBehaviorSanitizer and runs it there.
#   HUSHTONE_SKIP_SANITIZERS=1 scripts/test.sh   the debug run only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --parallel "$(nproc)"
ctest --preset dev --parallel "$(nproc)"
if [ "${HUSHTONE_SKIP_SANITIZERS:-0}" != 1 ]; then
  scripts/test-sanitizers.sh sanitize
fi
