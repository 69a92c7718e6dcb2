#!/usr/bin/env bash
# On the desktops' compositors from Debian's packages, started headless as on a user's
# machine (scripts/lib/desktops.sh): sway (as an unprivileged user of its own, with
# grim for screenshots and wtype for keys), KWin through kwin_wayland_wrapper, mutter.
# The program runs on SDL's wayland driver (through XWayland for xwayland) on the
# kit's stepped clock, checking every frame (KIT_PRESENT_CHECK=1).
# CASE
#   frames      it starts, its frames go by changed rectangles, the log names its
#               buffers' pixels (800 x 600 times SCALE), the kit's check finds no frame
#               that differs, the window's logical size is 800 x 600 (sway's tree, KWin's
#               scripting), and a close by the compositor ends the run with 0 (sway's
#               kill, KWin's closeWindow; mutter has no way to ask it, so SIGTERM ends
#               it there). On sway the screenshot (grim) once the clock stands still
#               shows the frame: at scale 1 as it is, at 2 each frame pixel a 2 x 2
#               square. KWin and mutter give no screenshot to a client: the kit's own
#               check stands in.
#   scale       (sway) the output's scale changes from 1 to SCALE while the program
#               runs (swaymsg output ... scale): the buffers follow within frames, the
#               window keeps its logical size, and the screenshot at the new scale is the
#               still frame at scale 1 scaled by the nearest rule.
#   fullscreen  F11 (wtype, sway) or the compositor's own fullscreen (swaymsg's, KWin's
#               scripting) puts the frame on the whole output, scaled, and back.
#   sight       a 10 s run on the compositor is never taken for out of sight.
#   xwayland    through the compositor's XWayland: the summary names the X server that
#               holds the program's connection, not the process that made its socket.
# Usage: desktops.sh FLOCK_BINARY sway|kwin|mutter 1|1.5|2 frames|scale|fullscreen|sight|xwayland
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$E2E_DIR/../../scripts/lib/desktops.sh"

compositor="${2:-}"
scale="${3:-}"
case_name="${4:-}"
case "$compositor" in
  sway | kwin | mutter) ;;
  *) echo "FAIL: expected the compositor sway, kwin or mutter, got '$compositor'" >&2; exit 1 ;;
esac
case "$scale" in
  1 | 1.5 | 2) ;;
  *) echo "FAIL: expected the scale 1, 1.5 or 2, got '$scale'" >&2; exit 1 ;;
esac
case "$case_name" in
  frames | scale | fullscreen | sight | xwayland) ;;
  *) echo "FAIL: expected the case frames, scale, fullscreen, sight or xwayland, got" \
       "'$case_name'" >&2; exit 1 ;;
esac
tools=(convert setpriv Xwayland)
case "$compositor" in
  sway) tools+=(sway swaymsg grim wtype) ;;
  kwin) tools+=(kwin_wayland_wrapper dbus-run-session dbus-send) ;;
  mutter) tools+=(mutter dbus-run-session) ;;
esac
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: expected $tool (scripts/build/setup.sh installs it), got none" >&2; exit 1; }
done

e2e_setup "$1"
desktop="$WORK.desktop"
mkdir -m 755 "$desktop"
e2e_remove_at_exit "$desktop"
trap 'desktop_stop; e2e_cleanup' EXIT

# The output: 1024 x 768 logical units at the scale the run ends at, so that the 800 x
# 600 window fits whole; scale starts at 1 on those pixels.
width=$(awk -v s="$scale" 'BEGIN { printf "%d", 1024 * s }')
height=$(awk -v s="$scale" 'BEGIN { printf "%d", 768 * s }')
start_scale="$scale"
[ "$case_name" != scale ] || start_scale=1
[ "$compositor" != kwin ] || export QT_LOGGING_RULES="kwin_scripting.debug=true"
desktop_start "$compositor" "$desktop" "$desktop/compositor.log" "$width" "$height" \
  "$start_scale" ||
  e2e_fail "expected $compositor's Wayland socket within 20 s, got: $(tail -5 "$desktop/compositor.log")"
