#!/usr/bin/env bash
# Without enemyBullet.png: the "Texture Load Error" box comes up, Return dismisses
# it, the window then runs with an empty world (black, its texts), Escape ends the
# run with status 0, and the kit's log names the missing file.
# Usage: missing_sprite.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

e2e_start_at_box "$1"
sleep 0.3
xvfb_find_window "Texture Load Error" 0 >/dev/null ||
  e2e_fail "expected the box to wait for the user, got it gone by itself"
e2e_running || e2e_fail "expected the program to wait on the box, got it ended"

e2e_dismiss_box "$FLOCK_BOX"

e2e_main_window
e2e_wait_first_frame
sleep 0.8
e2e_running || e2e_fail "expected the run to go on after the box, got an end"
e2e_screenshot after_box
e2e_pixels text-only after_box

e2e_key Escape
e2e_wait_closed 1
e2e_wait_exit 5
e2e_expect_clean_end '^flock: .*enemyBullet\.png'
grep -q 'class="error".*enemyBullet\.png' "$E2E_LOG" ||
  e2e_fail "expected an error entry naming enemyBullet.png in kit_log.html, got none"
e2e_pass "the missing sprite shows its box, and the empty world runs on until Escape"
