#!/usr/bin/env bash
# Builds the project twice (release, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and once for the browser, and runs every test, unit and
# end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --sanitize
# The page and the trace tool for the browser tests, which the release build runs.
scripts/build-web.sh --for-tests
jobs=$(nproc)
status=0
echo "== Release build"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== Sanitizer build"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" || status=1
exit "$status"
