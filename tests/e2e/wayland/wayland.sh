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
# minimise clicks the minimise button that libdecor draws over
# the window on SDL's wayland driver: the compositor then paints the window no more,
# the kit takes its unanswered frame callback for the window out of sight, sleeps and
# holds its clock still, and weston's window switcher (Super+Tab) brings it back. asleep
# lets weston put its screen to sleep after a few seconds without input: the same out of
# sight, and a key brings the screen and the window back. box
# runs without the sprite: the "Texture Load Error" box (SDL shows it through zenity
# there) waits for the user, Return dismisses it, and the window then shows its texts
# until Escape.
# Usage: wayland.sh FLOCK_BINARY wayland|xwayland|partial|scaled|minimise|asleep|box
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

mode="${2:-}"
case "$mode" in
  wayland | xwayland | partial | scaled | minimise | asleep | box) ;;
  *) echo "FAIL: expected the mode wayland, xwayland, partial, scaled, minimise, asleep or" \
       "box, got '$mode'" >&2
     exit 1 ;;
esac
# The output's scale: window units to pixels.
scale=1
[ "$mode" != scaled ] || scale=2
for tool in weston weston-screenshooter Xwayland convert xdotool zenity; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: expected $tool (scripts/build/setup.sh installs it), got none" >&2; exit 1; }
done

if [ "$mode" = box ]; then
  e2e_setup "$1" no-sprite
else
  e2e_setup "$1"
fi
XVFB_SCREEN_SIZE=$((1024 * scale))x$((768 * scale)) e2e_xvfb
XVFB_DISPLAY="$DISPLAY"
# The compositor's sockets live in a runtime folder of the test's own.
runtime="$WORK.runtime"
e2e_remove_at_exit "$runtime"
source "$E2E_DIR/../../scripts/lib/weston.sh"
# Seconds without input before weston puts its screen to sleep (asleep only): more than
# twice what the test takes between the key that wakes it and Escape.
IDLE_SECONDS=5
idle=0
[ "$mode" != asleep ] || idle=$IDLE_SECONDS
weston_start "$runtime" "$WORK/weston.log" "$idle" "$scale"
started=$?
[ -z "${WESTON_PID:-}" ] || e2e_stop_at_exit "$WESTON_PID"
[ "$started" -eq 0 ] ||
  e2e_fail "expected weston's socket and XWayland within 10 s, got: $(tail -5 "$WORK/weston.log")"
weston_pid=$WESTON_PID
socket=$WESTON_SOCKET
xwayland_display=$WESTON_X_DISPLAY