# The program, its sprite, its working and state folders where the compositor's user
# (sway's) may use them.
if [ -n "$DESKTOP_RUN_AS" ]; then
  cp "$FLOCK_BIN" "$WORK/flock" || e2e_fail "expected to copy the program into $WORK"
  FLOCK_BIN="$WORK/flock"
  e2e_suppressions_in "$WORK"
  chown -R "$DESKTOP_RUN_AS" "$WORK" "$E2E_STATE"
fi
FLOCK_RUNNER=("${DESKTOP_AS[@]}")

# wait_log TEXT SECONDS WHAT: waits for the kit's log to hold TEXT (a fixed string),
# which says WHAT.
wait_log() {
  local tries
  for tries in $(seq $(($2 * 20))); do
    grep -qF -- "$1" "$E2E_LOG" 2>/dev/null && return 0
    e2e_running || e2e_fail "expected the log to say $3, got the program ended"
    sleep 0.05
  done
  e2e_fail "expected the kit's log to say $3 ('$1') within $2 s, got: $(grep -o 'frames shown in[^<]*' "$E2E_LOG" 2>/dev/null)"
}

# kwin_script NAME JAVASCRIPT: runs JAVASCRIPT in KWin (its scripting, through D-Bus on
# KWin's own session bus); what it prints goes to KWin's log, prefixed "js:".
kwin_script() {
  local bus file="$desktop/$1.js" id
  bus=$(tr '\0' '\n' <"/proc/$DESKTOP_PID/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
  printf '%s\n' "$2" >"$file"
  id=$(DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.kde.KWin \
         /Scripting org.kde.kwin.Scripting.loadScript string:"$file" string:"$1" |
         sed -n 's/.*int32 \([0-9-]*\).*/\1/p')
  [ -n "$id" ] && [ "$id" -ge 0 ] || return 1
  # start runs the scripts loaded and not yet run (a script's own object path differs
  # between KWin's versions).
  DBUS_SESSION_BUS_ADDRESS="$bus" dbus-send --session --print-reply --dest=org.kde.KWin \
    /Scripting org.kde.kwin.Scripting.start >/dev/null
}

# kwin_print NAME EXPRESSION SECONDS: prints what EXPRESSION (JavaScript, with w the
# program's window) gives once KWin has printed it.
kwin_print() {
  local tries marker="flock-$1"
  kwin_script "$1" "for (const w of workspace.clientList()) if (w.resourceClass == \"flock\") print(\"$marker \" + ($2));" ||
    return 1
  for tries in $(seq $(($3 * 20))); do
    grep -o "$marker .*" "$desktop/compositor.log" | head -1 | sed "s/^$marker //" | grep . &&
      return 0
    sleep 0.05
  done
  return 1
}

# logical_size: "W H", the program's window in the compositor's logical units, once
# the compositor knows it; empty where the compositor tells none (mutter).
logical_size() {
  local tries size=""
  case "$compositor" in
    sway)
      for tries in $(seq 100); do
        desktop_msg -t get_tree >"$desktop/tree.json" 2>/dev/null
        size=$(python3 "$E2E_DIR/wayland/desktop_window.py" size "$desktop/tree.json")
        [ -n "$size" ] && break
        sleep 0.05
      done ;;
    kwin)
      size=$(kwin_print "size$RANDOM" 'w.bufferGeometry.width + " " + w.bufferGeometry.height' 5) ;;
  esac
  echo "$size"
}

# expect_logical_size: the window is 800 x 600 logical units where the compositor says.
expect_logical_size() {
  [ "$compositor" != mutter ] || return 0
  local size
  size=$(logical_size)
  [ "$size" = "800 600" ] ||
    e2e_fail "expected the window 800 x 600 in $compositor's logical units, got '${size:-none}'"
  echo "window 800 x 600 in $compositor's logical units"
}

