#!/usr/bin/env bash
# Without the keyboard focus the program reads no key: Escape typed and held in
# another window (an xmessage) does not end the run, nor does it count once the
# focus is back while it is still held; a fresh Escape in the program's own window
# ends the run.
# Usage: robust_focus.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/common.sh"

e2e_start "$1"
xmessage -geometry 300x80+250+250 "another program's window" >/dev/null 2>&1 &
e2e_stop_at_exit $!
other=$(xvfb_find_window xmessage 10) || e2e_fail "expected the xmessage window, got none"
sleep 0.3

xdotool windowfocus --sync "$other" || e2e_fail "expected to focus the other window"
xdotool key Escape
sleep 0.5
e2e_running || e2e_fail "expected Escape in another window to do nothing, got the run ended"

# Held down in the other window for longer than the key repeat's delay, and still
# held while the focus comes back: its repeats then reach the program's window, yet a
# key held since before the focus came is no press.
xdotool keydown Escape
sleep 1
e2e_running || e2e_fail "expected a held Escape in another window to do nothing, got the run ended"
xdotool windowfocus --sync "$FLOCK_WINDOW" || e2e_fail "expected to focus the program's window"
sleep 1
e2e_running ||
  e2e_fail "expected an Escape held since before the focus came back to do nothing, got the run ended"
xdotool keyup Escape
sleep 0.3
e2e_running ||
  e2e_fail "expected the release of an Escape held since before the focus to do nothing, got the run ended"
e2e_screenshot focused_a
sleep 0.3
e2e_screenshot focused_b
e2e_pixels field-differs focused_a focused_b

e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "Escape in another window is ignored; Escape in the program's window ends the run"
