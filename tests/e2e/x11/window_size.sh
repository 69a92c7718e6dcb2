#!/usr/bin/env bash
# Any window size and the whole screen, under openbox on a 1920 x 1080 Xvfb, on the
# kit's stepped clock (the same frames in every run): the window resized to 1200 x 900
# and to 1600 x 1000, and on the whole screen, shows the still 800 x 600 frame scaled by
# nearest neighbour with black bars, texts lit at the window's scale; F11 and Alt+Enter
# each put it on the whole screen and back to its earlier size, and so does the window
# manager's own fullscreen request; maximised by the window manager it shows the frame
# scaled too; Escape ends the run with status 0. At 1200 x 900 the
# frames shown by changed rectangles end on the same picture as those shown whole, pixel
# for pixel, and the kit's every-frame check finds no difference at the scaled size.
# With open_fullscreen, the kit's window opened by Initialise onto the whole screen
# (tools/kit_fullscreen) shows its one-colour frame there between bars; F11 brings it
# into an 800 x 600 window, F11 again onto the whole screen, and Escape ends with 0.
# Usage: window_size.sh FLOCK_BINARY, or window_size.sh KIT_FULLSCREEN_BINARY open_fullscreen
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
mode="${2:-sizes}"

# 16 ms a frame, standing still after 2.4 s of kit time (150 frames).
CLOCK=16,2400
SCREEN_WIDTH=1920
SCREEN_HEIGHT=1080

if [ "$mode" = open_fullscreen ]; then e2e_setup "$1" elsewhere; else e2e_setup "$1"; fi
XVFB_SCREEN_SIZE=${SCREEN_WIDTH}x${SCREEN_HEIGHT} e2e_xvfb
e2e_openbox

