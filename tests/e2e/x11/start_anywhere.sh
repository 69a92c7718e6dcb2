#!/usr/bin/env bash
# Started from a folder without the sprite, the program finds it beside itself (a
# plain build), or in ../share/flock from its folder (an installed tree): the flock
# shows without a box, the log names the file it loaded, the window carries the title
# "Flock" and the icon drawn from the sprite's art, and Escape ends the run cleanly.
# The folder it was started in (writable, its name with a space) is left as it was:
# the log goes to ~/.local/state/flock, XDG_STATE_HOME being unset, and names the
# version.
# Usage: start_anywhere.sh FLOCK_BINARY SOURCE_FOLDER [LOG_TEXT]
# LOG_TEXT, if given, is a text the kit's log must hold too. With E2E_FOLDER_NAME set
# in the environment, the program and its sprite are copied into a folder of that
# name first (spaces, letters outside ASCII), which the log must name as it is.
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

source_folder="${2:?usage: start_anywhere.sh FLOCK_BINARY SOURCE_FOLDER [LOG_TEXT]}"
log_text="${3:-}"
folder_name="${E2E_FOLDER_NAME:-}"
e2e_setup "$1" elsewhere
if [ -n "$folder_name" ]; then
  parent=$(mktemp -d "${TMPDIR:-/tmp}/flock-e2e-folder.XXXXXX")
  e2e_remove_at_exit "$parent"
  mkdir "$parent/$folder_name"
  cp "$FLOCK_BIN" "$(dirname "$FLOCK_BIN")/enemyBullet.png" "$parent/$folder_name/" ||
    e2e_fail "expected to copy the program and its sprite into '$folder_name', got a failure"
  FLOCK_BIN="$parent/$folder_name/$(basename "$FLOCK_BIN")"
fi
[ ! -e "$WORK/enemyBullet.png" ] || e2e_fail "expected a working folder without the sprite"
if [ -f "$(dirname "$FLOCK_BIN")/enemyBullet.png" ]; then
  expected_sprite="$(dirname "$FLOCK_BIN")/enemyBullet.png"
else
  expected_sprite="$(dirname "$FLOCK_BIN")/../share/flock/enemyBullet.png"
fi
version=$(sed -n 's/^project(flock VERSION \([0-9.]*\).*/\1/p' "$source_folder/CMakeLists.txt")
[ -n "$version" ] || e2e_fail "expected the project's version in $source_folder/CMakeLists.txt"
E2E_CWD="$WORK/started here"
mkdir "$E2E_CWD"
home="$WORK.home"
mkdir "$home"
e2e_remove_at_exit "$home"
E2E_LOG="$home/.local/state/flock/kit_log.html"
e2e_xvfb
e2e_launch -u XDG_STATE_HOME HOME="$home"
e2e_main_window
e2e_wait_first_frame
first_frame_ms=$(($(e2e_now_ms) - FLOCK_LAUNCH_MS))
sleep 0.5
xvfb_find_window "Texture Load Error" 0 >/dev/null &&
  e2e_fail "expected the sprite to be found, got the \"Texture Load Error\" box"
e2e_screenshot field
e2e_pixels sprites field
grep -qF "loaded the image enemyBullet.png from $expected_sprite, 16 x 16 pixels" \
  "$E2E_LOG" ||
  e2e_fail "expected the log to name $expected_sprite as the file loaded, got none such"
[ -z "$log_text" ] || grep -qF "$log_text" "$E2E_LOG" ||
  e2e_fail "expected the log to say \"$log_text\", got no such entry"

# The window's icon is the 48 x 48 drawing of assets/make_icon.py, pixel for pixel.
e2e_expect_icon "$source_folder/assets" 48

e2e_key Escape
e2e_wait_exit 5
e2e_expect_clean_end
left=$(ls -A "$E2E_CWD")
[ -z "$left" ] || e2e_fail "expected the folder it was started in left empty, got: $left"
head -1 "$E2E_LOG" | grep -qF "Flock $version" ||
  e2e_fail "expected the log's first line to name Flock $version, got: $(head -1 "$E2E_LOG")"
e2e_pass "started from elsewhere: sprite from $expected_sprite, first frame $first_frame_ms ms after launch"
