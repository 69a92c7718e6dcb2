#!/usr/bin/env bash
# The X server going away mid-run (Xvfb killed), while frames run or while the
# "Texture Load Error" box waits: the program ends within 5 s with a non-zero
# status and one line on stderr, and the log on disk holds every entry written
# before, the lost connection and the summary.
# Usage: robust_display_lost.sh FLOCK_BINARY running|box
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

when="${2:?usage: robust_display_lost.sh FLOCK_BINARY running|box}"
case "$when" in
  running) e2e_start "$1" ;;
  # The box comes before the first frame.
  box) e2e_setup "$1" no-sprite; e2e_xvfb; e2e_launch; e2e_main_window ;;
  *) echo "FAIL: unknown case: $when" >&2; exit 1 ;;
esac
if [ "$when" = box ]; then
  xvfb_find_window "Texture Load Error" 10 >/dev/null ||
    e2e_fail "expected the \"Texture Load Error\" box within 10 s, got none"
fi
sleep 0.5
e2e_running || e2e_fail "expected the run to go on, got an end"
kill -KILL "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=""
e2e_wait_exit 5
[ "$FLOCK_STATUS" -ne 0 ] || e2e_fail "expected a non-zero exit status, got 0"
[ "$FLOCK_STATUS" -lt 128 ] || e2e_fail "expected an exit status, got death by signal $((FLOCK_STATUS - 128))"
# One account of the loss, from the program alone (SDL's message box runs in a
# child process that shares the display's fate). At the box the earlier failed load
# and the box that could not stay have their own lines.
lost=$(grep -c 'connection to the display was lost' "$WORK/stderr")
[ "$lost" -eq 1 ] || e2e_fail "expected one line on stderr telling of the lost display, got $lost"
lines=$(wc -l <"$WORK/stderr")
expected_lines=1
[ "$when" = box ] && expected_lines=3
[ "$lines" -eq "$expected_lines" ] ||
  e2e_fail "expected $expected_lines lines on stderr, got $lines"
log="$E2E_LOG"
grep -q '<li class="info">.*window 800 x 600' "$log" ||
  e2e_fail "expected the window's entry written before to be on disk, got none"
if [ "$when" = box ]; then
  grep -q '<li class="error">.*enemyBullet\.png' "$log" ||
    e2e_fail "expected the failed load's entry written before to be on disk, got none"
fi
lost=$(grep -c '<li class="error">.*connection to the display was lost' "$log")
[ "$lost" -eq 1 ] || e2e_fail "expected one log entry of the lost display, got $lost"
summaries=$(grep -c '<li class="summary">' "$log")
[ "$summaries" -eq 1 ] || e2e_fail "expected one summary entry, got $summaries"
[ "$(tail -1 "$log")" = "</html>" ] ||
  e2e_fail "expected the log to end with </html>, got '$(tail -1 "$log")'"
e2e_pass "display lost ($when): status $FLOCK_STATUS after $FLOCK_EXIT_MS ms, $(tail -1 "$WORK/stderr")"
