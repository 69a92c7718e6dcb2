#!/usr/bin/env bash
# The Windows program under Wine at a display density above 100 %, resized and on the
# whole screen, on a 1920 x 1080 Xvfb, as a user of a laptop at 150 % meets it.
# Usage: wine/scale.sh FLOCK_EXE MODE, or wine/scale.sh KIT_FULLSCREEN_EXE open_fullscreen
#   density:         at 144 dpi (LogPixels in a copy of the prefix of its own) the window
#                    opens with a 1200 x 900 client area showing the very picture of the
#                    96 dpi run's 800 x 600 one scaled 1.5 x by the nearest pixel (on the
#                    kit's stepped clock, outside the texts' rows), the texts drawn anew
#                    at that scale; changed rectangles there match whole frames to the
#                    pixel, and the kit's every-frame check finds no difference
#   resize:          resized to 1000 x 700 by the window manager, the window shows the
#                    800 x 600 run's picture at 933 x 700 by the nearest pixel between
#                    black bars, and the every-frame check finds no difference
#   fullscreen:      at 144 dpi, F11 puts the window over the whole screen (the frame in
#                    its shape between black bars), F11 again brings it back where and as
#                    large as it was; Alt+Enter does the same both ways; Escape then ends
#                    the run with status 0
#   small_screen:    at 144 dpi on a 1024 x 768 screen, too small for 1200 x 900, the
#                    window opens with the largest 4:3 client area the screen's work area
#                    holds, and F11 fills the screen and comes back
#   open_fullscreen: the kit's window opened by Initialise onto the whole screen
#                    (tools/kit_fullscreen) shows its frame there between bars; F11
#                    brings it into an 800 x 600 window, F11 again onto the whole screen
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$E2E_LIB/wine.sh"
export XVFB_SCREEN_SIZE=1920x1080
SCREEN=1920x1080+0+0

mode="${2:?usage: wine/scale.sh FLOCK_EXE MODE}"
# 16 ms a frame, standing still after 2.4 s of kit time (150 frames).
CLOCK=16,2400
# The frame's rows where the texts stand, drawn at the window's scale: the texts' region
# and the few rows their larger glyphs may reach below it.
TEXT_ROWS=$((E2E_TEXT_HEIGHT + 3))

# geometry: the main window's client area as WIDTHxHEIGHT+X+Y on the screen; the
# window is looked up by name, as Wine may make its X window anew when its style changes.
geometry() {
  local id
  id=$(xvfb_find_window Flock 0) || { echo none; return 0; }
  FLOCK_WINDOW=$id
  xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 }
                             END { print w "x" h "+" x "+" y }'
}

# wait_geometry WANT WHAT: waits up to 5 s for the geometry WANT, WIDTHxHEIGHT+X+Y, or
# a client area of WANT, WIDTHxHEIGHT, anywhere; WHAT says when.
wait_geometry() {
  local got tries
  for tries in $(seq 50); do
    got=$(geometry)
    [[ "$1" == *+* ]] || got=${got%%+*}
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  e2e_fail "expected the window at $1 $2, got $got"
}

# start DPI [NAME=VALUE]...: a run in the prefix at DPI, up to its first frame.
start() {
  local dpi="$1"
  shift
  wine_prefix "$dpi"
  rm -f "$E2E_LOG"
  e2e_launch "$@"
  e2e_main_window 30
  e2e_wait_first_frame 20
}

# scaled NAME: the screenshot NAME is the still frame base.ppm scaled (scaled.py).
scaled() {
  PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled.py" "$WORK/base.ppm" "$WORK/$1.ppm" "$TEXT_ROWS" ||
    e2e_fail "expected $1 to show the 800 x 600 frame scaled (see above)"
}

