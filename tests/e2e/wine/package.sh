#!/usr/bin/env bash
# The Windows packages as a Windows user gets them, under Wine in a prefix of the
# test's own (made fresh from the shared one, nothing installed in it).
# Usage: wine/package.sh MODE PACKAGE VERSION
#   install: the installer run silently (/S) puts flock.exe, the sprite and the
#            uninstaller into Program Files\Flock, a Start-menu shortcut and an
#            Add/Remove Programs entry with the version and the program's icon; an
#            install over it replaces it; the installed program, started from
#            another folder, shows the flock and ends with 0 on Escape; the silent
#            uninstaller then leaves no file, folder, shortcut or registry key behind.
#   zip:     the zip unpacked into a folder whose name has spaces and letters outside
#            ASCII, started from another folder: no box, the flock, the log naming the
#            file loaded with the folder's name as it is, the window's icon and the
#            executable's version as built; then started from a working folder of
#            such a name that holds the sprite, which it loads from there.
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$E2E_LIB/wine.sh"

mode="${1:?usage: wine/package.sh install|zip PACKAGE VERSION}"
package=$(realpath -e "${2:?usage: wine/package.sh install|zip PACKAGE VERSION}" 2>/dev/null) ||
  { echo "FAIL: expected the package at $2 (scripts/package/windows.sh), got none" >&2; exit 1; }
version="${3:?usage: wine/package.sh install|zip PACKAGE VERSION}"
# A folder name as users' and CJK locales' names are: spaces, accents, ideographs.
FOLDER_NAME="Zoë Ünï 日本"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-e2e.XXXXXX")
trap e2e_cleanup EXIT
# Wine's menu entries and file associations go to this HOME, not the user's desktop.
export HOME="$WORK/home"
mkdir -p "$HOME"
wine_xvfb

# windows_path UNIX_PATH: the path as the program sees it on Wine's drive Z:.
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}