# compositor_screenshot NAME: the compositor's whole screen, then the program's client
# area in it as NAME.ppm. Fails unless the area is there.
compositor_screenshot() {
  local shot
  rm -f "$WORK"/wayland-screenshot-*.png
  (cd "$WORK" && XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" weston-screenshooter) ||
    return 1
  shot=$(ls "$WORK"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$shot" ] && convert "$shot" "$WORK/screen.ppm" || return 1
  python3 "$E2E_DIR/wayland/compositor_shot.py" "$WORK/screen.ppm" "$WORK/$1.ppm" "$scale" >/dev/null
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
    "within 10 s, got: $(python3 "$E2E_DIR/wayland/compositor_shot.py" "$WORK/screen.ppm" /dev/null "$scale")"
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
    PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled_shot.py" blocks "$WORK/still1.ppm" 2 \
      "$WORK/frame.ppm" "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" ||
      e2e_fail "expected the frame shown at twice its size, pixel by pixel (see above)"
    e2e_pixels sprites frame
  fi
  e2e_pass "on weston at scale $scale, $by_rects frames by their changed rectangles end on the whole frames' picture"
  exit 0
fi

# wait_entry WORDS SECONDS: waits for a log entry beginning with WORDS.
wait_entry() {
  local tries
  for tries in $(seq $(($2 * 20))); do
    [ -n "$(e2e_entry_ms "$1")" ] && return 0
    sleep 0.05
  done
  return 1
}

# At 100 ticks a second: the paced run takes about 10 in the 2 s measured.
IDLE_TICKS_MAX=5
# Kit time that may pass between the entries out of sight and back in sight.
KIT_MS_MAX=20
HIDDEN_SECONDS=2

# expect_still_while_hidden: the program takes at most IDLE_TICKS_MAX of CPU in
# HIDDEN_SECONDS; sets IDLE_TICKS.
expect_still_while_hidden() {
  local before
  before=$(e2e_cpu_ticks)
  sleep "$HIDDEN_SECONDS"
  IDLE_TICKS=$(($(e2e_cpu_ticks) - before))
  [ "$IDLE_TICKS" -le "$IDLE_TICKS_MAX" ] ||
    e2e_fail "expected at most $IDLE_TICKS_MAX CPU ticks in $HIDDEN_SECONDS s out of sight, got $IDLE_TICKS"
}

# expect_back_in_sight: once the kit's log says the window is in sight again, the flock
# moves on the compositor's screen, and the kit's clock stood still in between; sets
# E2E_STILL_MS to the wall time between the two entries.
expect_back_in_sight() {
  wait_entry "window in sight again" 3 ||
    e2e_fail "expected the kit's log to say the window came back in sight, got none"
  sleep 0.5
  e2e_running || e2e_fail "expected the run to go on back in sight, got an end"
  compositor_screenshot back_a || e2e_fail "expected the window back on the screen"
  sleep 0.5
  compositor_screenshot back_b || e2e_fail "expected the window back on the screen"
  e2e_pixels sprites back_a back_b
  e2e_pixels field-differs back_a back_b
  e2e_expect_clock_still "window out of sight" "window in sight again" \
    $((HIDDEN_SECONDS * 1000)) "$KIT_MS_MAX" "out of sight"
}

if [ "$mode" = asleep ]; then
  # No screenshot until the screen is awake again: the screenshooter waits for a
  # repaint that a sleeping screen never makes. The first frame is told by the log.
  launch_on wayland
  for tries in $(seq 40); do
    e2e_running || e2e_fail "expected the window on wayland, got the program ended"
    grep -q "frames are shown by their changed rectangles" "$E2E_LOG" 2>/dev/null && break
    sleep 0.1
  done
  wait_entry "window out of sight" $((IDLE_SECONDS + 5)) ||
    e2e_fail "expected the kit's log to say the window went out of sight once weston's" \
      "screen slept, got none"
  expect_still_while_hidden
  # A key on the Xvfb wakes weston; Shift means nothing to the program.
  DISPLAY="$XVFB_DISPLAY" xdotool key shift
  expect_back_in_sight
  # The pointer moved on the panel keeps the screen awake for Escape.
  DISPLAY="$XVFB_DISPLAY" xdotool mousemove 4 5 mousemove 4 4
  press_escape
  e2e_expect_clean_end
  e2e_pass "on weston, its screen asleep: $IDLE_TICKS CPU ticks in $HIDDEN_SECONDS s, the" \
    "clock still for $E2E_STILL_MS ms; the flock runs on once a key woke the screen"
  exit 0
fi

if [ "$mode" = minimise ]; then
  launch_on wayland
  wait_first_frame wayland
  sleep 1
  read -r left top < <(python3 "$E2E_DIR/wayland/compositor_shot.py" "$WORK/screen.ppm" /dev/null)
  # libdecor's cairo plugin draws the title bar above the client area, with its
  # minimise button 81 pixels left of the area's right edge and 11 above its top.
  DISPLAY="$XVFB_DISPLAY" xdotool mousemove $((left + 800 - 81)) $((top - 11)) click 1 ||
    e2e_fail "expected xdotool to click the window's minimise button"
  DISPLAY="$XVFB_DISPLAY" xdotool mousemove 4 4
  wait_entry "window out of sight" 3 ||
    e2e_fail "expected the kit's log to say the window went out of sight, got none"
  ! compositor_screenshot hidden ||
    e2e_fail "expected the window gone from the compositor's screen once minimised"
  expect_still_while_hidden
  # Super+Tab, Super held until the switcher has chosen the window: weston brings it
  # back and gives it the keyboard.
  DISPLAY="$XVFB_DISPLAY" xdotool keydown super key Tab
  sleep 0.3
  DISPLAY="$XVFB_DISPLAY" xdotool keyup super
  expect_back_in_sight
  press_escape
  e2e_expect_clean_end
  e2e_pass "on weston, minimised: $IDLE_TICKS CPU ticks in $HIDDEN_SECONDS s, the clock" \
    "still for $E2E_STILL_MS ms; the flock runs on after Super+Tab"
  exit 0
fi

if [ "$mode" = box ]; then
  launch_on wayland
  box=""
  for tries in $(seq 100); do
    e2e_running || e2e_fail "expected the program to wait on its box, got it ended"
    box=$(pgrep -P "$FLOCK_PID" -x zenity | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || e2e_fail "expected SDL's box (a zenity dialog) within 10 s, got none"
  tr '\0' '\n' <"/proc/$box/cmdline" | grep -qx -- "Texture Load Error" ||
    e2e_fail "expected the box titled Texture Load Error, got $(tr '\0' ' ' <"/proc/$box/cmdline")"
  sleep 0.5
  kill -0 "$box" 2>/dev/null || e2e_fail "expected the box to wait for the user, got it gone"
  ! compositor_screenshot before_box ||
    e2e_fail "expected no frame of the program while its box waits"
  # The box has weston's keyboard focus: Return presses its OK button.
  DISPLAY="$XVFB_DISPLAY" xdotool key Return
  for tries in $(seq 40); do
    kill -0 "$box" 2>/dev/null || break
    sleep 0.05
  done
  ! kill -0 "$box" 2>/dev/null || e2e_fail "expected Return to dismiss the box within 2 s"
  wait_first_frame wayland
  sleep 0.8
  e2e_running || e2e_fail "expected the run to go on after the box, got an end"
  compositor_screenshot after_box || e2e_fail "expected the window in the compositor's screenshot"
  e2e_pixels text-only after_box
  press_escape
  e2e_expect_clean_end '^flock: .*enemyBullet\.png'
  grep -q 'class="error".*enemyBullet\.png' "$E2E_LOG" ||
    e2e_fail "expected an error entry naming enemyBullet.png in kit_log.html, got none"
  ! grep -q "cannot show the message box" "$E2E_LOG" ||
    e2e_fail "expected the box shown, got $(grep -o 'cannot show the message box[^<]*' "$E2E_LOG")"
  e2e_pass "on weston (wayland) the missing sprite shows its box, Return dismisses it, and" \
    "the empty world runs on until Escape"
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
