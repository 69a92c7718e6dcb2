# Shared by the end-to-end tests: each test sources this file, calls e2e_setup with
# the program's path, and then drives the real binary on a private Xvfb server.
# Everything a test makes lives in one temporary folder, removed when it exits.

# E2E_LIB: this folder, with what several tests share; E2E_DIR: the end-to-end tests' own.
E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_DIR=$(dirname "$E2E_LIB")
source "$E2E_DIR/../../scripts/lib/xvfb.sh"

# LeakSanitizer (active in the sanitizer build) ignores only the libraries' own
# leaks listed in lsan.supp; in the release build these settings do nothing.
export LSAN_OPTIONS="suppressions=$E2E_LIB/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The region where the kit's two text lines stand: "FPS: n" from row 0 and the
# exit hint from row 13, both at the left edge.
E2E_TEXT_WIDTH=150
E2E_TEXT_HEIGHT=27

FLOCK_PID=""
# Helper processes a test started (a window manager, another client), ended first
# by the clean-up, and folders of its own outside the working folder, removed last.
E2E_HELPER_PIDS=()
E2E_EXTRA_FOLDERS=()

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_show_run >&2
  exit 1
}

e2e_pass() {
  echo "PASS: $*"
}

# The program's stderr and the kit's log, for the output of a failed test.
e2e_show_run() {
  [ -n "${WORK:-}" ] || return 0
  if [ -s "$WORK/stderr" ]; then
    echo "--- program stderr:"
    head -c 4000 "$WORK/stderr"
  fi
  if [ -f "${E2E_LOG:-}" ]; then
    echo "--- kit_log.html entries:"
    grep -o '<li.*</li>' "$E2E_LOG" | head -40
  fi
}

e2e_cleanup() {
  local helper
  for helper in "${E2E_HELPER_PIDS[@]}"; do
    kill "$helper" 2>/dev/null
  done
  E2E_HELPER_PIDS=()
  if [ -n "$FLOCK_PID" ]; then
    kill -KILL "$FLOCK_PID" 2>/dev/null
    wait "$FLOCK_PID" 2>/dev/null
    FLOCK_PID=""
  fi
  xvfb_stop
  if [ -n "${WORK:-}" ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$WORK" "${E2E_EXTRA_FOLDERS[@]}"
  elif [ -n "${WORK:-}" ]; then
    echo "Kept the test's folder: $WORK ${E2E_EXTRA_FOLDERS[*]}"
  fi
}

# e2e_setup BINARY [sprite|no-sprite|elsewhere]: a fresh working folder (with a copy
# of the sprite from the binary's folder for sprite) and the clean-up on exit. The kit
# also looks for the sprite beside the binary, so without the sprite the test runs
# a copy of the binary in a folder of its own, with nothing beside it; elsewhere runs
# the binary where it is from the empty working folder, as a user who starts it from
# any other folder.
e2e_setup() {
  FLOCK_BIN=$(realpath -e "$1" 2>/dev/null) || FLOCK_BIN="$1"
  local sprite="${2:-sprite}"
  case "$sprite" in
    sprite | no-sprite | elsewhere) ;;
    *) echo "FAIL: e2e_setup: expected sprite, no-sprite or elsewhere, got '$sprite'" >&2; exit 1 ;;
  esac
  [ -x "$FLOCK_BIN" ] || { echo "FAIL: no program at '$FLOCK_BIN'" >&2; exit 1; }
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  # The program keeps its log in the user's state folder: a fresh one beside the
  # working folder, so that the working folder holds only what the test puts there.
  E2E_STATE="$WORK.state"
  mkdir "$E2E_STATE"
  e2e_remove_at_exit "$E2E_STATE"
  export XDG_STATE_HOME="$E2E_STATE"
  E2E_LOG="$E2E_STATE/flock/kit_log.html"
  if [ "$sprite" = no-sprite ]; then
    local lone
    lone=$(mktemp -d "${TMPDIR:-/tmp}/flock-e2e-bin.XXXXXX")
    e2e_remove_at_exit "$lone"
    cp "$FLOCK_BIN" "$lone/flock" || e2e_fail "expected to copy $FLOCK_BIN, got a failure"
    FLOCK_BIN="$lone/flock"
  fi
  if [ "$sprite" = sprite ]; then
    local image
    image="$(dirname "$FLOCK_BIN")/enemyBullet.png"
    [ -f "$image" ] || e2e_fail "no enemyBullet.png next to $FLOCK_BIN"
    cp "$image" "$WORK/"
  fi
}

