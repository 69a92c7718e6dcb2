#!/usr/bin/env bash
# Builds the simulation and runs it from the folder that holds its sprite.
# Without a display it runs a few seconds under Xvfb, saves a screenshot and
# ends the run with Escape.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build/setup.sh
cd build

if [ -n "${WAYLAND_DISPLAY:-}" ] ||
   { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  exec ./flock
fi

echo "No display available: running under Xvfb for a few seconds instead."
source ../scripts/lib/xvfb.sh
xvfb_start
./flock &
pid=$!

# Sets status to the program's exit status once it has ended, waiting up to $1
# seconds; leaves it empty if the program is still running then.
wait_for_end() {
  local tries
  status=""
  for tries in $(seq $(($1 * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      return 0
    fi
    sleep 0.1
  done
}

if ! window=$(xvfb_wait_window Flock); then
  wait_for_end 1
  if [ -z "$status" ]; then
    kill "$pid"
    wait_for_end 5
  fi
  echo "The window did not open (exit status ${status:-unknown}; see ${XDG_STATE_HOME:-$HOME/.local/state}/flock/kit_log.html)."
  exit 1
fi
sleep 3
shot="$PWD/screenshot.png"
import -window root -crop 800x600+0+0 "$shot"
echo "Screenshot: $shot"
if box=$(xvfb_find_window "Texture Load Error" 0); then
  echo "The sprite did not load (see ${XDG_STATE_HOME:-$HOME/.local/state}/flock/kit_log.html); dismissing its message box."
  xdotool windowfocus "$box" key Return
  sleep 0.5
fi
xdotool windowfocus --sync "$window" key Escape
wait_for_end 5
if [ -z "$status" ]; then
  kill -KILL "$pid"
  echo "The simulation did not end within 5 s of Escape; it was stopped."
  exit 1
fi
echo "The simulation ended with exit status $status."
exit "$status"
