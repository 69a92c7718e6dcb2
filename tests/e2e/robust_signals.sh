#!/usr/bin/env bash
# SIGINT and SIGTERM where the program does not run frames: asleep while minimised
# (under twm), and waiting on the modal "Texture Load Error" box. Minimised, the
# signal wakes the program, which ends at once with status 0 and the log's summary.
# The box is the user's to dismiss: the signal is kept until then, and the run ends
# with status 0 right after it, without another frame.
# Usage: robust_signals.sh FLOCK_BINARY minimised|box INT|TERM
set -uo pipefail
source "$(dirname "$0")/common.sh"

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
      grep -q 'window minimised' "$WORK/kit_log.html" && break
      sleep 0.05
    done
    grep -q 'window minimised' "$WORK/kit_log.html" ||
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
    sleep 0.5
    e2e_running || e2e_fail "expected the box to stay until dismissed, got the run ended"
    xvfb_find_window "Texture Load Error" 0 >/dev/null ||
      e2e_fail "expected the box to stay until dismissed, got it gone"
    xdotool windowfocus "$FLOCK_BOX"
    xdotool key Return
    e2e_wait_exit 5
    [ "$FLOCK_EXIT_MS" -le 1000 ] ||
      e2e_fail "expected the run to end within 1000 ms of the box, got $FLOCK_EXIT_MS ms"
    [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
    # One line, the kit's account of the missing file; the summary closes the log.
    lines=$(wc -l <"$WORK/stderr")
    [ "$lines" -eq 1 ] || e2e_fail "expected one line on stderr, got $lines"
    summary=$(e2e_log_summary)
    case "$summary" in
      "run ended: 1 frames shown"* | "run ended: 0 frames shown"*) ;;
      *) e2e_fail "expected the summary of a run without further frames, got '$summary'" ;;
    esac
    e2e_pass "SIG$signal at the box: kept until the box went, then status 0 ($summary)"
    ;;
  *) e2e_fail "unknown case: $where" ;;
esac