# Starts a private Xvfb (depth $1, 24 unless given); the clean-up stops it.
e2e_xvfb() {
  xvfb_start "$@" || e2e_fail "Xvfb did not start"
  trap e2e_cleanup EXIT
}

# e2e_stop_at_exit PID: the clean-up ends the helper process PID.
e2e_stop_at_exit() {
  E2E_HELPER_PIDS+=("$1")
}

# e2e_remove_at_exit FOLDER: the clean-up removes FOLDER with the working folder.
e2e_remove_at_exit() {
  E2E_EXTRA_FOLDERS+=("$1")
}

# e2e_twm: starts the window manager twm on the private server, without title bars
# or borders, so that the client area stays 800 x 600 at (0, 0); the clean-up
# stops it.
e2e_twm() {
  command -v twm >/dev/null || e2e_fail "expected twm (scripts/build/setup.sh installs it), got none"
  printf 'NoTitle\nBorderWidth 0\nRandomPlacement\n' >"$WORK/twmrc"
  twm -f "$WORK/twmrc" >"$WORK/twm.log" 2>&1 &
  e2e_stop_at_exit $!
  sleep 0.3
}

# e2e_openbox: starts openbox, a window manager that follows the desktop's conventions
# (resizing, maximising, _NET_WM_STATE_FULLSCREEN), on the private server; the clean-up
# stops it.
e2e_openbox() {
  command -v openbox >/dev/null || e2e_fail "expected openbox (scripts/build/setup.sh installs it), got none"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  e2e_stop_at_exit $!
  local tries
  for tries in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  e2e_fail "expected openbox to manage the screen within 5 s, got: $(tail -3 "$WORK/openbox.log")"
}

e2e_now_ms() {
  local now=${EPOCHREALTIME/./}
  echo $((now / 1000))
}

# e2e_launch [NAME=VALUE | -u NAME]...: starts the program in the working folder (or
# E2E_CWD, when a test sets it) with the given changes to the environment, under the
# command in the array FLOCK_RUNNER if set (valgrind, time); stdout and stderr go to
# files in the working folder.
FLOCK_RUNNER=()
e2e_launch() {
  FLOCK_LAUNCH_MS=$(e2e_now_ms)
  (cd "${E2E_CWD:-$WORK}" &&
     exec env "$@" "${FLOCK_RUNNER[@]}" "$FLOCK_BIN" >"$WORK/stdout" 2>"$WORK/stderr") &
  FLOCK_PID=$!
}

e2e_running() {
  [ -n "$FLOCK_PID" ] && kill -0 "$FLOCK_PID" 2>/dev/null
}

