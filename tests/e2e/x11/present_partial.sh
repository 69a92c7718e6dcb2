#!/usr/bin/env bash
# Showing only what changed looks exactly like showing the whole frame: two runs on
# the kit's stepped clock (the same frames in both), one showing changed rectangles,
# one whole frames (KIT_PARTIAL_PRESENT=0), each with motion, a minimise and restore
# under twm, and a window laid over the flock and taken away again (an expose). Once
# the clock stands still, the two windows must match pixel for pixel.
# Usage: present_partial.sh FLOCK_BINARY [wine]
# With wine, FLOCK_BINARY is the Windows program, run under Wine (see lib/wine.sh).
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
under="${2:-native}"
[ "$under" != wine ] || source "$E2E_LIB/wine.sh"

# 16 ms a frame, standing still after 2.4 s of kit time (150 frames).
CLOCK=16,2400

e2e_setup "$1"
e2e_xvfb
[ "$under" != wine ] || wine_prefix
e2e_twm

# e2e_cover X Y WIDTH HEIGHT SECONDS: a white window (not managed by twm) over the
# screen's rectangle for SECONDS, then destroyed, which exposes what lay under it.
e2e_cover() {
  python3 "$E2E_LIB/xwindow.py" cover "$@" ||
    e2e_fail "expected to lay a window over the flock, got a failure"
}

# run_once NAME PARTIAL: one run with KIT_PARTIAL_PRESENT=PARTIAL, ending with the
# screenshot NAME and the log kept as NAME.log.
run_once() {
  local name="$1" partial="$2"
  rm -f "$E2E_LOG"
  e2e_launch KIT_STEPPED_CLOCK="$CLOCK" KIT_PARTIAL_PRESENT="$partial" KIT_PRESENT_CHECK=1
  e2e_main_window
  e2e_wait_first_frame
  sleep 0.5
  e2e_iconify
  sleep 0.4
  xdotool windowmap "$FLOCK_WINDOW" || e2e_fail "expected xdotool to map the window again"
  sleep 0.4
  e2e_cover 150 100 500 400 0.4
  e2e_running || e2e_fail "expected the run to go on after the expose, got an end"
  e2e_wait_still "$name"
  e2e_key Escape
  e2e_wait_exit 10
  e2e_expect_clean_end
  cp "$E2E_LOG" "$WORK/$name.log"
}

run_once partial 1
grep -q 'frames are shown by their changed rectangles' "$WORK/partial.log" ||
  e2e_fail "expected the first run's log to say frames are shown by their changed rectangles, got none"
partial_frames=$(grep -o 'by changed rectangles: [0-9]*' "$WORK/partial.log" | grep -o '[0-9]*$')
[ "${partial_frames:-0}" -ge 100 ] ||
  e2e_fail "expected at least 100 frames shown by their changed rectangles, got ${partial_frames:-none}"
whole_frames=$(grep -o 'frames shown whole: [0-9]*' "$WORK/partial.log" | grep -o '[0-9]*$')
# The first frame, the restore and the expose each show one whole frame at least. Wine
# repaints an exposed window from the window surface it keeps itself, with no WM_PAINT,
# and may bring the restore's WM_SIZE and WM_PAINT between the same two frames: there the
# first frame and the restore's are what the count can tell.
least_whole=3
[ "$under" != wine ] || least_whole=2
[ "${whole_frames:-0}" -ge "$least_whole" ] ||
  e2e_fail "expected at least $least_whole whole frames (first, restore, expose), got ${whole_frames:-none}"

# The kit's own check: after every frame, what the sent rectangles left on the screen
# was the whole frame.
checked=$(grep -o 'every frame checked against the whole frame: [0-9]* frames, [0-9]* differed' \
            "$WORK/partial.log" | tail -1)
checked_frames=$(echo "$checked" | grep -o '[0-9]* frames' | grep -o '[0-9]*')
[ "${checked_frames:-0}" -ge 100 ] && echo "$checked" | grep -q ', 0 differed' ||
  e2e_fail "expected every one of at least 100 frames checked alike with the whole frame, got '${checked:-no check in the log}'"
grep -q 'frames the program said the changes of: [1-9]' "$WORK/partial.log" ||
  e2e_fail "expected frames shown by the program's report, got none in the log"

run_once whole 0
grep -q 'frames are shown whole on .*KIT_PARTIAL_PRESENT is 0' "$WORK/whole.log" ||
  e2e_fail "expected the second run's log to say frames are shown whole, got none"

e2e_pixels sprites partial whole
python3 - "$WORK/partial.ppm" "$WORK/whole.ppm" <<'PY' || e2e_fail "the two ways showed different pictures (see above)"
import sys

def load(path):
    with open(path, "rb") as f:
        data = f.read()
    header = data.split(maxsplit=4)
    return int(header[1]), int(header[2]), header[4]

width, height, partial = load(sys.argv[1])
_w, _h, whole = load(sys.argv[2])
if (width, height) != (_w, _h) or len(partial) != len(whole):
    sys.exit(f"FAIL: expected screenshots of one size, got {width} x {height} and {_w} x {_h}")
differing = [i // 3 for i in range(0, len(partial), 3) if partial[i:i + 3] != whole[i:i + 3]]
if differing:
    y, x = divmod(differing[0], width)
    print(f"FAIL: expected the changed-rectangle run to show the whole-frame run's picture, got "
          f"{len(differing)} differing pixels, first at ({x}, {y}): "
          f"{tuple(partial[differing[0] * 3:differing[0] * 3 + 3])} against "
          f"{tuple(whole[differing[0] * 3:differing[0] * 3 + 3])}")
    sys.exit(1)
print(f"the two runs' last pictures match: {width * height} pixels alike")
PY
e2e_pass "changed rectangles ($partial_frames frames, $whole_frames whole) and whole frames show the same picture after motion, a minimise and an expose"
