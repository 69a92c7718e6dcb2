# Shared by the tests of the Windows build under Wine: sourced after common.sh. Every
# test runs on its own Xvfb server with the window manager twm, as a Windows desktop
# has one, in its own copy of the Wine prefix that wine/prefix.sh made ahead
# (FLOCK_WINE_PREFIX). A prefix has one Wine server and one Windows desktop, with one
# foreground window for all its displays: programs of tests side by side in one prefix
# would take each other's keys.

: "${FLOCK_WINE_PREFIX:?the Wine prefix made by wine/prefix.sh (FLOCK_WINE_PREFIX)}"
export WINEDEBUG=-all
# No offer to fetch Mono or Gecko: the program needs neither; no menu entries made
# for the user's desktop from what is installed in the prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
FLOCK_RUNNER=(wine)
E2E_LAUNCH_CHECK=wine_check_start
# Wine gives a window the Windows focus a moment after the X server's; a key typed at
# once may go nowhere.
E2E_FOCUS_SETTLE=0.2
# Room for the window's frame around its 800 x 600 client area: Wine keeps a window
# within the screen, which an 800 x 600 screen would make smaller.
export XVFB_SCREEN_SIZE=1024x768

[ -d "$FLOCK_WINE_PREFIX/drive_c" ] || {
  echo "FAIL: expected the Wine prefix at $FLOCK_WINE_PREFIX (wine/prefix.sh setup), got none" >&2
  exit 1
}

# wine_prefix [DPI]: the test's own prefix in its working folder, its server ended at
# exit. The files are hard links to the shared prefix's, which Wine only reads, but for
# the registry, which it writes back: those are copied. With DPI, a copy of its own at
# that display density (HKCU\Control Panel\Desktop\LogPixels); a test may switch
# between such copies, the last one's server ended first.
wine_prefix() {
  local dpi="${1:-}"
  if [[ "${WINEPREFIX:-}" == "$WORK"/* ]]; then
    timeout 10 wineserver -k 2>/dev/null
    timeout 10 wineserver -w 2>/dev/null
  fi
  export WINEPREFIX="$WORK/wine-prefix${dpi:+-$dpi}"
  if [ ! -d "$WINEPREFIX" ]; then
    cp -al "$FLOCK_WINE_PREFIX" "$WINEPREFIX" || e2e_fail "expected to copy the Wine prefix, got a failure"
    local registry
    for registry in "$FLOCK_WINE_PREFIX"/*.reg; do
      cp --remove-destination "$registry" "$WINEPREFIX/" ||
        e2e_fail "expected to copy $registry, got a failure"
    done
    if [ -n "$dpi" ]; then
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >"$WORK/reg.log" 2>&1 ||
        e2e_fail "expected wine's reg to set LogPixels to $dpi, got: $(cat "$WORK/reg.log")"
    fi
  fi
  trap wine_cleanup EXIT
  # The kit keeps its log in %LOCALAPPDATA%\Flock, which Wine sets to the user's folder
  # in the prefix, whatever the environment says.
  E2E_LOG="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Flock/kit_log.html"
}

wine_cleanup() {
  timeout 10 wineserver -k 2>/dev/null
  e2e_cleanup
}

# wine_start EXE [sprite|no-sprite]: working folder, Xvfb with twm, the program
# started under Wine. With the sprite it waits for the main window and its first frame.
wine_start() {
  e2e_setup "$@"
  wine_xvfb
  e2e_launch
  if [ "${2:-sprite}" = sprite ]; then
    # Wine's first process on a server starts its own helpers too.
    e2e_main_window 30
    e2e_wait_first_frame 20
  fi
}

# wine_xvfb: the test's prefix, its Xvfb and twm (after e2e_setup).
wine_xvfb() {
  e2e_xvfb
  wine_prefix
  e2e_twm
}

# wine_box: waits for the "Texture Load Error" box; sets FLOCK_BOX.
wine_box() {
  FLOCK_BOX=$(e2e_window "Texture Load Error" 30) || e2e_give_up
}

# wine_check_start ARGUMENT...: after e2e_launch, waits until the program shows that it
# began (its log, its window or its box) or ends. Wine's loader now and then ends a
# process on a loaded machine before any of the program ran: no output, no log, no
# window. Such a start is said and made once more with the same ARGUMENTs; any other
# end, and a second such one, is left for the test to judge.
wine_check_start() {
  local deadline status=0
  deadline=$(($(e2e_now_ms) + 30000))
  while e2e_running && [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    [ -e "$E2E_LOG" ] && return 0
    xvfb_find_window Flock 0 >/dev/null && return 0
    xvfb_find_window "Texture Load Error" 0 >/dev/null && return 0
    sleep 0.05
  done
  e2e_running && return 0
  [ ! -e "$E2E_LOG" ] && [ ! -s "$WORK/stdout" ] && [ ! -s "$WORK/stderr" ] || return 0
  wait "$FLOCK_PID" || status=$?
  FLOCK_PID=""
  echo "Wine ended the program before any of it ran (status $status, no output, no log): starting it once more"
  e2e_start_program "$@"
}