# e2e_wait_exit SECONDS: waits for the program to end; sets FLOCK_STATUS and
# FLOCK_EXIT_MS (the time waited, to 20 ms). A program still running after
# SECONDS is killed and the test fails.
e2e_wait_exit() {
  local limit="$1" start deadline
  start=$(e2e_now_ms)
  deadline=$((start + $(awk -v s="$limit" 'BEGIN { printf "%d", s * 1000 }')))
  while e2e_running && [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    sleep 0.02
  done
  FLOCK_EXIT_MS=$(($(e2e_now_ms) - start))
  if e2e_running; then
    # SIGKILL, since the kit ends a run cleanly with status 0 on SIGTERM.
    kill -KILL "$FLOCK_PID" 2>/dev/null
    wait "$FLOCK_PID" 2>/dev/null
    FLOCK_PID=""
    e2e_fail "expected the program to end within $limit s, got still running (killed)"
  fi
  FLOCK_STATUS=0
  wait "$FLOCK_PID" || FLOCK_STATUS=$?
  FLOCK_PID=""
}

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
  FLOCK_WINDOW=$(e2e_window Flock "${1:-10}") || exit 1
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

# e2e_start BINARY [sprite|no-sprite]: the usual start of a test: the working
# folder (see e2e_setup), a private Xvfb, the program launched, its main window up
# (FLOCK_WINDOW) and showing its first frame.
e2e_start() {
  e2e_setup "$@"
  e2e_xvfb
  e2e_launch
  e2e_main_window
  e2e_wait_first_frame
}

# e2e_start_at_box BINARY: a run without the sprite, up to its "Texture Load Error"
# box; sets FLOCK_BOX to the box's window.
e2e_start_at_box() {
  e2e_setup "$1" no-sprite
  e2e_xvfb
  e2e_launch
  FLOCK_BOX=$(e2e_window "Texture Load Error") || exit 1
}

# Seconds to wait after focusing a window before typing, for programs that take the
# focus in a step of their own after the X server's (none unless set).
E2E_FOCUS_SETTLE=${E2E_FOCUS_SETTLE:-}

# e2e_key KEY...: gives the main window the input focus, then types the keys.
e2e_key() {
  xdotool windowfocus --sync "$FLOCK_WINDOW" ||
    e2e_fail "expected xdotool to focus window $FLOCK_WINDOW, got a failure"
  [ -z "$E2E_FOCUS_SETTLE" ] || sleep "$E2E_FOCUS_SETTLE"
  xdotool key "$@"
}

# e2e_dismiss_box WINDOW: presses Return in a message box (SDL's default button)
# and waits up to 2 s for it to go.
e2e_dismiss_box() {
  local tries
  xdotool windowfocus "$1"
  [ -z "$E2E_FOCUS_SETTLE" ] || sleep "$E2E_FOCUS_SETTLE"
  xdotool key Return
  for tries in $(seq 40); do
    xwininfo -id "$1" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  e2e_fail "expected Return to dismiss the box within 2 s, got it still there"
}

# e2e_close_request WINDOW: what a window manager's close button does, a
# WM_DELETE_WINDOW message of the WM_PROTOCOLS kind sent to the window. xdotool
# has only windowkill and windowclose, which destroy the window under the client.
e2e_close_request() {
  python3 "$E2E_LIB/xwindow.py" close "$1" || e2e_fail "expected to send WM_DELETE_WINDOW, got a failure"
}

# e2e_iconify: minimises the main window and waits until the window manager has
# iconified it.
e2e_iconify() {
  local tries state=""
  xdotool windowminimize "$FLOCK_WINDOW" || e2e_fail "expected xdotool to minimise the window"
  for tries in $(seq 40); do
    state=$(xprop -id "$FLOCK_WINDOW" WM_STATE 2>/dev/null | awk '/window state/ { print $3 }')
    [ "$state" = Iconic ] && return 0
    sleep 0.05
  done
  e2e_fail "expected the window to be iconic, got state '${state:-none}'"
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

# e2e_cpu_ticks: the user and system clock ticks the program has taken so far.
e2e_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$FLOCK_PID/stat"
}

# e2e_entry_ms WORDS: "WALL KIT" of the kit log's first entry that begins with WORDS and
# ends "at kit time N ms": the wall time from its <time> and the kit time from its text.
e2e_entry_ms() {
  grep -o "<time>[0-9]* ms</time> $1[^<]* at kit time [0-9]* ms" "$E2E_LOG" |
    head -1 | sed -E 's/<time>([0-9]+) ms.*kit time ([0-9]+) ms/\1 \2/'
}

# e2e_expect_clock_still FROM TO MIN_MS KIT_MS_MAX WHILE: between the kit log's entries
# beginning FROM and TO, at least MIN_MS of wall time passed and at most KIT_MS_MAX of
# kit time (WHILE says when, for the failure); sets E2E_STILL_MS and E2E_STILL_KIT_MS.
e2e_expect_clock_still() {
  local wall_from kit_from wall_to kit_to
  read -r wall_from kit_from < <(e2e_entry_ms "$1")
  read -r wall_to kit_to < <(e2e_entry_ms "$2")
  [ -n "$kit_from" ] && [ -n "$kit_to" ] ||
    e2e_fail "expected the kit's log entries '$1' and '$2', got $(e2e_entry_ms "$1")/$(e2e_entry_ms "$2")"
  E2E_STILL_MS=$((wall_to - wall_from))
  E2E_STILL_KIT_MS=$((kit_to - kit_from))
  [ "$E2E_STILL_MS" -ge "$3" ] ||
    e2e_fail "expected at least $3 ms between the entries, got $E2E_STILL_MS ms"
  [ "$E2E_STILL_KIT_MS" -ge 0 ] && [ "$E2E_STILL_KIT_MS" -le "$4" ] ||
    e2e_fail "expected the kit's clock to stand still while $5 (at most $4 ms), got $E2E_STILL_KIT_MS ms in $E2E_STILL_MS ms"
}

# e2e_debian_package BUILD OUT VERSION: the Debian package built by CPack from the
# build folder BUILD into OUT, as flock_VERSION_ARCH.deb with VERSION in its Version
# field; sets E2E_DEB to its path.
e2e_debian_package() {
  E2E_DEB="$2/flock_${3}_$(dpkg --print-architecture).deb"
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; e2e_fail "expected cpack to build the package, got a failure"; }
  [ -f "$E2E_DEB" ] || e2e_fail "expected $E2E_DEB, got $(ls "$2"/*.deb 2>/dev/null)"
  [ "$(dpkg-deb -f "$E2E_DEB" Version)" = "$3" ] ||
    e2e_fail "expected the package's Version field $3, got $(dpkg-deb -f "$E2E_DEB" Version)"
}

