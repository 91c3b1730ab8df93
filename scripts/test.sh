#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the debug configuration and runs the whole test suite,
# then builds it again with AddressSanitizer + UndefinedBehaviorSanitizer and runs it there,
# and runs the tests whose work crosses threads under ThreadSanitizer; last, builds and runs
# the whole suite again inside a Debian sid root, against sid's compiler, Qt and desktops
# (scripts/test-sid.sh: the root is made from the Debian archive once and kept; the run fails
# saying so when the archive cannot be reached). The sid run needs root.
#   HUSHTONE_SKIP_SANITIZERS=1 scripts/test.sh   without the sanitizer runs
#   HUSHTONE_SKIP_SID=1 scripts/test.sh          without the run in Debian sid
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
start=$(date +%s)
cmake --preset dev
cmake --build --preset dev --parallel "$(nproc)"
ctest --preset dev --parallel "$(nproc)"
echo "dev: built and tested in $(($(date +%s) - start)) s"
if [ "${HUSHTONE_SKIP_SANITIZERS:-0}" != 1 ]; then
  scripts/test-sanitizers.sh sanitize
  # The tests labelled "threads" where they are registered (the reader queue and its callers,
  # the accessibility bus, everything served from a thread of its own);
  # `scripts/test-sanitizers.sh tsan` runs the whole suite.
  HUSHTONE_SANITIZER_LABEL=threads scripts/test-sanitizers.sh tsan
fi
if [ "${HUSHTONE_SKIP_SID:-0}" != 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "test: the Debian sid run needs root (mmdebstrap and a private mount namespace);" \
      "run this as root, or set HUSHTONE_SKIP_SID=1 to leave it out" >&2
    exit 1
  fi
  scripts/test-sid.sh
fi
