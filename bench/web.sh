#!/usr/bin/env bash
# Builds the page (scripts/build/web.sh --for-tests) and measures what it costs the
# browser next to the yardsticks in bench/web (bench/web/measure.py), in one run:
# main-thread time per frame in headless Chromium (the page against its floor,
# rects.html, which shows the changed rectangles of a run of the program recorded by
# build/bench/record_rects, built here, and against its peer, floor.html), the frame
# rate and the time to the first frame in Chromium, Firefox and WebKit (on a private
# Xvfb).
#
#   bench/web.sh [SECONDS_PER_PAGE] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build/web.sh --for-tests
# The recorder, in build/ as scripts/build/setup.sh configures it.
[ -f build/CMakeCache.txt ] ||
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFLOCK_TESTS=ON -DFLOCK_BENCH=ON >/dev/null
cmake --build build --target record_rects -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
source scripts/lib/xvfb.sh
# WebKitGTK's window goes on a private X server (xvfb_start sets its own exit trap,
# which the one below replaces).
XVFB_SCREEN_SIZE=1280x1100 xvfb_start
work=$(mktemp -d "${TMPDIR:-/tmp}/flock-web-measure.XXXXXX")
trap 'xvfb_stop; rm -rf "$work"' EXIT
cp build-web/index.html build-web/flock.js bench/web/scene.html bench/web/floor.html \
  bench/web/rects.html assets/enemyBullet.png "$work/"
# 6 s of the program at 60 Hz (about 34 MB), which the floor loops after its first frame.
build/bench/record_rects "$work/rects.bin" 360
/usr/bin/python3 bench/web/measure.py "$work" "${1:-5}" "${2:-2}"
