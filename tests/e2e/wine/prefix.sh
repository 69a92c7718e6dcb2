#!/usr/bin/env bash
# Makes the Wine prefix the Windows build's tests share (setup), or removes it and
# ends its server (cleanup). Wine builds a prefix on its first start, which takes
# 10 to 30 s: done once here, ahead of the tests.
# Usage: wine/prefix.sh setup|cleanup PREFIX
set -uo pipefail
how="${1:?usage: wine/prefix.sh setup|cleanup PREFIX}"
export WINEPREFIX="${2:?usage: wine/prefix.sh setup|cleanup PREFIX}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# No display: wineboot sets the prefix up without showing anything.
unset DISPLAY

case "$how" in
  setup)
    command -v wine >/dev/null || { echo "FAIL: expected wine (scripts/build/windows.sh installs it), got none" >&2; exit 1; }
    rm -rf "$WINEPREFIX"
    start=${EPOCHREALTIME/./}
    timeout 120 wineboot -i >"$WINEPREFIX.log" 2>&1
    status=$?
    timeout 30 wineserver -w
    [ "$status" -eq 0 ] && [ -d "$WINEPREFIX/drive_c/windows" ] || {
      echo "FAIL: expected wineboot to make the prefix, got status $status:" >&2
      cat "$WINEPREFIX.log" >&2
      exit 1
    }
    rm -f "$WINEPREFIX.log"
    echo "PASS: Wine prefix made in $(( (${EPOCHREALTIME/./} - start) / 1000 )) ms"
    ;;
  cleanup)
    timeout 30 wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
    echo "PASS: Wine prefix removed"
    ;;
  *) echo "unknown step $how" >&2; exit 2 ;;
esac
