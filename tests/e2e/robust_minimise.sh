#!/usr/bin/env bash
# Minimise and restore under a window manager (twm): while minimised the program
# sleeps (almost no CPU) and the kit's clock stands still, so restoring brings no
# burst of steps; afterwards the flock runs on and Escape ends the run with status 0.
# Usage: robust_minimise.sh FLOCK_BINARY
set -uo pipefail
source "$(dirname "$0")/common.sh"

# At 100 ticks a second: a busy loop would take about 200 in the 2 s measured.
IDLE_TICKS_MAX=5
# Kit time that may pass between the two log entries (the restore is handled
# between frames, but the clock is read a few statements apart).
KIT_MS_MAX=20
MINIMISED_SECONDS=2

e2e_setup "$1"
e2e_xvfb
e2e_twm

cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$FLOCK_PID/stat"
}

e2e_launch
e2e_main_window
e2e_wait_first_frame
sleep 1
e2e_running || e2e_fail "expected the run to go on, got an end"
before=$(cpu_ticks)
sleep 1
echo "CPU while running: $(($(cpu_ticks) - before)) ticks in 1 s"

e2e_iconify
sleep 0.3
before=$(cpu_ticks)
sleep "$MINIMISED_SECONDS"
idle=$(($(cpu_ticks) - before))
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

# Prints "WALL KIT" of the log entry for the window $1: the wall time from the
# entry's <time> and the kit time from its text.
entry_ms() {
  grep -o "<time>[0-9]* ms</time> window $1 at kit time [0-9]* ms" "$E2E_LOG" |
    head -1 | sed -E 's/<time>([0-9]+) ms.*kit time ([0-9]+) ms/\1 \2/'
}
read -r wall_min kit_min < <(entry_ms minimised)
read -r wall_restore kit_restore < <(entry_ms restored)
[ -n "$kit_min" ] && [ -n "$kit_restore" ] ||
  e2e_fail "expected log entries for the window minimised and restored, got none"
wall=$((wall_restore - wall_min))
kit=$((kit_restore - kit_min))
[ "$wall" -ge $((MINIMISED_SECONDS * 1000)) ] ||
  e2e_fail "expected at least $((MINIMISED_SECONDS * 1000)) ms between the entries, got $wall ms"
[ "$kit" -ge 0 ] && [ "$kit" -le "$KIT_MS_MAX" ] ||
  e2e_fail "expected the kit's clock to stand still while minimised (at most $KIT_MS_MAX ms), got $kit ms in $wall ms"
echo "minimised for $wall ms of wall time and $kit ms of kit time"

e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "minimised: $idle CPU ticks in $MINIMISED_SECONDS s, the clock still; the flock runs on after the restore"
