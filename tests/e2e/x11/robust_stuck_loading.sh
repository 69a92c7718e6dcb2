#!/usr/bin/env bash
# A run whose image decoder never returns is not held by it: SIGTERM, SIGINT or the
# window's close ends the run within a second, with status 0 and a line in the kit's
# log that names the image, and the log closed with its summary. The decoder that
# runs away is the preloaded stand-in of StuckDecoder.cpp.
# Usage: robust_stuck_loading.sh FLOCK_BINARY STUCK_DECODER_LIBRARY sigterm|sigint|close
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

usage="usage: robust_stuck_loading.sh FLOCK_BINARY STUCK_DECODER_LIBRARY sigterm|sigint|close"
stuck=$(realpath -e "${2:?$usage}" 2>/dev/null) ||
  { echo "FAIL: expected the stand-in decoder at $2, got none" >&2; exit 1; }
how="${3:?$usage}"
e2e_setup "$1"
e2e_xvfb
# The sanitizer build's runtime must come first among the libraries; the stand-in is
# preloaded beside it.
e2e_launch "LD_PRELOAD=$stuck" "ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
e2e_main_window
# The load has begun once the window is up; give the decoder time to be stuck.
sleep 1
e2e_running || e2e_fail "expected the run to wait on its stuck decoder, got an end"
if xvfb_find_window "Texture Load Error" 0 >/dev/null; then
  e2e_fail "expected no box while the decoder runs, got one"
fi
case "$how" in
  sigterm) kill -TERM "$FLOCK_PID" ;;
  sigint) kill -INT "$FLOCK_PID" ;;
  close) e2e_close_request "$FLOCK_WINDOW" ;;
  *) e2e_fail "unknown way to end the run: $how" ;;
esac
e2e_wait_exit 2
[ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
case "$how" in
  close) said="the window was closed" ;;
  *) said="SIGTERM or SIGINT came" ;;
esac
e2e_expect_log_ended_while_loading "$said"
e2e_pass "a run stuck in loading ended by $how in $FLOCK_EXIT_MS ms with status 0 and a line in the log"
