#!/usr/bin/env bash
# Escape ends a run within a second (the window closes), with status 0; other
# keys do not end it.
# Usage: escape.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

e2e_start "$1"
sleep 0.5
e2e_key space Return a Left F1
sleep 0.5
e2e_running || e2e_fail "expected the run to go on after Space, Return, A, Left and F1, got an end"

e2e_key Escape
e2e_wait_closed 1
e2e_wait_exit 5
e2e_expect_clean_end
echo "window after $FLOCK_WINDOW_MS ms; closed $FLOCK_CLOSED_MS ms after Escape," \
     "the process ended $FLOCK_EXIT_MS ms later"
e2e_pass "Escape ends the run with status 0"