# e2e_expect_motion: a second into the run and half a second later, the window shows
# the sprites both times (screenshots first and second) and the flock has moved.
e2e_expect_motion() {
  sleep 1
  e2e_screenshot first
  sleep 0.5
  e2e_screenshot second
  e2e_pixels sprites first second
  e2e_pixels field-differs first second
}

# e2e_pixels CHECK NAME...: checks screenshots (by NAME) with the pixel checker
# below; it prints what it expected and what it got. CHECK is text-only, sprites,
# field-differs, fps-differs, or colours:R/G/B,... (only those colours outside the
# texts, each on at least 64 pixels). E2E_PRECISION ("R G B") widens the colours
# compared to a display's precision.
e2e_pixels() {
  local check="$1"
  shift
  local files=() name
  for name in "$@"; do files+=("$WORK/$name.ppm"); done
  PYTHONPATH="$E2E_LIB" python3 - "$check" "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" "${files[@]}" <<'EOF' ||
import os
import sys

import ppm

check, text_width, text_height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
paths = sys.argv[4:]
# How far a shown channel may lie from the drawn one: 0 on a 24-bit display, one step
# of the display's own bits otherwise (8 for 5 bits, 4 for 6), from E2E_PRECISION.
tolerance = [int(v) for v in os.environ.get("E2E_PRECISION", "0 0 0").split()]
# A whole agent over black shows about 150 lit pixels, about 60 of them in the
# sprite's hot colours.
SPRITE_PIXELS_MIN = 300
LIT_PIXELS_PER_AGENT_MAX = 256
AGENTS = 20
MOVED_PIXELS_MIN = 100


def load(path):
    width, height, pixels = ppm.read(path)
    return width, height, pixels[0::3], pixels[1::3], pixels[2::3]


def in_text(x, y):
    return x < text_width and y < text_height


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


shots = [load(path) for path in paths]
for path, (width, height, *_rest) in zip(paths, shots):
    if (width, height) != (800, 600):
        fail(f"{path}: expected a client area of 800 x 600, got {width} x {height}")
width = 800

if check == "text-only":
    # Black everywhere but the two text lines; the text is white, so every lit
    # pixel is grey; each line shows bright glyph pixels.
    for path, (_w, _h, red, green, blue) in zip(paths, shots):
        stray = []
        coloured = []
        bright = [0, 0]
        for i, (r, g, b) in enumerate(zip(red, green, blue)):
            if not (r | g | b):
                continue
            y, x = divmod(i, width)
            if not in_text(x, y):
                stray.append((x, y, r, g, b))
            elif max(r, g, b) - min(r, g, b) > 8:
                coloured.append((x, y, r, g, b))
            elif min(r, g, b) >= 200:
                bright[0 if y < 13 else 1] += 1
        if stray:
            fail(f"{path}: expected black outside x < {text_width}, y < {text_height}, got "
                 f"{len(stray)} lit pixels, first (x, y, r, g, b) = {stray[0]}")
        if coloured:
            fail(f"{path}: expected white (grey-edged) text, got {len(coloured)} coloured "
                 f"pixels, first (x, y, r, g, b) = {coloured[0]}")
        for line, name in ((0, "FPS readout (rows 0 to 12)"), (1, "exit hint (rows 13 to 26)")):
            if bright[line] < 10:
                fail(f"{path}: expected the {name} to show at least 10 white pixels, "
                     f"got {bright[line]}")
        print(f"{path}: black except white text (bright pixels per line: {bright})")
elif check == "sprites":
    # Outside the text lines only sprites over black: lit pixels have the
    # sprite's colour order (red >= green >= blue), enough of them are hot, and
    # no more are lit than twenty sprites cover (a frame not cleared leaves trails).
    for path, (_w, _h, red, green, blue) in zip(paths, shots):
        lit = 0
        hot = 0
        wrong = []
        for i, (r, g, b) in enumerate(zip(red, green, blue)):
            if not (r | g | b):
                continue
            y, x = divmod(i, width)
            if in_text(x, y):
                continue
            lit += 1
            if r >= 128 and r - b >= 40:
                hot += 1
            if not (r + 2 + tolerance[0] >= g and g + 2 + tolerance[1] >= b):
                wrong.append((x, y, r, g, b))
        if lit > AGENTS * LIT_PIXELS_PER_AGENT_MAX:
            fail(f"{path}: expected at most {AGENTS * LIT_PIXELS_PER_AGENT_MAX} lit pixels "
                 f"(twenty sprites), got {lit}")
        if wrong:
            fail(f"{path}: expected sprite pixels with red >= green >= blue, got "
                 f"{len(wrong)} others, first (x, y, r, g, b) = {wrong[0]}")
        if hot < SPRITE_PIXELS_MIN:
            fail(f"{path}: expected at least {SPRITE_PIXELS_MIN} orange or yellow sprite "
                 f"pixels in the field, got {hot}")
        print(f"{path}: {hot} sprite-coloured pixels, {lit} lit pixels in the field")
elif check in ("field-differs", "fps-differs"):
    # Two screenshots differ in the field (the agents moved) or in the FPS
    # readout's rows (the rate was refreshed).
    (_w, _h, *first), (_w2, _h2, *second) = shots
    changed = 0
    for i in range(width * 600):
        y, x = divmod(i, width)
        wanted = (y < 13 and x < text_width) if check == "fps-differs" else not in_text(x, y)
        if wanted and (first[0][i], first[1][i], first[2][i]) != (
                second[0][i], second[1][i], second[2][i]):
            changed += 1
    needed = MOVED_PIXELS_MIN if check == "field-differs" else 1
    where = "in the field" if check == "field-differs" else "in the FPS readout"
    if changed < needed:
        fail(f"{paths[0]} and {paths[1]}: expected at least {needed} pixels {where} to "
             f"differ, got {changed}")
    print(f"{paths[0]} and {paths[1]}: {changed} pixels differ {where}")
elif check.startswith("colours:"):
    # A loaded image of known colours: outside the text lines every lit pixel has one
    # of them, and each shows on at least 64 pixels.
    allowed = [tuple(int(v) for v in c.split("/")) for c in check[len("colours:"):].split(",")]
    for path, (_w, _h, red, green, blue) in zip(paths, shots):
        counts = {colour: 0 for colour in allowed}
        stray = []
        for i, colour in enumerate(zip(red, green, blue)):
            if colour == (0, 0, 0):
                continue
            y, x = divmod(i, width)
            if in_text(x, y):
                continue
            near = [c for c in allowed
                    if all(abs(a - b) <= t for a, b, t in zip(c, colour, tolerance))]
            if near:
                counts[near[0]] += 1
            else:
                stray.append((x, y) + colour)
        if stray:
            fail(f"{path}: expected only the colours {allowed} outside the texts, got "
                 f"{len(stray)} other pixels, first (x, y, r, g, b) = {stray[0]}")
        few = [colour for colour, count in counts.items() if count < 64]
        if few:
            fail(f"{path}: expected at least 64 pixels of each of {allowed}, got {counts}")
        print(f"{path}: sprite colours {counts}")
else:
    fail(f"unknown check {check}")
EOF
    e2e_fail "the screenshot check '$check' failed (see above)"
}

