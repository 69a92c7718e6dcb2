#!/usr/bin/env bash
# A display of a colour depth the window surface cannot serve (8 bits, a palette)
# makes the kit's Initialise fail cleanly: within 5 s, a non-zero status, one line on
# stderr with the reason, and the same reason as an error entry in the closed log.
# Usage: robust_depth.sh FLOCK_BINARY DEPTH
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

depth="${2:?usage: robust_depth.sh FLOCK_BINARY DEPTH}"
e2e_setup "$1"
e2e_xvfb "$depth"
e2e_launch
e2e_wait_exit 5
[ "$FLOCK_STATUS" -ne 0 ] || e2e_fail "expected a non-zero exit status, got 0"
[ "$FLOCK_STATUS" -lt 128 ] || e2e_fail "expected an exit status, got death by signal $((FLOCK_STATUS - 128))"
e2e_stderr_line "flock: cannot show the window's frame*" "say the window's frame cannot be shown"
reason=$FLOCK_STDERR_LINE
grep -q '<li class="error">cannot show the window&#39;s frame\|<li class="error"><time>[0-9]* ms</time> cannot show the window&#39;s frame' \
  "$E2E_LOG" || e2e_fail "expected the reason as an error entry in kit_log.html, got none"
[ "$(tail -1 "$E2E_LOG")" = "</html>" ] ||
  e2e_fail "expected kit_log.html closed with </html>, got an unfinished page"
e2e_pass "depth $depth: status $FLOCK_STATUS after $FLOCK_EXIT_MS ms, stderr: $reason"
