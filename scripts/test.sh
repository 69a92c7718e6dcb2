#!/usr/bin/env bash
# Builds the project twice (release, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), cross-built for Windows and once for the browser, and
# runs every test, unit and end-to-end (the Windows program's under Wine, the page's in
# headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --sanitize
# The page and the trace tool for the browser tests, which the release build runs.
scripts/build-web.sh --for-tests
# The Windows build, tested under Wine from the release build's tests.
scripts/build-windows.sh
cmake -S . -B build -DFLOCK_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
jobs=$(nproc)
status=0
echo "== Release build"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== Sanitizer build"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" || status=1
exit "$status"
