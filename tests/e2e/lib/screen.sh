# Windows on the screen: waiting for them and their first frame, screenshots, the icon.

# The region where the kit's two text lines stand: "FPS: n" from row 0 and the
# exit hint from row 13, both at the left edge.
E2E_TEXT_WIDTH=150
E2E_TEXT_HEIGHT=27

# e2e_wait_closed SECONDS: waits for the main window to go, the end of the run as
# the user sees it; sets FLOCK_CLOSED_MS (the time waited, to about 20 ms). The
# process itself may take longer to end (LeakSanitizer's scan at exit, say), which
# e2e_wait_exit bounds afterwards.
e2e_wait_closed() {
  local limit="$1" start deadline
  start=$(e2e_now_ms)
  deadline=$((start + $(awk -v s="$limit" 'BEGIN { printf "%d", s * 1000 }')))
  while xwininfo -id "$FLOCK_WINDOW" >/dev/null 2>&1; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] ||
      e2e_fail "expected the window to close within $limit s, got it still open"
    sleep 0.02
  done
  FLOCK_CLOSED_MS=$(($(e2e_now_ms) - start))
}

# e2e_window NAME [SECONDS]: prints the id of the top-level window NAME once it
# exists; fails when the program ends first or after SECONDS (10 unless given).
e2e_window() {
  local limit="${2:-10}" deadline id
  deadline=$(($(e2e_now_ms) + limit * 1000))
  while [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    if id=$(xvfb_find_window "$1" 0); then
      echo "$id"
      return 0
    fi
    e2e_running || e2e_fail "expected a window named \"$1\", got the program ended"
    sleep 0.05
  done
  e2e_fail "expected a window named \"$1\" within $limit s, got none"
}

# e2e_main_window [SECONDS]: waits for the main window "Flock" (10 s unless given);
# sets FLOCK_WINDOW and FLOCK_WINDOW_MS (from launch to the window's existence).
e2e_main_window() {
  FLOCK_WINDOW=$(e2e_window Flock "${1:-10}") || e2e_give_up
  FLOCK_WINDOW_MS=$(($(e2e_now_ms) - FLOCK_LAUNCH_MS))
}

# e2e_wait_first_frame [SECONDS]: waits (10 s unless given) until the main window
# shows its first frame, which brings the kit's texts to its top left corner. A
# slow start (a font cache built for the first time, a loaded machine) otherwise
# looks like a window without content.
e2e_wait_first_frame() {
  local tries lit
  for tries in $(seq $((${1:-10} * 10))); do
    lit=$(python3 "$E2E_LIB/xwindow.py" lit "$FLOCK_WINDOW" "$E2E_TEXT_WIDTH" \
      "$E2E_TEXT_HEIGHT" 2>/dev/null)
    [ "$lit" = 1 ] && return 0
    sleep 0.1
  done
  e2e_fail "expected the window's first frame (its texts) within ${1:-10} s, got none"
}

# e2e_expect_icon ASSETS [SIZE]: the main window's icon (the first of _NET_WM_ICON) is
# the drawing of ASSETS/make_icon.py at its size, pixel for pixel (fully transparent
# ones aside), and SIZE x SIZE where SIZE is given.
e2e_expect_icon() {
  python3 "$E2E_LIB/xwindow.py" icon "$FLOCK_WINDOW" >"$WORK/icon.txt" ||
    e2e_fail "expected the window to carry an icon, got none"
  python3 - "$WORK/icon.txt" "$1" "${2:-any}" <<'PY' || e2e_fail "the window's icon differs"
import sys
sys.path.insert(0, sys.argv[2])
import make_icon

lines = open(sys.argv[1]).read().split("\n")
width, height = (int(v) for v in lines[0].split())
size = sys.argv[3]
if width != height or (size != "any" and width != int(size)):
    sys.exit(f"FAIL: expected a square icon of {size} pixels a side, got {width} x {height}")
drawn = make_icon.rgba_rows(width)
for row in range(height):
    got = [int(v) for v in lines[1 + row].split(",")]
    for column in range(width):
        want = drawn[row][column]
        have = tuple(got[column * 4:column * 4 + 4])
        # A fully transparent pixel's colour carries no meaning.
        if want[3] == 0 and have[3] == 0:
            continue
        if have != want:
            sys.exit(f"FAIL: icon pixel ({column}, {row}) at {width} x {height}: expected {want}, got {have}")
print(f"icon: the {width} x {height} drawing of make_icon.py")
PY
}

# e2e_screenshot NAME: the main window's client area as NAME.ppm, read from the
# server with each channel widened exactly from the display's bits (ImageMagick's
# import widens a 16-bit display's black to (8, 0, 8)).
e2e_screenshot() {
  python3 "$E2E_LIB/xwindow.py" shot "$FLOCK_WINDOW" "$WORK/$1.ppm" ||
    e2e_fail "expected a screenshot of window $FLOCK_WINDOW, got a failure"
}

# e2e_wait_still NAME [SECONDS]: screenshots NAME until two in a row are alike (the
# kit's stepped clock has stopped), for at most SECONDS (20 unless given).
e2e_wait_still() {
  local tries limit="${2:-20}"
  e2e_screenshot "$1"
  for tries in $(seq $((limit * 4))); do
    sleep 0.25
    cp "$WORK/$1.ppm" "$WORK/$1.before.ppm"
    e2e_screenshot "$1"
    cmp -s "$WORK/$1.ppm" "$WORK/$1.before.ppm" && return 0
  done
  e2e_fail "expected the picture to stand still once the kit's clock stopped, got it changing after $limit s"
}
