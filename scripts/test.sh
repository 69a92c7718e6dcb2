#!/usr/bin/env bash
# Builds the project twice (release, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test, unit and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --sanitize
jobs=$(nproc)
status=0
echo "== Release build"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== Sanitizer build"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" || status=1
exit "$status"
