#!/usr/bin/env bash
# The same flock, bit for bit, in WebAssembly: the trace tool built for the web, run by
# node, prints exactly the lines the native tool prints (every bit pattern of every
# agent at every step) and ends with the same frame buffer, for an even 51 ms cadence
# over 2,000 steps and for an uneven one.
#
#   web_trace.sh NATIVE_FLOCK_TRACE WEB_FLOCK_TRACE_JS SPRITE
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

NATIVE="${1:?usage: web_trace.sh NATIVE_FLOCK_TRACE WEB_FLOCK_TRACE_JS SPRITE}"
WEB="${2:?usage: web_trace.sh NATIVE_FLOCK_TRACE WEB_FLOCK_TRACE_JS SPRITE}"
SPRITE="${3:?usage: web_trace.sh NATIVE_FLOCK_TRACE WEB_FLOCK_TRACE_JS SPRITE}"
[ -x "$NATIVE" ] || { echo "FAIL: no native trace tool at $NATIVE" >&2; exit 1; }
[ -f "$WEB" ] || { echo "FAIL: no $WEB; scripts/build-web.sh builds it" >&2; exit 1; }
command -v node >/dev/null || { echo "FAIL: node missing; scripts/build-web.sh installs it" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-web-trace.XXXXXX")
trap e2e_cleanup EXIT

# Frame times of an uneven cadence: gaps from 1 to 120 ms in a fixed pseudo-random
# order, stalls of several steps among them, and runs of equal gaps that land on the
# step boundary exactly.
python3 - "$WORK/uneven.txt" <<'PYTHON'
import sys
state, time, lines = 2024, 0, []
for frame in range(3000):
    state = (state * 1103515245 + 12345) % 2**31
    kind = state % 10
    gap = 50 if kind == 0 else 200 + state % 300 if kind == 1 else 1 + state % 120
    time += gap
    lines.append(str(time))
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PYTHON

compare() {
  local name="$1"
  shift
  # Side by side: node takes several times as long as the native tool.
  node "$WEB" "$SPRITE" "$@" --raw "$WORK/$name.web.raw" >"$WORK/$name.web.txt" \
    2>"$WORK/$name.web.err" &
  local webPid=$!
  "$NATIVE" "$SPRITE" "$@" --raw "$WORK/$name.native.raw" >"$WORK/$name.native.txt" \
    2>"$WORK/$name.native.err" || e2e_fail "$name: the native tool failed: $(cat "$WORK/$name.native.err")"
  wait "$webPid" || e2e_fail "$name: the web tool failed: $(cat "$WORK/$name.web.err")"
  local steps
  steps=$(wc -l <"$WORK/$name.native.txt")
  [ "$steps" -ge "${MIN_STEPS:-1}" ] || e2e_fail "$name: expected at least $MIN_STEPS steps, got $steps"
  if ! cmp -s "$WORK/$name.native.txt" "$WORK/$name.web.txt"; then
    echo "--- first difference (native, then web):" >&2
    diff "$WORK/$name.native.txt" "$WORK/$name.web.txt" | head -c 2000 >&2
    e2e_fail "$name: the web tool's trace differs from the native one"
  fi
  cmp -s "$WORK/$name.native.raw" "$WORK/$name.web.raw" ||
    e2e_fail "$name: the last frame buffers differ"
  [ "$(stat -c %s "$WORK/$name.web.raw")" -eq $((800 * 600 * 4)) ] ||
    e2e_fail "$name: the last frame buffer is not 800 x 600 x 4 bytes"
  e2e_pass "$name: $steps steps, the same lines and the same last frame buffer"
}

MIN_STEPS=2000 compare even --interval 51 --count 2000 &
evenPid=$!
e2e_stop_at_exit "$evenPid"
MIN_STEPS=1500 compare uneven "$WORK/uneven.txt" || exit 1
wait "$evenPid" || exit 1