# sway_shot NAME: grim's screenshot of sway's output, the window's area as NAME.ppm
# (at the output's current scale, SHOT_SCALE).
sway_shot() {
  rm -f "$DESKTOP_RUNTIME/shot.png"
  XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" WAYLAND_DISPLAY="$DESKTOP_SOCKET" \
    desktop_as grim "$DESKTOP_RUNTIME/shot.png" || return 1
  convert "$DESKTOP_RUNTIME/shot.png" "$WORK/screen.ppm" || return 1
  desktop_msg -t get_tree >"$desktop/tree.json" || return 1
  python3 "$E2E_DIR/wayland/desktop_window.py" crop "$desktop/tree.json" "$SHOT_SCALE" \
    "$WORK/screen.ppm" "$WORK/$1.ppm" >/dev/null
}

# sway_still NAME: waits until two screenshots a quarter of a second apart are alike
# (the stepped clock stands still after 1.2 s of kit time); the picture is NAME.ppm.
sway_still() {
  local tries
  sway_shot "$1" || e2e_fail "expected grim's screenshot of the window"
  for tries in $(seq 40); do
    sleep 0.25
    cp "$WORK/$1.ppm" "$WORK/before.ppm"
    sway_shot "$1" || e2e_fail "expected grim's screenshot of the window"
    cmp -s "$WORK/$1.ppm" "$WORK/before.ppm" && return 0
  done
  e2e_fail "expected the picture to stand still once the kit's clock stopped"
}

# press KEY: types KEY on sway's virtual keyboard, to the focused window (the program).
press() {
  XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" WAYLAND_DISPLAY="$DESKTOP_SOCKET" desktop_as wtype -k "$1" ||
    e2e_fail "expected wtype to type $1"
}

# close_by_compositor: the compositor asks the window to close, and the run ends with 0.
close_by_compositor() {
  case "$compositor" in
    sway) desktop_msg '[app_id="flock"] kill' >/dev/null ||
            e2e_fail "expected swaymsg to close the window" ;;
    kwin) kwin_script "close$RANDOM" 'for (const w of workspace.clientList()) if (w.resourceClass == "flock") w.closeWindow();' ||
            e2e_fail "expected KWin's scripting to close the window" ;;
    mutter) kill -TERM "$FLOCK_PID" ;;
  esac
  e2e_wait_exit 10
  e2e_expect_clean_end
}

# expect_frames_figures: after the run, the frames went by changed rectangles and the
# kit's every-frame check found none that differed.
expect_frames_figures() {
  by_rects=$(grep -o 'by changed rectangles: [0-9]*' "$E2E_LOG" | grep -o '[0-9]*$')
  [ "${by_rects:-0}" -ge 50 ] ||
    e2e_fail "expected at least 50 frames shown by their changed rectangles, got ${by_rects:-none}"
  grep -q 'every frame checked against the whole frame: [0-9]* frames, 0 differed' "$E2E_LOG" ||
    e2e_fail "expected the kit's every-frame check to find no difference, got $(grep -o 'every frame checked[^<]*' "$E2E_LOG")"
}

# wait_count TEXT COUNT WHAT: waits up to 10 s for the kit's log to hold COUNT lines
# with TEXT (a fixed string), which say WHAT.
wait_count() {
  local tries
  for tries in $(seq 200); do
    [ "$(grep -cF -- "$1" "$E2E_LOG")" -ge "$2" ] && return 0
    e2e_running || e2e_fail "expected the log to say $3, got the program ended"
    sleep 0.05
  done
  e2e_fail "expected the kit's log to say $3 ('$1' $2 times) within 10 s, got: $(grep -o 'frames shown in[^<]*' "$E2E_LOG")"
}

launch_wayland() {
  e2e_launch -u DISPLAY XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" WAYLAND_DISPLAY="$DESKTOP_SOCKET" \
    SDL_VIDEODRIVER=wayland "$@"
  wait_log "frames are shown by their changed rectangles on SDL&#39;s wayland driver (wl_shm" 10 \
    "that the frames go by changed rectangles through the kit's buffers"
}

pixels_of() {
  awk -v s="$1" -v n="$2" 'BEGIN { printf "%d", n * s }'
}