# run_flock EXE FOLDER: the Windows program started under Wine in FOLDER, up to its
# first frame; the flock must show without the "Texture Load Error" box, and Escape
# must end it with status 0.
run_flock() {
  FLOCK_BIN="$1"
  local folder="$2"
  FLOCK_LAUNCH_MS=$(e2e_now_ms)
  (cd "$folder" && exec wine "$FLOCK_BIN" >"$WORK/stdout" 2>"$WORK/stderr") &
  FLOCK_PID=$!
  e2e_main_window 30
  e2e_wait_first_frame 20
  sleep 0.5
  xvfb_find_window "Texture Load Error" 0 >/dev/null &&
    e2e_fail "expected the sprite to be found, got the \"Texture Load Error\" box"
  e2e_screenshot field
  e2e_pixels sprites field
  # The icon Wine hands the window manager, of a size the program carries.
  [ -z "${check_icon:-}" ] || e2e_expect_icon "$E2E_DIR/../../assets"
  e2e_key Escape
  e2e_wait_closed 2
  e2e_wait_exit 10
  [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
  [ ! -s "$WORK/stderr" ] || e2e_fail "expected nothing on stderr, got: $(head -c 400 "$WORK/stderr")"
}

# expect_loaded_from LOG WHERE: the kit's log LOG names WHERE as the sprite's origin.
expect_loaded_from() {
  grep -qF "loaded the image enemyBullet.png from $2, 16 x 16 pixels" "$1" || {
    echo "--- the log's entries:" >&2
    grep -o '<li.*</li>' "$1" >&2
    e2e_fail "expected $1 to name '$2' as the sprite's origin, got none such"
  }
}

case "$mode" in
  install)
    program_files="$WINEPREFIX/drive_c/Program Files/Flock"
    uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Flock'
    start=$(e2e_now_ms)
    (cd "$WORK" && timeout 60 wine "$package" /S >"$WORK/install.log" 2>&1)
    status=$?
    install_ms=$(($(e2e_now_ms) - start))
    [ "$status" -eq 0 ] || e2e_fail "expected the silent install to end with 0, got $status"
    # A 32-bit installer on a 64-bit-only Wine ends with 0 and installs nothing.
    for file in flock.exe enemyBullet.png Uninstall.exe; do
      [ -f "$program_files/$file" ] ||
        e2e_fail "expected the installer (status 0) to install Program Files\\Flock\\$file, got nothing there"
    done
    shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Flock/Flock.lnk' | head -1)
    [ -n "$shortcut" ] || e2e_fail "expected the Start-menu shortcut Flock\\Flock.lnk, got none"
    grep -qa 'flock.exe' "$shortcut" || e2e_fail "expected the shortcut to start flock.exe, got another target"
    wine reg query "$uninstall_key" >"$WORK/key.txt" 2>/dev/null ||
      e2e_fail "expected the Add/Remove Programs key $uninstall_key, got none"
    tr -d '\r' <"$WORK/key.txt" >"$WORK/key"
    grep -Eq "DisplayVersion +REG_SZ +$version\$" "$WORK/key" ||
      e2e_fail "expected DisplayVersion $version in the uninstall key, got: $(grep DisplayVersion "$WORK/key")"
    grep -Eq 'DisplayIcon +REG_SZ +C:\\Program Files\\Flock\\flock\.exe$' "$WORK/key" ||
      e2e_fail "expected DisplayIcon to name the installed flock.exe, got: $(grep DisplayIcon "$WORK/key")"
    grep -Eq 'DisplayName +REG_SZ +Flock$' "$WORK/key" ||
      e2e_fail "expected DisplayName Flock, got: $(grep DisplayName "$WORK/key")"
    echo "installed in $install_ms ms: $(ls "$program_files" | tr '\n' ' ')"

    # Installing again over the install replaces it: the old one is uninstalled first.
    touch -d '2000-01-01' "$program_files/flock.exe"
    (cd "$WORK" && timeout 60 wine "$package" /S >>"$WORK/install.log" 2>&1) ||
      e2e_fail "expected the install over the install to end with 0, got a failure"
    timeout 60 wineserver -w
    [ "$(find "$program_files/flock.exe" -newermt '2001-01-01' | wc -l)" -eq 1 ] ||
      e2e_fail "expected the install over the install to replace flock.exe, got the old file"
    [ -f "$program_files/enemyBullet.png" ] && [ -f "$program_files/Uninstall.exe" ] ||
      e2e_fail "expected the install over the install to leave a whole install, got: $(ls "$program_files" | tr '\n' ' ')"

    mkdir "$WORK/elsewhere"
    run_flock "$program_files/flock.exe" "$WORK/elsewhere"
    expect_loaded_from "$E2E_LOG" 'C:\Program Files\Flock\enemyBullet.png'
    rm -f "$E2E_LOG"

    # The uninstaller copies itself to %TEMP% and returns at once; the copy finishes
    # the work, so the test waits for every program of its prefix to end.
    start=$(e2e_now_ms)
    (cd "$WORK" && timeout 60 wine "$program_files/Uninstall.exe" /S >"$WORK/uninstall.log" 2>&1)
    status=$?
    timeout 60 wineserver -w
    uninstall_ms=$(($(e2e_now_ms) - start))
    [ "$status" -eq 0 ] || e2e_fail "expected the silent uninstall to end with 0, got $status"
    [ ! -e "$program_files" ] ||
      e2e_fail "expected Program Files\\Flock gone, got: $(ls -A "$program_files" | tr '\n' ' ')"
    left=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Flock*' | head -3)
    [ -z "$left" ] || e2e_fail "expected the Start-menu folder gone, got: $left"
    for key in "$uninstall_key" 'HKLM\Software\Flock' 'HKCU\Software\Flock'; do
      ! wine reg query "$key" >/dev/null 2>&1 || e2e_fail "expected the key $key gone, got it still there"
    done
    e2e_pass "installed in $install_ms ms ($(stat -c %s "$package") bytes), ran from another folder, uninstalled in $uninstall_ms ms leaving nothing"
    ;;
  zip)
    unpacked="$WORK/$FOLDER_NAME"
    mkdir "$unpacked"
    (cd "$unpacked" && unzip -q "$package") || e2e_fail "expected to unpack $package, got a failure"
    top="$unpacked/flock-$version-win64"
    [ -f "$top/flock.exe" ] && [ -f "$top/enemyBullet.png" ] ||
      e2e_fail "expected one folder flock-$version-win64 with flock.exe and enemyBullet.png, got: $(cd "$unpacked" && find . | tr '\n' ' ')"
    count=$(find "$unpacked" -mindepth 1 -maxdepth 1 | wc -l)
    [ "$count" -eq 1 ] || e2e_fail "expected the zip to hold one folder, got $count entries at its top"

    # The executable's version resource, as Explorer's properties show it.
    for text in "$version" "Flock, a real-time flocking simulation"; do
      strings -el "$top/flock.exe" | grep -qxF "$text" ||
        e2e_fail "expected flock.exe's version resource to hold '$text', got none such"
    done

    mkdir "$WORK/elsewhere"
    check_icon=1 run_flock "$top/flock.exe" "$WORK/elsewhere"
    expect_loaded_from "$E2E_LOG" "$(windows_path "$top")\\enemyBullet.png"
    # Nothing is written where the program was started; the log names the version.
    left=$(ls -A "$WORK/elsewhere")
    [ -z "$left" ] || e2e_fail "expected the folder it was started in left empty, got: $left"
    head -1 "$E2E_LOG" | grep -qF "Flock $version" ||
      e2e_fail "expected the log's first line to name Flock $version, got: $(head -1 "$E2E_LOG")"

    # The working folder's name is carried as it is too: the sprite found there.
    working="$WORK/Ärger mit 空白"
    mkdir "$working"
    cp "$top/enemyBullet.png" "$working/"
    run_flock "$top/flock.exe" "$working"
    expect_loaded_from "$E2E_LOG" "the working folder"
    e2e_pass "unpacked into '$FOLDER_NAME' and started from elsewhere: the flock, the sprite's folder named as it is"
    ;;
  *)
    e2e_fail "unknown mode $mode"
    ;;
esac