# The kit log's summary entry (frames, run time, rate, first frame).
e2e_log_summary() {
  grep -o '<li class="summary">.*</li>' "$E2E_LOG" 2>/dev/null |
    sed -e 's/<[^>]*>//g' -e 's/^[0-9]* ms //'
}

# e2e_expect_clean_end [PATTERN]: checks what every clean run ends with: status
# 0, the kit's log closed with its summary, and nothing on stderr, or with a
# PATTERN (an extended regular expression), exactly one line that matches it.
e2e_expect_clean_end() {
  [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
  if [ $# -eq 0 ]; then
    [ ! -s "$WORK/stderr" ] ||
      e2e_fail "expected nothing on stderr, got $(wc -l <"$WORK/stderr") lines"
  elif [ "$(wc -l <"$WORK/stderr")" -ne 1 ] || ! grep -Eq "$1" "$WORK/stderr"; then
    e2e_fail "expected one line on stderr matching '$1', got $(wc -l <"$WORK/stderr") lines"
  fi
  local summary
  summary=$(e2e_log_summary)
  [ -n "$summary" ] || e2e_fail "expected a summary entry in kit_log.html, got none"
  grep -q '</html>' "$E2E_LOG" ||
    e2e_fail "expected kit_log.html to end its page with </html>, got an unfinished page"
  echo "kit log: $summary"
}

# e2e_stderr_line PATTERN WHAT: stderr holds exactly one line and it matches the
# glob PATTERN; WHAT is what the line should say, for the failure. Sets
# FLOCK_STDERR_LINE.
e2e_stderr_line() {
  local lines
  lines=$(wc -l <"$WORK/stderr")
  [ "$lines" -eq 1 ] || e2e_fail "expected one line on stderr, got $lines"
  FLOCK_STDERR_LINE=$(cat "$WORK/stderr")
  [[ $FLOCK_STDERR_LINE == $1 ]] || e2e_fail "expected the line to $2, got '$FLOCK_STDERR_LINE'"
}

# e2e_hold_escape_while_refocusing OTHER REFOCUS...: Escape held down in the window OTHER
# for longer than the key repeat's delay, and still held while the command REFOCUS gives
# the program's window the focus back, then released: its repeats reach the program's
# window, yet a key held since before the focus came is no press, and the run goes on
# throughout.
e2e_hold_escape_while_refocusing() {
  local other="$1"
  shift
  xdotool windowfocus --sync "$other" || e2e_fail "expected to focus the other window"
  xdotool keydown Escape
  sleep 1
  e2e_running || e2e_fail "expected a held Escape in another window to do nothing, got the run ended"
  "$@" || e2e_fail "expected to give the program's window the focus"
  sleep 1
  e2e_running ||
    e2e_fail "expected an Escape held since before the focus came back to do nothing, got the run ended"
  xdotool keyup Escape
  sleep 0.3
  e2e_running ||
    e2e_fail "expected the release of an Escape held since before the focus to do nothing, got the run ended"
}
