#!/usr/bin/env bash
# On a real Wayland compositor, Debian's weston on a private Xvfb through its x11
# backend (which gives it a seat; headless weston has none, and SDL 2.26 then crashes
# in SDL_Init): the program opens its window, the compositor's screenshots show the
# texts and the flock moving, and Escape (typed on the Xvfb) ends the run with status
# 0. MODE wayland runs it on SDL's wayland driver with no X display at all; xwayland
# runs it through weston's XWayland; no-surface on the wayland driver with SDL's
# framebuffer acceleration turned off in the environment, where the driver has no window
# surface: the run ends with one line that names the driver, and a summary without
# per-frame figures.
# Usage: wayland.sh FLOCK_BINARY wayland|xwayland|no-surface
set -uo pipefail
source "$(dirname "$0")/common.sh"

mode="${2:-}"
case "$mode" in
  wayland | xwayland | no-surface) ;;
  *) echo "FAIL: expected the mode wayland, xwayland or no-surface, got '$mode'" >&2; exit 1 ;;
esac
for tool in weston weston-screenshooter Xwayland convert xdotool; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: expected $tool (scripts/setup.sh installs it), got none" >&2; exit 1; }
done

e2e_setup "$1"
XVFB_SCREEN_SIZE=1024x768 e2e_xvfb
XVFB_DISPLAY="$DISPLAY"
# The compositor's sockets live in a runtime folder of the test's own.
runtime="$WORK.runtime"
mkdir -m 700 "$runtime"
e2e_remove_at_exit "$runtime"
socket=wayland-flock-e2e
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --xwayland \
  --idle-time=0 --debug --socket="$socket" --width=1024 --height=768 \
  >"$WORK/weston.log" 2>&1 &
weston_pid=$!
e2e_stop_at_exit "$weston_pid"

# Ready once its socket exists and XWayland listens on its X display.
xwayland_display=""
for tries in $(seq 100); do
  kill -0 "$weston_pid" 2>/dev/null ||
    e2e_fail "expected weston to start, got it ended: $(tail -5 "$WORK/weston.log")"
  xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
                       "$WORK/weston.log" | head -1)
  [ -S "$runtime/$socket" ] && [ -n "$xwayland_display" ] && break
  sleep 0.1
done
[ -S "$runtime/$socket" ] && [ -n "$xwayland_display" ] ||
  e2e_fail "expected weston's socket and XWayland within 10 s, got: $(tail -5 "$WORK/weston.log")"

if [ "$mode" = no-surface ]; then
  e2e_launch -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=0
  e2e_wait_exit 10
  [ "$FLOCK_STATUS" -ne 0 ] || e2e_fail "expected a failed start, got exit status 0"
  e2e_stderr_line "flock: cannot show the window's frame on SDL's wayland driver: ?*" \
    "say that the window's frame cannot be shown on SDL's wayland driver, and why"
  summary=$(e2e_log_summary)
  [[ $summary == "run ended: 0 frames shown in "* ]] ||
    e2e_fail "expected the log's summary of a run of 0 frames, got '$summary'"
  [[ $summary != *"per frame"* && $summary != *"frames per second"* ]] ||
    e2e_fail "expected no per-frame figures in the summary of a run without frames, got '$summary'"
  echo "stderr: $FLOCK_STDERR_LINE"
  echo "kit log: $summary"
  e2e_pass "without a window surface on weston, one line names the driver and the reason"
  exit 0
elif [ "$mode" = wayland ]; then
  e2e_launch -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    SDL_VIDEODRIVER=wayland
  driver=wayland
else
  e2e_launch -u WAYLAND_DISPLAY DISPLAY="$xwayland_display" XDG_RUNTIME_DIR="$runtime"
  driver=x11
fi

# compositor_screenshot NAME: the compositor's whole screen, then the program's client
# area in it as NAME.ppm. Fails unless the area is there.
compositor_screenshot() {
  local shot
  rm -f "$WORK"/wayland-screenshot-*.png
  (cd "$WORK" && XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" weston-screenshooter) ||
    return 1
  shot=$(ls "$WORK"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$shot" ] && convert "$shot" "$WORK/screen.ppm" || return 1
  python3 "$E2E_DIR/compositor_shot.py" "$WORK/screen.ppm" "$WORK/$1.ppm" >/dev/null
}

# The window's first frame: its client area with the texts lit.
shown=""
for tries in $(seq 40); do
  e2e_running || e2e_fail "expected the window on $mode, got the program ended"
  if compositor_screenshot first; then
    shown=1
    break
  fi
  sleep 0.25
done
[ -n "$shown" ] || e2e_fail "expected the window's frame in the compositor's screenshot" \
  "within 10 s, got: $(python3 "$E2E_DIR/compositor_shot.py" "$WORK/screen.ppm" /dev/null)"
FLOCK_WINDOW_MS=$(($(e2e_now_ms) - FLOCK_LAUNCH_MS))
grep -q "on SDL&#39;s $driver driver" "$E2E_LOG" ||
  e2e_fail "expected the kit's log to name SDL's $driver driver, got $(grep -o "on SDL&#39;s [a-z0-9]* driver" "$E2E_LOG" | head -1)"

sleep 1
compositor_screenshot first || e2e_fail "expected the first screenshot of the flock"
sleep 0.5
compositor_screenshot second || e2e_fail "expected the second screenshot of the flock"
e2e_pixels sprites first second
e2e_pixels field-differs first second

weston_window=$(DISPLAY="$XVFB_DISPLAY" xvfb_find_window "Weston Compositor - screen0" 2)
[ -n "$weston_window" ] || e2e_fail "expected weston's window on the Xvfb, got none"
# Escape typed on the Xvfb reaches weston once its window there has the X focus, and
# the program's window, which weston focused when it opened. (A click from xdotool in
# weston's window would leave weston's keyboard with no focus.)
weston_window=$(DISPLAY="$XVFB_DISPLAY" xvfb_find_window "Weston Compositor - screen0" 2)
[ -n "$weston_window" ] || e2e_fail "expected weston's window on the Xvfb, got none"
DISPLAY="$XVFB_DISPLAY" xdotool windowfocus --sync "$weston_window" ||
  e2e_fail "expected xdotool to focus weston's window, got a failure"
DISPLAY="$XVFB_DISPLAY" xdotool key Escape
e2e_wait_exit 5
e2e_expect_clean_end
echo "first frame in the compositor's screenshot after at most $FLOCK_WINDOW_MS ms;" \
     "the process ended $FLOCK_EXIT_MS ms after Escape"
e2e_pass "on weston ($mode) the window shows the texts and the flock, and Escape ends with 0"