# client_geometry: the main window's client area as "X Y WIDTH HEIGHT" on the screen.
client_geometry() {
  xwininfo -id "$FLOCK_WINDOW" 2>/dev/null | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# wait_size WIDTH HEIGHT [X Y]: waits up to 5 s for the client area to be WIDTH x HEIGHT
# (at X, Y where given).
wait_size() {
  local tries geometry=""
  for tries in $(seq 50); do
    geometry=$(client_geometry)
    read -r gx gy gw gh <<<"$geometry"
    if [ "$gw" = "$1" ] && [ "$gh" = "$2" ] && { [ $# -lt 4 ] || [ "$gx $gy" = "$3 $4" ]; }; then
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "expected the client area ${1} x ${2}${3:+ at ($3, $4)}, got (x y width height) '$geometry'"
}

# wait_larger WIDTH HEIGHT: waits up to 5 s for the client area to grow past WIDTH x
# HEIGHT in both directions.
wait_larger() {
  local tries geometry=""
  for tries in $(seq 50); do
    geometry=$(client_geometry)
    read -r gx gy gw gh <<<"$geometry"
    [ "$gw" -gt "$1" ] && [ "$gh" -gt "$2" ] && return 0
    sleep 0.1
  done
  e2e_fail "expected the client area larger than ${1} x ${2}, got (x y width height) '$geometry'"
}

# wm_state fullscreen|maximised on|off: asks openbox for the state, as its own key or
# button does.
wm_state() {
  python3 "$E2E_LIB/xwindow.py" state "$FLOCK_WINDOW" "$1" "$2" ||
    e2e_fail "expected to ask openbox to turn $1 $2, got a failure"
}

# resize WIDTH HEIGHT: the window sized as a user drags its frame.
resize() {
  xdotool windowsize "$FLOCK_WINDOW" "$1" "$2" || e2e_fail "expected xdotool to size the window"
  wait_size "$1" "$2"
}

# expect_scaled REFERENCE NAME: screenshot NAME shows screenshot REFERENCE scaled.
expect_scaled() {
  PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled_shot.py" scaled "$WORK/$1.ppm" "$WORK/$2.ppm" \
    "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" || e2e_fail "the window at its new size does not show the frame scaled (see above)"
}

# toggle_whole_screen KEYS...: the keys put the window on the whole screen, and again
# back to the size and place it had.
toggle_whole_screen() {
  local before
  before=$(client_geometry)
  e2e_key "$@"
  wait_size "$SCREEN_WIDTH" "$SCREEN_HEIGHT" 0 0
  e2e_key "$@"
  read -r bx by bw bh <<<"$before"
  wait_size "$bw" "$bh" "$bx" "$by"
}

# launch PARTIAL: a run with KIT_PARTIAL_PRESENT=PARTIAL and the every-frame check, up to
# its first frame.
launch() {
  rm -f "$E2E_LOG"
  e2e_launch KIT_STEPPED_CLOCK="$CLOCK" KIT_PARTIAL_PRESENT="$1" KIT_PRESENT_CHECK=1
  e2e_main_window
  e2e_wait_first_frame
}

# expect_checked NAME: the run's log (kept as NAME.log) says every frame the check saw
# was the whole frame.
expect_checked() {
  cp "$E2E_LOG" "$WORK/$1.log"
  local checked
  checked=$(grep -o 'every frame checked against the whole frame: [0-9]* frames, [0-9]* differed' \
              "$WORK/$1.log" | tail -1)
  echo "$checked" | grep -q ', 0 differed' ||
    e2e_fail "expected every frame of the $1 run checked alike with the whole frame, got '${checked:-no check in the log}'"
}

if [ "$mode" = open_fullscreen ]; then
  # The tool's frame: one colour, which base.ppm holds; the readout's rows are left out.
  python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n800 600\n255\n" + bytes((51, 102, 153)) * 480000)' \
    >"$WORK/base.ppm"
  one_colour() {
    PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled.py" "$WORK/base.ppm" "$WORK/$1.ppm" \
      "$E2E_TEXT_HEIGHT" || e2e_fail "expected the tool's frame scaled in the window (see above)"
  }
  e2e_launch
  e2e_main_window
  wait_size "$SCREEN_WIDTH" "$SCREEN_HEIGHT" 0 0
  e2e_wait_still opened
  one_colour opened
  e2e_key F11
  wait_size 800 600
  e2e_wait_still windowed
  one_colour windowed
  e2e_key F11
  wait_size "$SCREEN_WIDTH" "$SCREEN_HEIGHT" 0 0
  e2e_key Escape
  e2e_wait_exit 10
  e2e_expect_clean_end
  [ "$(grep -c 'back in the window at kit time' "$E2E_LOG")" -eq 1 ] &&
    [ "$(grep -c 'whole screen at kit time' "$E2E_LOG")" -eq 1 ] ||
    e2e_fail "expected the log to tell one switch each way, got $(grep -o '[a-z ]* at kit time [0-9]* ms' "$E2E_LOG" | tr '\n' ';')"
  e2e_pass "opened on the whole screen by Initialise, the frame between bars; F11 shows it in an 800 x 600 window and F11 again on the whole screen"
  exit 0
fi

# The whole-frame run: the still frame at 800 x 600, the reference, then at 1200 x 900.
launch 0
wait_size 800 600
e2e_wait_still still
e2e_pixels sprites still
resize 1200 900
e2e_wait_still whole1200
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_end
expect_checked whole
expect_scaled still whole1200

# The changed-rectangle run, sized to 1200 x 900 while the flock moves.
launch 1
resize 1200 900
e2e_wait_still partial1200
expect_scaled still partial1200
PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled_shot.py" same "$WORK/partial1200.ppm" \
  "$WORK/whole1200.ppm" || e2e_fail "changed rectangles and whole frames showed different pictures at 1200 x 900"
resize 1600 1000
e2e_wait_still partial1600
expect_scaled still partial1600

toggle_whole_screen F11
e2e_key F11
wait_size "$SCREEN_WIDTH" "$SCREEN_HEIGHT" 0 0
e2e_wait_still whole_screen
expect_scaled still whole_screen
e2e_key F11
wait_size 1600 1000
toggle_whole_screen alt+Return

# The window manager's own fullscreen, then the key takes the window back from it.
wm_state fullscreen on
wait_size "$SCREEN_WIDTH" "$SCREEN_HEIGHT" 0 0
e2e_key F11
wait_size 1600 1000

# The window manager's maximise button: the window fills the screen but for openbox's
# decorations, the frame scaled into it; and back.
wm_state maximised on
wait_larger 1600 1000
e2e_wait_still maximised
expect_scaled still maximised
wm_state maximised off
wait_size 1600 1000

e2e_running || e2e_fail "expected the run to go on through the resizes, got an end"
e2e_key Escape
e2e_wait_exit 10
e2e_expect_clean_end
expect_checked partial
partial_frames=$(grep -o 'by changed rectangles: [0-9]*' "$WORK/partial.log" | grep -o '[0-9]*$')
[ "${partial_frames:-0}" -ge 100 ] ||
  e2e_fail "expected at least 100 frames shown by their changed rectangles, got ${partial_frames:-none}"
grep -q 'whole screen by the window manager' "$WORK/partial.log" ||
  e2e_fail "expected the log to say the window manager put the window on the whole screen, got none"
grep -o 'frames shown in [0-9]* x [0-9]* window pixels, the frame at [0-9.]* : 1, [0-9]* ms after the resize' \
  "$WORK/partial.log"
e2e_pass "1200 x 900, 1600 x 1000, maximised and the whole screen show the frame scaled; F11, Alt+Enter and the window manager switch to the whole screen and back; changed rectangles match whole frames at 1200 x 900 ($partial_frames frames)"
