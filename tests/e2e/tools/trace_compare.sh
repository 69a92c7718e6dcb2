#!/usr/bin/env bash
# The same flock, bit for bit, on another platform: the trace tool built for it (run
# under Wine, or by node for the web) prints exactly the lines of the native tool for
# the same sprite and frame times (every bit pattern of every agent at every step),
# ends with the same last frame buffer and the same summary. Two clocks: 2,000 frames
# 51 ms apart, and an uneven cadence with stalls, equal times, steps of one millisecond
# and gaps of exactly one step.
# Usage: trace_compare.sh NATIVE_FLOCK_TRACE wine|node OTHER_FLOCK_TRACE SPRITE
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

usage="usage: trace_compare.sh NATIVE_FLOCK_TRACE wine|node OTHER_FLOCK_TRACE SPRITE"
native="${1:?$usage}"
runner="${2:?$usage}"
other="${3:?$usage}"
sprite="${4:?$usage}"
native=$(realpath -e "$native" 2>/dev/null) || native="$1"
[ -x "$native" ] || { echo "FAIL: expected the native flock_trace at $native, got none" >&2; exit 1; }
case "$runner" in
  wine)
    source "$E2E_LIB/wine.sh"
    e2e_setup "$other" no-sprite
    wine_prefix
    other="$FLOCK_BIN"
    ;;
  node)
    command -v node >/dev/null ||
      { echo "FAIL: node missing; scripts/build/web.sh installs it" >&2; exit 1; }
    [ -f "$other" ] || { echo "FAIL: no $other; scripts/build/web.sh builds it" >&2; exit 1; }
    other=$(realpath -e "$other")
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-trace.XXXXXX")
    trap e2e_cleanup EXIT
    ;;
  *) echo "FAIL: $usage" >&2; exit 1 ;;
esac
cp "$sprite" "$WORK/sprite.png"

python3 - >"$WORK/uneven.txt" <<'PYEOF'
import random

draw = random.Random(9)
time = 0
for frame in range(4500):
    kind = draw.random()
    if kind < 0.05:
        time += draw.randint(120, 400)
    elif kind < 0.10:
        time += 50
    elif kind < 0.20:
        pass
    elif kind < 0.35:
        time += 1
    else:
        time += draw.randint(5, 60)
    print(time)
PYEOF

# compare NAME MIN_STEPS ARGUMENTS...: one trace on each platform, side by side, and
# their lines, last frames and summaries compared.
compare() {
  local name="$1" least="$2"
  shift 2
  (cd "$WORK" && timeout 120 "$runner" "$other" sprite.png "$@" --raw "$name.other.raw" \
     >"$name.other.txt" 2>"$name.other.err") &
  local otherPid=$!
  e2e_stop_at_exit "$otherPid"
  (cd "$WORK" && "$native" sprite.png "$@" --raw "$name.native.raw" \
     >"$name.native.txt" 2>"$name.native.err") ||
    e2e_fail "$name: expected the native flock_trace to succeed, got: $(cat "$WORK/$name.native.err")"
  wait "$otherPid" ||
    e2e_fail "$name: expected the $runner flock_trace to succeed, got: $(cat "$WORK/$name.other.err")"
  local steps
  steps=$(wc -l <"$WORK/$name.native.txt")
  [ "$steps" -ge "$least" ] || e2e_fail "$name: expected at least $least steps, got $steps"
  if ! cmp -s "$WORK/$name.native.txt" "$WORK/$name.other.txt"; then
    local first
    first=$(cmp "$WORK/$name.native.txt" "$WORK/$name.other.txt" | head -1)
    e2e_fail "$name: expected identical lines, got a difference ($first):" \
             "$(diff "$WORK/$name.native.txt" "$WORK/$name.other.txt" | head -4 | cut -c1-300)"
  fi
  [ "$(stat -c %s "$WORK/$name.native.raw")" -eq $((800 * 600 * 4)) ] ||
    e2e_fail "$name: expected a last frame buffer of 800 x 600 x 4 bytes"
  cmp -s "$WORK/$name.native.raw" "$WORK/$name.other.raw" ||
    e2e_fail "$name: expected the same last frame buffer, got $(cmp "$WORK/$name.native.raw" "$WORK/$name.other.raw" | head -1)"
  # Windows ends its lines with CR LF.
  [ "$(cat "$WORK/$name.native.err")" = "$(tr -d '\r' <"$WORK/$name.other.err")" ] ||
    e2e_fail "$name: expected the same summary, got '$(cat "$WORK/$name.native.err")' and '$(cat "$WORK/$name.other.err")'"
  echo "$name: $steps identical lines; $(cat "$WORK/$name.native.err")"
}

compare even 2000 --interval 51 --count 2000
compare uneven 1500 uneven.txt
e2e_pass "the $runner trace tool gives the native trace and last frame bit for bit"
