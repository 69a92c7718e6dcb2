#!/usr/bin/env bash
# Builds the project twice (release, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), cross-built for Windows (with GCC, packaged, and with
# clang) and once for the browser, and runs every test, unit and end-to-end (the
# Windows program's under Wine, the page's in Chromium, Firefox and WebKit); then the
# image path's fuzz targets for 60 s each, side by side (scripts/test/fuzz.sh), which
# keeps the whole within half an hour on a machine of two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
# The page (packed as its download) and the trace tool for the browser tests, and the
# Windows builds with the installer and the zip for the tests under Wine: built first,
# so that the release build's configure finds them and registers their tests.
scripts/package/web.sh --for-tests
scripts/package/windows.sh
scripts/build/windows.sh --clang
scripts/build/setup.sh --sanitize
jobs=$(nproc)
status=0
echo "== Release build"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== Sanitizer build"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" || status=1
echo "== Fuzzing"
scripts/test/fuzz.sh 60 --parallel || status=1
exit "$status"