# expect_checked NAME: the run's log NAME.log tells every one of at least 100 frames
# checked alike with the whole frame (KIT_PRESENT_CHECK), and frames by changed
# rectangles; sets CHECKED to the log's words.
expect_checked() {
  CHECKED=$(grep -o 'every frame checked against the whole frame: [0-9]* frames, [0-9]* differed' \
              "$WORK/$1.log" | tail -1)
  local frames
  frames=$(echo "$CHECKED" | grep -o '[0-9]* frames' | grep -o '[0-9]*')
  [ "${frames:-0}" -ge 100 ] && echo "$CHECKED" | grep -q ', 0 differed' ||
    e2e_fail "expected every one of at least 100 frames of $1 checked alike with the whole frame, got '${CHECKED:-no check in the log}'"
  grep -q 'by changed rectangles: [1-9]' "$WORK/$1.log" ||
    e2e_fail "expected frames of $1 shown by changed rectangles, got none in the log"
}

end_with_escape() {
  e2e_key Escape
  e2e_wait_exit 10
  e2e_expect_clean_end
}

# still NAME DPI SIZE [NAME=VALUE]...: a run on the stepped clock at DPI whose client
# area is SIZE (the size it opens at, or RESIZE_TO when set, by xdotool), ending with
# the screenshot NAME of its still picture and its log kept as NAME.log.
still() {
  local name="$1" dpi="$2" size="$3"
  shift 3
  start "$dpi" KIT_STEPPED_CLOCK="$CLOCK" "$@"
  if [ -n "${RESIZE_TO:-}" ]; then
    xdotool windowsize "$FLOCK_WINDOW" "${RESIZE_TO%x*}" "${RESIZE_TO#*x}" ||
      e2e_fail "expected xdotool to resize the window to $RESIZE_TO"
    wait_geometry "$size" "after the resize to $RESIZE_TO"
  else
    wait_geometry "$size" "at $dpi dpi"
  fi
  e2e_wait_still "$name"
  end_with_escape
  cp "$E2E_LOG" "$WORK/$name.log"
  local said="client area ${size/x/ x } at $dpi dpi"
  [ -z "${RESIZE_TO:-}" ] || said="frames shown in ${size/x/ x } window pixels, the frame at [0-9.]* : 1, [0-9]* ms after the resize"
  grep -q "$said" "$WORK/$name.log" ||
    e2e_fail "expected the log to say '$said', got $(grep -o '\(client area\|frames shown in\)[^<]*' "$WORK/$name.log")"
}

# kit_fullscreen loads no sprite.
if [ "$mode" = open_fullscreen ]; then e2e_setup "$1" no-sprite; else e2e_setup "$1"; fi
# A screen too small for 1200 x 900, as a laptop's 1366 x 768 at 150 % is.
[ "$mode" != small_screen ] || { export XVFB_SCREEN_SIZE=1024x768; SCREEN=1024x768+0+0; }
e2e_xvfb
e2e_twm

case "$mode" in
  density)
    still base 96 800x600
    e2e_pixels sprites base
    still partial 144 1200x900 KIT_PRESENT_CHECK=1
    still whole 144 1200x900 KIT_PARTIAL_PRESENT=0
    expect_checked partial
    scaled partial
    PYTHONPATH="$E2E_LIB" python3 - "$WORK/base.ppm" "$WORK/partial.ppm" "$WORK/whole.ppm" \
      "$E2E_TEXT_WIDTH" "$TEXT_ROWS" <<'PY' || e2e_fail "the scaled picture is not the frame's (see above)"
import sys

import ppm

base_path, partial_path, whole_path = sys.argv[1:4]
text_width, text_rows = int(sys.argv[4]), int(sys.argv[5])
text_height = text_rows - 3
bw, bh, base = ppm.read(base_path)
pw, ph, partial = ppm.read(partial_path)
ww, wh, whole = ppm.read(whole_path)
if (pw, ph) != (1200, 900) or (ww, wh) != (1200, 900) or (bw, bh) != (800, 600):
    sys.exit(f"FAIL: expected 800 x 600 and two 1200 x 900 screenshots, got {bw} x {bh}, "
             f"{pw} x {ph} and {ww} x {wh}")


def pixel(data, width, x, y):
    at = (y * width + x) * 3
    return tuple(data[at:at + 3])


