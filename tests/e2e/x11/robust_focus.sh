#!/usr/bin/env bash
# Without the keyboard focus the program reads no key: Escape typed and held in
# another window (an xmessage) does not end the run, nor does it count once the
# focus is back while it is still held; a fresh Escape in the program's own window
# ends the run.
# Usage: robust_focus.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

e2e_start "$1"
xmessage -geometry 300x80+250+250 "another program's window" >/dev/null 2>&1 &
e2e_stop_at_exit $!
other=$(xvfb_find_window xmessage 10) || e2e_fail "expected the xmessage window, got none"
sleep 0.3

xdotool windowfocus --sync "$other" || e2e_fail "expected to focus the other window"
xdotool key Escape
sleep 0.5
e2e_running || e2e_fail "expected Escape in another window to do nothing, got the run ended"

e2e_hold_escape_while_refocusing "$other" xdotool windowfocus --sync "$FLOCK_WINDOW"
e2e_screenshot focused_a
sleep 0.3
e2e_screenshot focused_b
e2e_pixels field-differs focused_a focused_b

e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "Escape in another window is ignored; Escape in the program's window ends the run"
