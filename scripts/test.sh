#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration and runs the whole test suite,
# then builds it again with AddressSanitizer + UndefinedBehaviorSanitizer and runs it there,
# and runs the tests whose work crosses threads under ThreadSanitizer.
#   HUSHTONE_SKIP_SANITIZERS=1 scripts/test.sh   the debug run only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --parallel "$(nproc)"
ctest --preset dev --parallel "$(nproc)"
if [ "${HUSHTONE_SKIP_SANITIZERS:-0}" != 1 ]; then
  scripts/test-sanitizers.sh sanitize
  # The tests labelled "threads" where they are registered (the reader queue and its callers,
  # the accessibility bus, everything served from a thread of its own);
  # `scripts/test-sanitizers.sh tsan` runs the whole suite.
  HUSHTONE_SANITIZER_LABEL=threads scripts/test-sanitizers.sh tsan
fi
