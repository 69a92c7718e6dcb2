#!/usr/bin/env bash
# SIGINT and SIGTERM where the program does not run frames: asleep while minimised
# (under twm), and waiting on the modal "Texture Load Error" box. Either way the
# signal ends the run within a second, with status 0 and the log's summary; the box
# goes with it, and no frame is shown after it.
# Usage: robust_signals.sh FLOCK_BINARY minimised|box INT|TERM
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

where="${2:?usage: robust_signals.sh FLOCK_BINARY minimised|box INT|TERM}"
signal="${3:?usage: robust_signals.sh FLOCK_BINARY minimised|box INT|TERM}"

case "$where" in
  minimised)
    e2e_setup "$1"
    e2e_xvfb
    e2e_twm
    e2e_launch
    e2e_main_window
    e2e_wait_first_frame
    sleep 0.5
    xdotool windowminimize "$FLOCK_WINDOW" || e2e_fail "expected xdotool to minimise the window"
    for tries in $(seq 40); do
      grep -q 'window minimised' "$E2E_LOG" && break
      sleep 0.05
    done
    grep -q 'window minimised' "$E2E_LOG" ||
      e2e_fail "expected the log entry of the window minimised, got none"
    sleep 0.3
    kill "-$signal" "$FLOCK_PID"
    e2e_wait_exit 5
    [ "$FLOCK_EXIT_MS" -le 1000 ] ||
      e2e_fail "expected SIG$signal to end the minimised run within 1000 ms, got $FLOCK_EXIT_MS ms"
    e2e_expect_clean_end
    e2e_pass "SIG$signal while minimised: status 0 after $FLOCK_EXIT_MS ms"
    ;;
  box)
    e2e_start_at_box "$1"
    kill "-$signal" "$FLOCK_PID"
    e2e_wait_exit 5
    [ "$FLOCK_EXIT_MS" -le 1000 ] ||
      e2e_fail "expected SIG$signal to end the run at the box within 1000 ms, got $FLOCK_EXIT_MS ms"
    [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
    ! xvfb_find_window "Texture Load Error" 0 >/dev/null ||
      e2e_fail "expected the box to go with the run, got it still on the screen"
    # One line, the kit's account of the missing file; the summary closes the log.
    e2e_stderr_line "flock: cannot load the image enemyBullet.png*" "name the missing sprite"
    summary=$(e2e_log_summary)
    case "$summary" in
      "run ended: 0 frames shown"*) ;;
      *) e2e_fail "expected the summary of a run that showed no frame, got '$summary'" ;;
    esac
    grep -q "SIG$signal while the message box" "$E2E_LOG" ||
      e2e_fail "expected the log to tell of SIG$signal at the box, got no such entry"
    e2e_pass "SIG$signal at the box: status 0 after $FLOCK_EXIT_MS ms ($summary)"
    ;;
  *) e2e_fail "unknown case: $where" ;;
esac