# Changed rectangles and whole frames: one picture, texts and all.
if partial != whole:
    first = next(i for i in range(0, len(partial), 3) if partial[i:i + 3] != whole[i:i + 3]) // 3
    y, x = divmod(first, pw)
    sys.exit(f"FAIL: expected the changed-rectangle run's picture at 1200 x 900 to be the "
             f"whole-frame run's, got ({x}, {y}) {pixel(partial, pw, x, y)} against "
             f"{pixel(whole, ww, x, y)}")

# The texts are drawn anew at 1.5 x, larger than at 1 : 1 and not the 1 : 1 text scaled.
def bright(data, width, right, top, bottom):
    return sum(1 for y in range(top, bottom) for x in range(right)
               if min(pixel(data, width, x, y)) >= 200)


hint_base = bright(base, bw, text_width, 13, text_height)
hint_scaled = bright(partial, pw, text_width * 3 // 2, 19, text_rows * 3 // 2)
if hint_scaled < 2 * hint_base:
    sys.exit(f"FAIL: expected the exit hint at 1.5 x to show at least twice its {hint_base} "
             f"bright pixels at 1 : 1, got {hint_scaled}")
blocky = sum(1 for y in range(0, text_rows * 3 // 2) for x in range(text_width * 3 // 2)
             if pixel(partial, pw, x, y) != pixel(base, bw, x * bw // pw, y * bh // ph))
if blocky < 50:
    sys.exit(f"FAIL: expected the texts drawn at the window's scale, got the 1 : 1 texts "
             f"scaled up ({blocky} pixels differ from them)")
print(f"1200 x 900 at 144 dpi: changed rectangles alike with whole frames, the exit hint "
      f"{hint_scaled} bright pixels against {hint_base} at 1 : 1, {blocky} text pixels unlike "
      f"the 1 : 1 texts scaled")
PY
    e2e_pass "at 144 dpi the window opens at 1200 x 900 with the frame scaled 1.5 x, the texts drawn at that scale, and $CHECKED"
    ;;
  resize)
    still base 96 800x600
    # Wider than the frame's shape, at 1.1667 : 1.
    RESIZE_TO=1000x700 still resized 96 1000x700 KIT_PRESENT_CHECK=1
    expect_checked resized
    scaled resized
    e2e_pass "resized to 1000 x 700 the window shows the frame at 933 x 700 between black bars, and $CHECKED"
    ;;
  open_fullscreen)
    # The tool's frame: one colour, which base.ppm holds for scaled.py.
    python3 -c 'import sys; sys.stdout.buffer.write(b"P6\n800 600\n255\n" + bytes((51, 102, 153)) * 480000)' \
      >"$WORK/base.ppm"
    wine_prefix 96
    e2e_launch
    e2e_main_window 30
    wait_geometry "$SCREEN" "as Initialise's fullscreen opens it"
    sleep 1
    e2e_screenshot opened
    scaled opened
    e2e_key F11
    wait_geometry 800x600 "after F11"
    sleep 0.5
    e2e_screenshot windowed
    scaled windowed
    e2e_key F11
    wait_geometry "$SCREEN" "after F11 again"
    end_with_escape
    [ "$(grep -c 'back in the window at kit time' "$E2E_LOG")" -eq 1 ] &&
      [ "$(grep -c 'whole screen at kit time' "$E2E_LOG")" -eq 1 ] ||
      e2e_fail "expected the log to tell one switch each way, got $(grep -o '[a-z ]* at kit time [0-9]* ms' "$E2E_LOG" | tr '\n' ';')"
    e2e_pass "opened on the whole screen by Initialise, the frame between bars; F11 shows it in an 800 x 600 window and F11 again on the whole screen"
    ;;
  small_screen)
    start 144
    windowed=$(geometry)
    read -r width height _x _y <<<"${windowed//[x+]/ }"
    # Where it stands is twm's choice (RandomPlacement), not the program's.
    [ "$width" -gt 900 ] && [ "$width" -le 1024 ] && [ "$height" -lt 768 ] &&
      [ $((width * 3 - height * 4)) -ge -4 ] && [ $((width * 3 - height * 4)) -le 4 ] ||
      e2e_fail "expected a 4:3 client area wider than 900 and lower than the 1024 x 768 screen at 144 dpi, got $windowed"
    grep -q "client area $width x $height at 144 dpi" "$E2E_LOG" ||
      e2e_fail "expected the log to tell the client area $width x $height at 144 dpi, got $(grep -o 'client area[^<]*' "$E2E_LOG")"
    e2e_key F11
    wait_geometry "$SCREEN" "after F11"
    e2e_key F11
    wait_geometry "$windowed" "after F11 again"
    end_with_escape
    e2e_pass "at 144 dpi on a 1024 x 768 screen the window opens at $windowed, the largest 4:3 client area its screen holds, and F11 fills the screen and comes back"
    ;;
  fullscreen)
    start 144
    windowed=$(geometry)
    [ "${windowed%%+*}" = 1200x900 ] || e2e_fail "expected a 1200x900 client area at 144 dpi, got $windowed"
    sleep 0.5
    # switch KEY WANT WHAT: KEY moves the window to WANT.
    switch() {
      e2e_key "$1"
      wait_geometry "$2" "$3"
      sleep 0.5
      e2e_running || e2e_fail "expected the run to go on $3, got an end"
    }
    switch F11 "$SCREEN" "after F11"
    e2e_screenshot whole_screen
    PYTHONPATH="$E2E_LIB" python3 - "$WORK/whole_screen.ppm" <<'PY' || e2e_fail "the whole screen does not show the frame between bars (see above)"
