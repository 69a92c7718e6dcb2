#!/usr/bin/env bash
# Faults of the machine around the run, for the Windows program under Wine, as
# x11/faults.sh has them for the Linux one.
# Usage: wine/faults.sh FLOCK_EXE CASE
#   stuck_close: the image decoder never returns (the Windows Imaging Component's DLL
#                replaced by StuckCodecs.cpp's): the window's close ends the run within
#                2 s, with status 0, a line in the log naming the image and its summary
#   log_full:    the log's folder is on a full file system: one line naming the log and
#                the reason, the run goes on without the log
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$E2E_LIB/wine.sh"

usage="usage: wine/faults.sh FLOCK_EXE CASE"
EXE="${1:?$usage}"
CASE="${2:?$usage}"
SKIP=77

MOUNTED=""
faults_cleanup() {
  [ -n "$MOUNTED" ] && { timeout 10 wineserver -k 2>/dev/null; umount "$MOUNTED" 2>/dev/null; }
  wine_cleanup
}

case "$CASE" in
  stuck_close)
    command -v x86_64-w64-mingw32-g++ >/dev/null ||
      e2e_fail "expected mingw-w64's compiler (scripts/build/windows.sh installs it), got none"
    e2e_setup "$EXE"
    x86_64-w64-mingw32-g++ -shared -O1 -static -s -o "$WORK.windowscodecs.dll" \
      "$(dirname "$0")/StuckCodecs.cpp" || e2e_fail "expected to build the stand-in DLL, got a failure"
    e2e_remove_at_exit "$WORK.windowscodecs.dll"
    wine_xvfb
    # The test's own prefix: its copy of the DLL is replaced, and Wine told to load it.
    cp --remove-destination "$WORK.windowscodecs.dll" \
      "$WINEPREFIX/drive_c/windows/system32/windowscodecs.dll"
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;windowscodecs=n"
    e2e_launch
    e2e_main_window 30
    # The load has begun once the window is up; give the decoder time to be stuck.
    sleep 2
    e2e_running || e2e_fail "expected the run to wait on its stuck decoder, got an end"
    if xvfb_find_window "Texture Load Error" 0 >/dev/null; then
      e2e_fail "expected no box while the decoder runs, got one"
    fi
    e2e_close_request "$FLOCK_WINDOW"
    e2e_wait_exit 10
    [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
    [ "$FLOCK_EXIT_MS" -lt 2000 ] || e2e_fail "expected the end within 2 s of the close, got $FLOCK_EXIT_MS ms"
    e2e_expect_log_ended_while_loading "the window was closed"
    e2e_pass "a stuck decoder under Wine: the window's close ended the run in $FLOCK_EXIT_MS ms with status 0"
    ;;
  log_full)
    e2e_setup "$EXE"
    wine_xvfb
    trap faults_cleanup EXIT
    folder=$(dirname "$E2E_LOG")
    # The file system is mounted on the folder above the log's: Wine shows a mount point
    # as a reparse point, which the kit does not take for the log's folder.
    above=$(dirname "$folder")
    mkdir -p "$above"
    if ! mount -t tmpfs -o size=64k tmpfs "$above" 2>"$WORK/mount-error"; then
      echo "SKIP: cannot mount a tmpfs here ($(cat "$WORK/mount-error")); a full file system cannot be made"
      exit "$SKIP"
    fi
    MOUNTED="$above"
    rm -f "$WORK/mount-error"
    mkdir -p "$folder"
    dd if=/dev/zero of="$above/filler" bs=4096 >/dev/null 2>&1
    e2e_launch
    e2e_main_window 30
    e2e_wait_first_frame 20
    sleep 0.5
    e2e_running || e2e_fail "expected the run to go on without its log, got an end"
    e2e_key Escape
    e2e_wait_exit 10
    [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
    said=$(tr -d '\r' <"$WORK/stderr")
    # The reason in the C runtime's words, which Wine's give as "Disk full".
    [[ "$said" =~ ^flock:\ cannot\ write\ the\ log\ file\ .*\\Flock\\kit_log\.html:\ (No\ space\ left\ on\ device|Disk\ full)\;\ running\ without\ it$ ]] ||
      e2e_fail "expected one line naming the log and the full disc, got: $said"
    # Where the file could be made, it keeps only what was written whole.
    if [ -e "$E2E_LOG" ]; then
      bad=$(tr -d '\r' <"$E2E_LOG" | grep -vE -e '^<!DOCTYPE html>.*</title></head>$' -e '^<body>$' \
              -e '^<h1>[^<]*</h1>$' -e '^<ul>$' -e '^<li class="[a-z]+"><time>[0-9]+ ms</time> [^<>]*</li>$' | head -3)
      [ -z "$bad" ] || e2e_fail "expected the log to keep only whole entries, got: $bad"
      echo "the log kept $(grep -c '<li' "$E2E_LOG") whole entries"
    fi
    [ "$(ls -A "$folder" | grep -vx kit_log.html)" = "" ] ||
      e2e_fail "expected nothing but the log in its folder, got: $(ls -A "$folder")"
    e2e_pass "a full disc under Wine: '$said', the run went on"
    ;;
  *) e2e_fail "unknown case: $CASE" ;;
esac
