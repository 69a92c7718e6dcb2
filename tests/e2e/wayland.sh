#!/usr/bin/env bash
# On a real Wayland compositor, Debian's weston on a private Xvfb through its x11
# backend (which gives it a seat; headless weston has none, and SDL 2.26 then crashes
# in SDL_Init): the program opens its window, the compositor's screenshots show the
# texts and the flock moving, and Escape (typed on the Xvfb) ends the run with status
# 0. MODE wayland runs it on SDL's wayland driver with no X display at all, where F11
# also puts the frame on the whole screen, scaled, and back into the window; xwayland
# runs it through weston's XWayland; partial runs it twice on SDL's wayland driver on the
# kit's stepped clock (the same frames in both), once by changed rectangles and once
# whole (KIT_PARTIAL_PRESENT=0): once the clock stands still, the compositor shows the
# two alike to the pixel. scaled does the same on an output of scale 2, where the window's
# 800 x 600 units are 1600 x 1200 pixels: the kit's buffers are of those pixels (buffer
# scale 2) and show every frame pixel as a 2 x 2 square, the texts drawn at that scale.
# Usage: wayland.sh FLOCK_BINARY wayland|xwayland|partial|scaled
set -uo pipefail
source "$(dirname "$0")/common.sh"

mode="${2:-}"
case "$mode" in
  wayland | xwayland | partial | scaled) ;;
  *) echo "FAIL: expected the mode wayland, xwayland, partial or scaled, got '$mode'" >&2; exit 1 ;;
esac
# The output's scale: window units to pixels.
scale=1
[ "$mode" != scaled ] || scale=2
for tool in weston weston-screenshooter Xwayland convert xdotool; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: expected $tool (scripts/setup.sh installs it), got none" >&2; exit 1; }
done

e2e_setup "$1"
XVFB_SCREEN_SIZE=$((1024 * scale))x$((768 * scale)) e2e_xvfb
XVFB_DISPLAY="$DISPLAY"
# The compositor's sockets live in a runtime folder of the test's own.
runtime="$WORK.runtime"
mkdir -m 700 "$runtime"
e2e_remove_at_exit "$runtime"
socket=wayland-flock-e2e
XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --xwayland \
  --idle-time=0 --debug --socket="$socket" --width=1024 --height=768 --scale="$scale" \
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

