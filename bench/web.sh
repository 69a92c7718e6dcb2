#!/usr/bin/env bash
# Builds the page (scripts/build/web.sh --for-tests) and measures what it costs the
# browser next to the two yardsticks in bench/web (bench/web/measure.py), in one run:
# main-thread time per frame in headless Chromium, the frame rate and the time to the
# first frame in Chromium, Firefox and WebKit (on a private Xvfb).
#
#   bench/web.sh [SECONDS_PER_PAGE] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build/web.sh --for-tests
source scripts/lib/xvfb.sh
# WebKitGTK's window goes on a private X server (xvfb_start sets its own exit trap,
# which the one below replaces).
XVFB_SCREEN_SIZE=1280x1100 xvfb_start
work=$(mktemp -d "${TMPDIR:-/tmp}/flock-web-measure.XXXXXX")
trap 'xvfb_stop; rm -rf "$work"' EXIT
cp build-web/index.html build-web/flock.js bench/web/scene.html bench/web/floor.html \
  assets/enemyBullet.png "$work/"
/usr/bin/python3 bench/web/measure.py "$work" "${1:-5}" "${2:-2}"
