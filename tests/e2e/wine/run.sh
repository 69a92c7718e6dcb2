#!/usr/bin/env bash
# The Windows program under Wine, as a Windows user meets it.
# Usage: wine/run.sh FLOCK_EXE MODE
#   window:  an 800 x 600 client area, black with the white texts only at the top left
#            (the empty world after the missing sprite's box), the readout refreshed
#   flock:   the agents show and move; Escape ends the run with status 0
#   escape:  other keys do not end the run, Escape does, with status 0
#   close:   the window's close button ends the run with status 0
#   focus:   Escape held in another window, and still held when the focus comes back,
#            does not end the run; a fresh Escape does, with status 0
#   missing: without the sprite the "Texture Load Error" box waits, Return dismisses
#            it, the empty world runs, Escape ends it with status 0
#   bad:CASE a broken sprite file (truncated, bad_crc, header_65535x65535, directory)
#            is refused like a missing one: the box, then the empty world
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$E2E_LIB/wine.sh"

mode="${2:?usage: wine/run.sh FLOCK_EXE MODE}"

# make_bad CASE FILE: writes the broken sprite of that case.
make_bad() {
  PYTHONPATH="$E2E_LIB" python3 - "$1" "$2" <<'PYEOF'
import os
import struct
import sys
import zlib

from pngs import chunk, png

case, path = sys.argv[1], sys.argv[2]


def rgba_png(width, height, rows):
    return png(width, height, 6, 8, rows)


green = (bytes([0]) + bytes([0, 255, 0, 255]) * 16) * 16
if case == "directory":
    os.mkdir(path)
    sys.exit(0)
if case == "truncated":
    data = rgba_png(16, 16, green)
    data = data[:data.index(b"IDAT") + 12]
elif case == "bad_crc":
    data = bytearray(rgba_png(16, 16, green))
    at = data.index(b"IEND") - 5
    data[at] ^= 0x5A
    data = bytes(data)
elif case == "header_65535x65535":
    header = struct.pack(">IIBBBBB", 65535, 65535, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(4 * (1 + 65535 * 4)), 9)) + chunk(b"IEND", b""))
else:
    sys.exit(f"unknown case {case}")
with open(path, "wb") as f:
    f.write(data)
PYEOF
}

# The box, dismissed with Return; then the empty world with its texts only.
box_then_empty_world() {
  wine_box
  sleep 0.3
  xvfb_find_window "Texture Load Error" 0 >/dev/null ||
    e2e_fail "expected the box to wait for the user, got it gone by itself"
  e2e_running || e2e_fail "expected the program to wait on the box, got it ended"
  e2e_dismiss_box "$FLOCK_BOX"
  e2e_main_window 10
  e2e_wait_first_frame 10
  sleep 0.5
  e2e_running || e2e_fail "expected the run to go on after the box, got an end"
  e2e_screenshot empty_world
  e2e_pixels text-only empty_world
}

end_with_escape() {
  e2e_key Escape
  e2e_wait_closed 2
  e2e_wait_exit 10
}

case "$mode" in
  window)
    wine_start "$1" no-sprite
    box_then_empty_world
    geometry=$(xwininfo -id "$FLOCK_WINDOW" |
               awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$geometry" = 800x600 ] || e2e_fail "expected an 800x600 client area, got $geometry"
    e2e_wait_fps_change empty_world late
    e2e_pixels text-only late
    e2e_pixels fps-differs empty_world late
    end_with_escape
    e2e_expect_clean_end '^flock: .*enemyBullet\.png'
    e2e_pass "an empty world shows a black 800 x 600 client area with its two text lines"
    ;;
  flock)
    wine_start "$1"
    e2e_expect_motion
    end_with_escape
    e2e_expect_clean_end
    e2e_pass "the agents show and move under Wine"
    ;;
  escape)
    wine_start "$1"
    sleep 0.5
    e2e_key space Return a Left F1
    sleep 0.5
    e2e_running || e2e_fail "expected the run to go on after Space, Return, A, Left and F1, got an end"
    end_with_escape
    e2e_expect_clean_end
    echo "window after $FLOCK_WINDOW_MS ms; closed $FLOCK_CLOSED_MS ms after Escape"
    e2e_pass "Escape ends the run with status 0"
    ;;
  close)
    wine_start "$1"
    sleep 0.5
    e2e_close_request "$FLOCK_WINDOW"
    e2e_wait_closed 2
    e2e_wait_exit 10
    e2e_expect_clean_end
    e2e_pass "the close button ends the run with status 0, the window gone after $FLOCK_CLOSED_MS ms"
    ;;
  focus)
    wine_start "$1"
    xmessage -geometry 300x80+250+250 "another program's window" >/dev/null 2>&1 &
    e2e_stop_at_exit $!
    other=$(xvfb_find_window xmessage 10) || e2e_fail "expected the xmessage window, got none"
    sleep 0.3
    # A click gives a Wine window back the focus, as it would on a Windows desktop.
    e2e_hold_escape_while_refocusing "$other" xdotool mousemove --window "$FLOCK_WINDOW" 400 300 click 1
    end_with_escape
    e2e_expect_clean_end
    e2e_pass "an Escape held since before the focus came is no press; a fresh one ends the run"
    ;;
  missing)
    wine_start "$1" no-sprite
    box_then_empty_world
    end_with_escape
    e2e_expect_clean_end '^flock: .*enemyBullet\.png'
    grep -q 'class="error".*enemyBullet\.png.*file not found' "$E2E_LOG" ||
      e2e_fail "expected an error entry naming the missing enemyBullet.png in kit_log.html, got none"
    # The folders searched are Windows paths with one separator style.
    said=$(tr -d '\r' <"$WORK/stderr")
    [[ "$said" == *'\..\share\flock'* && "$said" != */* ]] ||
      e2e_fail "expected the folders searched as Windows paths with backslashes only, got: $said"
    echo "told: $said"
    e2e_pass "the missing sprite shows its box, and the empty world runs on until Escape"
    ;;
  bad:*)
    name="${mode#bad:}"
    e2e_setup "$1" no-sprite
    make_bad "$name" "$WORK/enemyBullet.png" || e2e_fail "cannot make the case $name"
    wine_xvfb
    e2e_launch
    box_then_empty_world
    end_with_escape
    e2e_expect_clean_end '^flock: cannot load the image enemyBullet\.png: '
    said=$(tr -d '\r' <"$WORK/stderr")
    [[ ! "$said" =~ 0x[0-9a-fA-F]{8} ]] || e2e_fail "expected the refusal in words, got a bare code: $said"
    echo "refused with: $said"
    e2e_pass "$name: refused with the box, and the empty world runs on until Escape"
    ;;
  *)
    e2e_fail "unknown mode $mode"
    ;;
esac