# compositor_screenshot NAME: the compositor's whole screen, then the program's client
# area in it as NAME.ppm. Fails unless the area is there.
compositor_screenshot() {
  local shot
  rm -f "$WORK"/wayland-screenshot-*.png
  (cd "$WORK" && XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" weston-screenshooter) ||
    return 1
  shot=$(ls "$WORK"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$shot" ] && convert "$shot" "$WORK/screen.ppm" || return 1
  python3 "$E2E_DIR/compositor_shot.py" "$WORK/screen.ppm" "$WORK/$1.ppm" "$scale" >/dev/null
}

# launch_on DRIVER [NAME=VALUE]...: starts the program on SDL's wayland driver with no
# X display, or on its x11 driver through XWayland, with the given environment.
launch_on() {
  local on="$1"
  shift
  if [ "$on" = wayland ]; then
    e2e_launch -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
      SDL_VIDEODRIVER=wayland "$@"
  else
    e2e_launch -u WAYLAND_DISPLAY DISPLAY="$xwayland_display" XDG_RUNTIME_DIR="$runtime" "$@"
  fi
}

# wait_first_frame DRIVER: waits until the compositor shows the window's client area
# with the texts lit (the first frame), and the kit's log names SDL's DRIVER driver;
# sets FLOCK_WINDOW_MS.
wait_first_frame() {
  local tries shown=""
  for tries in $(seq 40); do
    e2e_running || e2e_fail "expected the window on $1, got the program ended"
    if compositor_screenshot first; then
      shown=1
      break
    fi
    sleep 0.25
  done
  [ -n "$shown" ] || e2e_fail "expected the window's frame in the compositor's screenshot" \
    "within 10 s, got: $(python3 "$E2E_DIR/compositor_shot.py" "$WORK/screen.ppm" /dev/null "$scale")"
  FLOCK_WINDOW_MS=$(($(e2e_now_ms) - FLOCK_LAUNCH_MS))
  grep -q "on SDL&#39;s $1 driver" "$E2E_LOG" ||
    e2e_fail "expected the kit's log to name SDL's $1 driver, got $(grep -o "on SDL&#39;s [a-z0-9]* driver" "$E2E_LOG" | head -1)"
}

# wait_log PATTERN COUNT WHAT: waits up to 5 s for the kit's log to hold COUNT entries
# matching PATTERN (a basic regular expression), which say WHAT.
wait_log() {
  local tries
  for tries in $(seq 50); do
    [ "$(grep -c "$1" "$E2E_LOG")" -ge "$2" ] && return 0
    sleep 0.1
  done
  e2e_fail "expected the kit's log to say $3 ('$1'), got: $(grep -o 'frames shown in[^<]*' "$E2E_LOG")"
}

# Escape typed on the Xvfb: its X focus follows the pointer, which stands in weston's
# window (see above), and weston gave the program's window its keyboard when it opened.
# (Focusing weston's X window anew, or a click from xdotool, would make weston hand its
# keyboard focus round again, and a key typed meanwhile can count as held from before.)
press_escape() {
  DISPLAY="$XVFB_DISPLAY" xdotool key Escape
  e2e_wait_exit 5
}

# The Xvfb's keys go to the window under its pointer: weston's, which fills the screen.
# The pointer stands on weston's panel at the top, which no window covers: over the
# program's window, weston would draw its cursor into the screenshots, at a place that
# changes with where weston put the window.
DISPLAY="$XVFB_DISPLAY" xdotool mousemove 4 4 ||
  e2e_fail "expected xdotool to move the pointer into weston's window, got a failure"

if [ "$mode" = partial ] || [ "$mode" = scaled ]; then
  # 16 ms a frame, standing still after 1.2 s of kit time (75 frames).
  for partial in 1 0; do
    rm -f "$E2E_LOG"
    launch_on wayland KIT_STEPPED_CLOCK=16,1200 KIT_PARTIAL_PRESENT="$partial" KIT_PRESENT_CHECK=1
    wait_first_frame wayland
    still=""
    for tries in $(seq 40); do
      sleep 0.25
      cp "$WORK/first.ppm" "$WORK/before.ppm"
      compositor_screenshot first || e2e_fail "expected the window in the compositor's screenshot"
      if cmp -s "$WORK/first.ppm" "$WORK/before.ppm"; then
        still=1
        break
      fi
    done
    [ -n "$still" ] || e2e_fail "expected the picture to stand still once the clock stopped"
    cp "$WORK/first.ppm" "$WORK/still$partial.ppm"
    press_escape
    e2e_expect_clean_end
    cp "$E2E_LOG" "$WORK/run$partial.log"
  done
  grep -q "frames are shown by their changed rectangles on SDL&#39;s wayland driver (wl_shm" \
    "$WORK/run1.log" ||
    e2e_fail "expected the log to say the frames go by their changed rectangles through wl_shm"
  by_rects=$(grep -o 'by changed rectangles: [0-9]*' "$WORK/run1.log" | grep -o '[0-9]*$')
  [ "${by_rects:-0}" -ge 50 ] ||
    e2e_fail "expected at least 50 frames shown by their changed rectangles, got ${by_rects:-none}"
  for partial in 1 0; do
    grep -q 'every frame checked against the whole frame: [0-9]* frames, 0 differed' \
      "$WORK/run$partial.log" ||
      e2e_fail "expected the kit's every-frame check to find no difference, got $(grep -o 'every frame checked[^<]*' "$WORK/run$partial.log")"
  done
  cmp -s "$WORK/still1.ppm" "$WORK/still0.ppm" ||
    e2e_fail "expected the frames by changed rectangles to look like the whole frames to the" \
      "pixel, got $(cmp -l "$WORK/still1.ppm" "$WORK/still0.ppm" | wc -l) bytes differing"
  if [ "$mode" = scaled ]; then
    grep -q 'frames shown in 1600 x 1200 window pixels, the frame at 2 : 1' "$WORK/run1.log" ||
      e2e_fail "expected the log to say the frames are shown in 1600 x 1200 pixels at 2 : 1, got '$(grep -o 'frames shown in[^<]*' "$WORK/run1.log")'"
    PYTHONPATH="$E2E_DIR" python3 "$E2E_DIR/scaled_shot.py" blocks "$WORK/still1.ppm" 2 \
      "$WORK/frame.ppm" "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" ||
      e2e_fail "expected the frame shown at twice its size, pixel by pixel (see above)"
    e2e_pixels sprites frame
  fi
  e2e_pass "on weston at scale $scale, $by_rects frames by their changed rectangles end on the whole frames' picture"
  exit 0
fi

driver=wayland
[ "$mode" = wayland ] || driver=x11
launch_on "$driver"
wait_first_frame "$driver"

sleep 1
compositor_screenshot first || e2e_fail "expected the first screenshot of the flock"
sleep 0.5
compositor_screenshot second || e2e_fail "expected the second screenshot of the flock"
e2e_pixels sprites first second
e2e_pixels field-differs first second

if [ "$mode" = wayland ]; then
  # F11 asks the compositor for the whole screen, 1024 x 768, the frame scaled into it;
  # F11 again brings the window back to 800 x 600.
  DISPLAY="$XVFB_DISPLAY" xdotool key F11
  wait_log 'frames shown in 1024 x 768 window pixels, the frame at 1.28 : 1' 1 \
    "the frame on the whole screen"
  DISPLAY="$XVFB_DISPLAY" xdotool key F11
  wait_log 'frames shown in 800 x 600 window pixels, the frame at 1 : 1' 2 \
    "the frame back in the 800 x 600 window"
fi

press_escape
e2e_expect_clean_end
# The run's figures count the CPU of the server that draws: weston itself on Wayland,
# its Xwayland through XWayland (not weston, which made the X socket).
server_pid=$weston_pid
[ "$mode" = wayland ] || server_pid=$(pgrep -P "$weston_pid" -x Xwayland | head -1)
e2e_log_summary | grep -q "display server (process $server_pid) [0-9.]* ms of CPU per frame" ||
  e2e_fail "expected the summary to tell the CPU of process $server_pid ($([ "$mode" = wayland ] &&
    echo weston || echo Xwayland)), got '$(e2e_log_summary)'"
echo "first frame in the compositor's screenshot after at most $FLOCK_WINDOW_MS ms;" \
     "the process ended $FLOCK_EXIT_MS ms after Escape"
e2e_pass "on weston ($mode) the window shows the texts and the flock$([ "$mode" = wayland ] && echo ", F11 puts it on the whole screen and back"), and Escape ends with 0"
