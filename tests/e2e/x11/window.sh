#!/usr/bin/env bash
# The window of an empty world: 800 x 600, black but for the kit's white FPS
# readout at (0, 0) and the exit hint at (0, 13), the readout refreshed while it
# runs. The world is empty when the sprite is missing, so the run starts with the
# load error's box, dismissed first.
# Usage: window.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

e2e_start_at_box "$1"
e2e_dismiss_box "$FLOCK_BOX"
e2e_main_window
e2e_wait_first_frame

geometry=$(xwininfo -id "$FLOCK_WINDOW" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = 800x600 ] || e2e_fail "expected an 800x600 window, got $geometry"

e2e_screenshot early
e2e_wait_fps_change early late
e2e_pixels text-only early late
e2e_pixels fps-differs early late

e2e_key Escape
e2e_wait_closed 1
e2e_wait_exit 5
e2e_expect_clean_end '^flock: .*enemyBullet\.png'
e2e_pass "an empty world shows a black 800 x 600 window with its two text lines"
