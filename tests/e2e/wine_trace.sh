#!/usr/bin/env bash
# The same flock, bit for bit: flock_trace.exe under Wine prints exactly the lines of
# the Linux flock_trace for the same sprite and frame times, and leaves the same last
# frame buffer. Two clocks: 2,000 frames 51 ms apart, and an uneven cadence with
# stalls, equal times and steps of one millisecond.
# Usage: wine_trace.sh FLOCK_TRACE FLOCK_TRACE_EXE SPRITE
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wine_common.sh"

linux_trace="${1:?usage: wine_trace.sh FLOCK_TRACE FLOCK_TRACE_EXE SPRITE}"
windows_trace="${2:?usage: wine_trace.sh FLOCK_TRACE FLOCK_TRACE_EXE SPRITE}"
sprite="${3:?usage: wine_trace.sh FLOCK_TRACE FLOCK_TRACE_EXE SPRITE}"
linux_trace=$(realpath -e "$linux_trace" 2>/dev/null) || linux_trace="$1"
[ -x "$linux_trace" ] || { echo "FAIL: expected flock_trace at $linux_trace, got none" >&2; exit 1; }
e2e_setup "$windows_trace" no-sprite
wine_prefix
cp "$sprite" "$WORK/sprite.png"

python3 - >"$WORK/uneven.txt" <<'PYEOF'
import random

draw = random.Random(9)
time = 0
for frame in range(1500):
    kind = draw.random()
    if kind < 0.05:
        time += draw.randint(120, 400)
    elif kind < 0.15:
        pass
    elif kind < 0.3:
        time += 1
    else:
        time += draw.randint(5, 60)
    print(time)
PYEOF

# compare NAME ARGUMENTS...: one trace on each platform, lines and last frame compared.
compare() {
  local name="$1"
  shift
  (cd "$WORK" && "$linux_trace" sprite.png "$@" --raw "$name.linux.raw" \
     >"$name.linux.txt" 2>"$name.linux.err") ||
    e2e_fail "$name: expected the Linux flock_trace to succeed, got: $(cat "$WORK/$name.linux.err")"
  (cd "$WORK" && timeout 120 wine "$FLOCK_BIN" sprite.png "$@" --raw "$name.windows.raw" \
     >"$name.windows.txt" 2>"$name.windows.err") ||
    e2e_fail "$name: expected flock_trace.exe to succeed, got: $(cat "$WORK/$name.windows.err")"
  local lines
  lines=$(wc -l <"$WORK/$name.linux.txt")
  [ "$lines" -gt 100 ] || e2e_fail "$name: expected a trace of many steps, got $lines lines"
  if ! cmp -s "$WORK/$name.linux.txt" "$WORK/$name.windows.txt"; then
    local first
    first=$(cmp "$WORK/$name.linux.txt" "$WORK/$name.windows.txt" | head -1)
    e2e_fail "$name: expected identical lines, got a difference ($first):" \
             "$(diff "$WORK/$name.linux.txt" "$WORK/$name.windows.txt" | head -4 | cut -c1-300)"
  fi
  cmp -s "$WORK/$name.linux.raw" "$WORK/$name.windows.raw" ||
    e2e_fail "$name: expected the same last frame buffer, got $(cmp "$WORK/$name.linux.raw" "$WORK/$name.windows.raw" | head -1)"
  [ "$(cat "$WORK/$name.linux.err")" = "$(tr -d '\r' <"$WORK/$name.windows.err")" ] ||
    e2e_fail "$name: expected the same summary, got '$(cat "$WORK/$name.linux.err")' and '$(cat "$WORK/$name.windows.err")'"
  echo "$name: $lines identical lines; $(cat "$WORK/$name.linux.err")"
}

compare even --interval 51 --count 2000
compare uneven uneven.txt
e2e_pass "flock_trace.exe under Wine gives the Linux trace and last frame bit for bit"
