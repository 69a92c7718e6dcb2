#!/usr/bin/env bash
# On a 16-bit display (5, 6 and 5 bits of red, green and blue) the cleared frame is
# black, and the flock shows the sprite's colours to within the display's precision:
# the project's sprite, and an image of two known colours that the display cannot
# show exactly, each pixel of which must come out as one of them within one step of
# the display's bits.
# Usage: robust_depth16.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

# run_on_16_bits CHECK: the program on a fresh 16-bit server with the working folder's
# sprite; the field must pass CHECK (see e2e_pixels) before Escape ends the run.
run_on_16_bits() {
  e2e_xvfb 16
  e2e_launch
  e2e_main_window
  e2e_wait_first_frame
  local bits
  bits=$(python3 "$E2E_LIB/xwindow.py" depth "$FLOCK_WINDOW")
  [ "$bits" = "5 6 5" ] || e2e_fail "expected a window of 5, 6 and 5 bits, got '$bits'"
  sleep 0.5
  e2e_screenshot field
  E2E_PRECISION="8 4 8" e2e_pixels "$1" field
  xvfb_find_window "Texture Load Error" 0 >/dev/null && e2e_fail "expected no box, got one"
  e2e_key Escape
  e2e_wait_exit 5
  e2e_expect_clean_end
  xvfb_stop
}

e2e_setup "$1"
run_on_16_bits sprites

# Orange and sky blue, halves of a 16 x 16 image: on 5-6-5 bits they show as
# (255, 130, 0) and (25, 150, 255).
PYTHONPATH="$E2E_LIB" python3 - "$WORK/enemyBullet.png" <<'PY' || e2e_fail "expected to write the test image"
import sys

from pngs import png

raw = bytearray()
for y in range(16):
    raw.append(0)
    for x in range(16):
        raw.extend((255, 128, 0, 255) if y < 8 else (30, 150, 250, 255))
with open(sys.argv[1], "wb") as f:
    f.write(png(16, 16, 6, 8, bytes(raw), level=-1))
PY
run_on_16_bits "colours:255/128/0,30/150/250"
e2e_pass "16-bit display: black cleared frame, sprite colours within the display's precision"