case "$case_name" in
  frames)
    launch_wayland KIT_STEPPED_CLOCK=16,1200 KIT_PRESENT_CHECK=1
    wait_log "frames shown in $(pixels_of "$scale" 800) x $(pixels_of "$scale" 600) window pixels, the frame at $scale : 1" \
      10 "the buffers of the output's pixels at scale $scale"
    expect_logical_size
    if [ "$compositor" = sway ]; then
      SHOT_SCALE="$scale"
      sway_still still
      case "$scale" in
        1) e2e_pixels sprites still ;;
        2) PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled_shot.py" blocks "$WORK/still.ppm" 2 \
             "$WORK/frame.ppm" "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" ||
             e2e_fail "expected the frame shown at twice its size, pixel by pixel (see above)"
           e2e_pixels sprites frame ;;
        # The frame at 1.5 needs the frame at scale 1 to be compared with: the scale
        # case does that.
        1.5) ;;
      esac
    else
      # No screenshot from this compositor: a moment of the run, for the kit's check.
      wait_log "frames shown in" 1 "a frame shown"
      sleep 1.5
    fi
    close_by_compositor
    expect_frames_figures
    if [ "$compositor" = mutter ]; then
      e2e_pass "on mutter at scale 1: $by_rects frames by changed rectangles, the buffers of" \
        "the output's pixels, every frame as checked (mutter tells no window size, takes no" \
        "screenshot and cannot be asked to close a window: SIGTERM ends the run with 0)"
    else
      e2e_pass "on $compositor at scale $scale: $by_rects frames by changed rectangles, the" \
        "buffers of the output's pixels, the window 800 x 600 logical units, a close by the" \
        "compositor ends with 0"
    fi
    ;;
  scale)
    [ "$compositor" = sway ] || e2e_fail "expected sway for a change of scale, got $compositor"
    launch_wayland KIT_STEPPED_CLOCK=16,1200 KIT_PRESENT_CHECK=1
    wait_log "frames shown in 800 x 600 window pixels, the frame at 1 : 1" 10 "the frames at scale 1"
    SHOT_SCALE=1
    sway_still frame
    desktop_msg output HEADLESS-1 scale "$scale" >/dev/null ||
      e2e_fail "expected swaymsg to set the output's scale to $scale"
    wait_log "frames shown in $(pixels_of "$scale" 800) x $(pixels_of "$scale" 600) window pixels, the frame at $scale : 1" \
      10 "the buffers following the output to scale $scale"
    # sway keeps the floating window where it stood in logical units: back to the middle,
    # whole on the smaller logical output.
    desktop_msg '[app_id="flock"] move position center' >/dev/null
    expect_logical_size
    SHOT_SCALE="$scale"
    sway_still scaled
    PYTHONPATH="$E2E_LIB" python3 "$E2E_LIB/scaled_shot.py" scaled "$WORK/frame.ppm" \
      "$WORK/scaled.ppm" "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" ||
      e2e_fail "expected the still frame scaled by the nearest rule at scale $scale (see above)"
    close_by_compositor
    expect_frames_figures
    e2e_pass "on sway, the output's scale 1 then $scale while running: the buffers followed," \
      "the window stayed 800 x 600 logical units, the frame shown by the nearest rule"
    ;;
  fullscreen)
    [ "$compositor" != mutter ] || e2e_fail "expected sway or kwin for fullscreen, got mutter"
    if [ "$compositor" = sway ]; then
      # A virtual keyboard held from the start: headless sway's seat has none, and SDL
      # takes the keyboard only when the seat has one, too late for a key typed by a
      # keyboard that comes with the key.
      (export XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" WAYLAND_DISPLAY="$DESKTOP_SOCKET"
       exec "${DESKTOP_AS[@]}" wtype -s 600000) >/dev/null 2>&1 &
      e2e_stop_at_exit $!
    fi
    launch_wayland
    whole="frames shown in $width x $height window pixels, the frame at"
    back="frames shown in $(pixels_of "$scale" 800) x $(pixels_of "$scale" 600) window pixels, the frame at $scale : 1"
    wait_log "$back" 10 "the frames in the window"
    if [ "$compositor" = sway ]; then
      press F11
      wait_count "$whole" 1 "the frame on the whole output after F11"
      press F11
      wait_count "$back" 2 "the frames back in the window after F11 again"
      desktop_msg '[app_id="flock"] fullscreen enable' >/dev/null ||
        e2e_fail "expected swaymsg to put the window on the whole output"
      wait_count "$whole" 2 "the frame on the whole output by sway's own fullscreen"
      desktop_msg '[app_id="flock"] fullscreen disable' >/dev/null
      wait_count "$back" 3 "the frames back in the window after sway's own fullscreen"
    else
      kwin_script "full$RANDOM" 'for (const w of workspace.clientList()) if (w.resourceClass == "flock") w.fullScreen = true;' ||
        e2e_fail "expected KWin's scripting to put the window on the whole output"
      wait_count "$whole" 1 "the frame on the whole output by KWin's own fullscreen"
      kwin_script "back$RANDOM" 'for (const w of workspace.clientList()) if (w.resourceClass == "flock") w.fullScreen = false;'
      wait_count "$back" 2 "the frames back in the window after KWin's own fullscreen"
    fi
    close_by_compositor
    e2e_pass "on $compositor at scale $scale: the frame on the whole $width x $height output and" \
      "back$([ "$compositor" = sway ] && echo " by F11, and by the compositor's own fullscreen" || echo " by the compositor's own fullscreen")"
    ;;
  sight)
    launch_wayland
    # Ten seconds of a shown window, told by the run's figures, not by a wait.
    for tries in $(seq 400); do
      grep -qE 'frames shown in' "$E2E_LOG" && break
      sleep 0.05
    done
    started=$(e2e_now_ms)
    while [ $(($(e2e_now_ms) - started)) -lt 10000 ]; do
      e2e_running || e2e_fail "expected the run to go on, got an end"
      sleep 0.5
    done
    kill -TERM "$FLOCK_PID"
    e2e_wait_exit 10
    e2e_expect_clean_end
    ! grep -q "window out of sight" "$E2E_LOG" ||
      e2e_fail "expected the window never taken for out of sight, got: $(grep -o 'window out of sight[^<]*' "$E2E_LOG" | head -1)"
    waited=$(grep -o 'the window in sight waited at most [0-9]* ms' "$E2E_LOG" | grep -o '[0-9]* ms')
    [ -n "$waited" ] || e2e_fail "expected the log's line on the frame callbacks, got none"
    e2e_pass "on $compositor, 10 s in sight never taken for out of sight; the longest wait" \
      "for a frame callback $waited"
    ;;
  xwayland)
    desktop_x_display || e2e_fail "expected $compositor's X display within 10 s"
    x_environment=(DISPLAY="$DESKTOP_X_DISPLAY")
    [ -z "$DESKTOP_XAUTHORITY" ] || x_environment+=(XAUTHORITY="$DESKTOP_XAUTHORITY")
    e2e_launch -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" \
      "${x_environment[@]}"
    for tries in $(seq 200); do
      grep -q "frames shown in" "$E2E_LOG" 2>/dev/null && break
      e2e_running || e2e_fail "expected the window through XWayland, got the program ended"
      sleep 0.05
    done
    grep -q "on SDL&#39;s x11 driver" "$E2E_LOG" ||
      e2e_fail "expected the kit's log to name SDL's x11 driver"
    # The X server is the Xwayland process serving the display, whoever made its socket.
    server=$(pgrep -f "^(/usr/bin/)?Xwayland $DESKTOP_X_DISPLAY( |\$)" | head -1)
    [ -n "$server" ] || e2e_fail "expected an Xwayland for $DESKTOP_X_DISPLAY"
    sleep 1
    kill -TERM "$FLOCK_PID"
    e2e_wait_exit 10
    e2e_expect_clean_end
    e2e_log_summary | grep -q "display server (process $server) [0-9.]* ms of CPU per frame" ||
      e2e_fail "expected the summary to tell the CPU of Xwayland (process $server), got '$(e2e_log_summary)'"
    e2e_pass "through $compositor's XWayland the summary counts Xwayland (process $server)"
    ;;
esac
