# Window managers and the user's hand: focus and keys, message boxes, closing, minimising.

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
