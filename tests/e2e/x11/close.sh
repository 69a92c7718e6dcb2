#!/usr/bin/env bash
# A request from outside ends the run like Escape: the window closes within a
# second, and the status is 0.
# Usage: close.sh FLOCK_BINARY button|sigterm|sigint
#   button: the window's close button (WM_DELETE_WINDOW, as a window manager sends)
#   sigterm, sigint: the signal sent to the process
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

how="${2:?usage: close.sh FLOCK_BINARY button|sigterm|sigint}"
e2e_start "$1"
sleep 0.5
case "$how" in
  button) e2e_close_request "$FLOCK_WINDOW" ;;
  sigterm) kill -TERM "$FLOCK_PID" ;;
  sigint) kill -INT "$FLOCK_PID" ;;
  *) e2e_fail "unknown way to close: $how" ;;
esac
e2e_wait_closed 1
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "closing by $how ends the run with status 0, the window gone after $FLOCK_CLOSED_MS ms"
