#!/usr/bin/env bash
# Escape ends a run with status 0 within a second; other keys do not end it.
# Usage: escape.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/common.sh"

e2e_setup "$1"
e2e_xvfb
e2e_launch
e2e_main_window
sleep 0.5
e2e_key space Return a Left F1
sleep 0.5
e2e_running || e2e_fail "expected the run to go on after Space, Return, A, Left and F1, got an end"

e2e_key Escape
e2e_wait_exit 1
[ "$FLOCK_EXIT_MS" -le 1000 ] ||
  e2e_fail "expected the run to end within 1000 ms of Escape, got $FLOCK_EXIT_MS ms"
e2e_expect_clean_end
echo "window after $FLOCK_WINDOW_MS ms; ended $FLOCK_EXIT_MS ms after Escape"
e2e_pass "Escape ends the run with status 0"
