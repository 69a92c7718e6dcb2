#!/usr/bin/env bash
# Minimise and restore under a window manager (twm): while minimised the program
# sleeps (almost no CPU) and the kit's clock stands still, so restoring brings no
# burst of steps; afterwards the flock runs on and Escape ends the run with status 0.
# Usage: robust_minimise.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

# At 100 ticks a second: a busy loop would take about 200 in the 2 s measured.
IDLE_TICKS_MAX=5
# Kit time that may pass between the two log entries (the restore is handled
# between frames, but the clock is read a few statements apart).
KIT_MS_MAX=20
MINIMISED_SECONDS=2

e2e_setup "$1"
e2e_xvfb
e2e_twm

e2e_launch
e2e_main_window
e2e_wait_first_frame
sleep 1
e2e_running || e2e_fail "expected the run to go on, got an end"
before=$(e2e_cpu_ticks)
sleep 1
echo "CPU while running: $(($(e2e_cpu_ticks) - before)) ticks in 1 s"

e2e_iconify
sleep 0.3
before=$(e2e_cpu_ticks)
sleep "$MINIMISED_SECONDS"
idle=$(($(e2e_cpu_ticks) - before))
[ "$idle" -le "$IDLE_TICKS_MAX" ] ||
  e2e_fail "expected at most $IDLE_TICKS_MAX CPU ticks in $MINIMISED_SECONDS s minimised, got $idle"
echo "CPU while minimised: $idle ticks in $MINIMISED_SECONDS s"

xdotool windowmap "$FLOCK_WINDOW" || e2e_fail "expected xdotool to map the window again"
sleep 0.5
e2e_running || e2e_fail "expected the run to go on after the restore, got an end"
e2e_screenshot restored_a
sleep 0.5
e2e_screenshot restored_b
e2e_pixels sprites restored_a restored_b
e2e_pixels field-differs restored_a restored_b

e2e_expect_clock_still "window minimised" "window restored" $((MINIMISED_SECONDS * 1000)) \
  "$KIT_MS_MAX" minimised
echo "minimised for $E2E_STILL_MS ms of wall time and $E2E_STILL_KIT_MS ms of kit time"

e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "minimised: $idle CPU ticks in $MINIMISED_SECONDS s, the clock still; the flock runs on after the restore"
