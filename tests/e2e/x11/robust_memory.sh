#!/usr/bin/env bash
# Two minutes of the real program under Xvfb: after a warm-up of 10 s its resident
# memory grows by less than 1 MiB, and the run still ends cleanly on Escape.
# Usage: robust_memory.sh FLOCK_BINARY [SECONDS]
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

seconds="${2:-120}"
WARM_UP_SECONDS=10
GROWTH_MAX_KB=1024

e2e_start "$1"

rss_kb() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$FLOCK_PID/status"
}

sleep "$WARM_UP_SECONDS"
e2e_running || e2e_fail "expected the run to go on, got an end"
first=$(rss_kb)
samples="$first"
elapsed=$WARM_UP_SECONDS
while [ "$elapsed" -lt "$seconds" ]; do
  step=$((seconds - elapsed < 10 ? seconds - elapsed : 10))
  sleep "$step"
  elapsed=$((elapsed + step))
  e2e_running || e2e_fail "expected the run to go on for $seconds s, got an end after $elapsed s"
  samples="$samples $(rss_kb)"
done
last=$(rss_kb)
echo "VmRSS every 10 s from $WARM_UP_SECONDS s on (KiB): $samples"
growth=$((last - first))
[ "$growth" -lt "$GROWTH_MAX_KB" ] ||
  e2e_fail "expected resident memory to grow by less than $GROWTH_MAX_KB KiB from $WARM_UP_SECONDS s to $seconds s, got $growth KiB ($first to $last)"
e2e_screenshot last
e2e_pixels sprites last
e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_end
e2e_pass "$seconds s: resident memory $first KiB after $WARM_UP_SECONDS s, $last KiB at the end ($growth KiB)"
