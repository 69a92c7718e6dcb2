#!/usr/bin/env bash
# Builds the simulation and runs it from the folder that holds its sprite.
# Without a display it runs a few seconds under Xvfb, saves a screenshot and
# ends the run with Escape.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd build

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ./flock
fi

echo "No display available: running under Xvfb for a few seconds instead."
source ../scripts/xvfb.sh
xvfb_start
./flock &
pid=$!
window=$(xvfb_wait_window Flock) || { echo "The window did not open."; kill "$pid" 2>/dev/null; wait "$pid"; exit 1; }
sleep 3
shot="$PWD/screenshot.png"
import -window root -crop 800x600+0+0 "$shot" 2>/dev/null || import -window root "$shot"
echo "Screenshot: $shot"
xdotool windowfocus --sync "$window" key Escape
status=0
wait "$pid" || status=$?
echo "The simulation ended with exit status $status."
exit "$status"