import sys

import ppm

width, height, data = ppm.read(sys.argv[1])
if (width, height) != (1920, 1080):
    sys.exit(f"FAIL: expected a 1920 x 1080 screenshot, got {width} x {height}")
# The frame at 1440 x 1080 in the middle, 240 pixels of black on each side.
placed_x, placed_width = 240, 1440
stray = [(x, y) for y in range(height) for x in list(range(placed_x)) +
         list(range(placed_x + placed_width, width)) if any(data[(y * width + x) * 3:(y * width + x) * 3 + 3])]
if stray:
    sys.exit(f"FAIL: expected black bars left of x = {placed_x} and from x = "
             f"{placed_x + placed_width}, got {len(stray)} lit pixels, first {stray[0]}")
hot = 0
for y in range(60, height):
    for x in range(placed_x, placed_x + placed_width):
        r, g, b = data[(y * width + x) * 3:(y * width + x) * 3 + 3]
        hot += r >= 128 and r - b >= 40
if hot < 300 * 4:
    sys.exit(f"FAIL: expected the flock's sprites at 1.8 x in the frame, got {hot} sprite-coloured pixels")
texts = sum(1 for y in range(0, 60) for x in range(placed_x, placed_x + 300)
            if min(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) >= 200)
if texts < 100:
    sys.exit(f"FAIL: expected the texts at the frame's top left corner, got {texts} bright pixels there")
print(f"whole screen: the frame at {placed_width} x {height} between black bars, "
      f"{hot} sprite-coloured pixels, {texts} bright text pixels")
PY
    switch F11 "$windowed" "after F11 again"
    switch alt+Return "$SCREEN" "after Alt+Enter"
    switch alt+Return "$windowed" "after Alt+Enter again"
    # Were a window menu open after Alt+Enter, Escape would close it, not end the run.
    end_with_escape
    [ "$(grep -c 'whole screen at kit time' "$E2E_LOG")" -eq 2 ] &&
      [ "$(grep -c 'back in the window at kit time' "$E2E_LOG")" -eq 2 ] ||
      e2e_fail "expected the log to tell two switches each way, got $(grep -o '[a-z ]* at kit time [0-9]* ms' "$E2E_LOG" | tr '\n' ';')"
    shown=$(grep -o 'frames shown in 1920 x 1080 window pixels, the frame at [0-9.]* : 1, [0-9]* ms after the resize' "$E2E_LOG" | head -1)
    [ -n "$shown" ] || e2e_fail "expected the log to tell frames shown in 1920 x 1080 some ms after the resize, got none"
    e2e_pass "F11 and Alt+Enter switch between $windowed and the whole screen both ways ($shown), Escape ends the run"
    ;;
  *)
    e2e_fail "unknown mode $mode"
    ;;
esac
