#!/usr/bin/env bash
# The SDL core where Xlib and fontconfig are absent (as on macOS, or Windows with
# SDL2), as far as this machine can show it: CMake told to find neither configures
# and builds the program, which then links neither library, finds its font by the
# search of the usual font folders, and runs as start_anywhere.sh checks, noting in
# its log that it watches no X display.
# Usage: portable_build.sh FLOCK_BINARY SOURCE_FOLDER
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

source_folder="${2:?usage: portable_build.sh FLOCK_BINARY SOURCE_FOLDER}"
BUILD=$(mktemp -d "${TMPDIR:-/tmp}/flock-portable.XXXXXX")
trap 'rm -rf "$BUILD"' EXIT

cmake -S "$source_folder" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFLOCK_TESTS=OFF \
  -DFLOCK_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Fontconfig=ON >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log"; e2e_fail "expected the configure without Xlib and fontconfig to pass"; }
grep -q 'SDL core: fontconfig FALSE, Xlib FALSE' "$BUILD/configure.log" ||
  e2e_fail "expected the configure to report neither library found, got: $(grep 'SDL core' "$BUILD/configure.log")"
cmake --build "$BUILD" --target flock -j2 >"$BUILD/build.log" 2>&1 ||
  { tail -40 "$BUILD/build.log"; e2e_fail "expected the program to build without Xlib and fontconfig"; }
grep -q 'warning:' "$BUILD/build.log" && { grep -A3 'warning:' "$BUILD/build.log" | head -20; e2e_fail "expected a build without warnings"; }
needed=$(readelf -d "$BUILD/flock" | awk '/NEEDED/ { print $5 }' | tr -d '[]' | tr '\n' ' ')
[[ $needed == *libX11* || $needed == *libfontconfig* ]] &&
  e2e_fail "expected the program to link neither libX11 nor libfontconfig, got: $needed"
echo "links: $needed"

bash "$E2E_DIR/x11/start_anywhere.sh" "$BUILD/flock" "$source_folder" \
  "built without Xlib: a lost connection to the X display is not watched" ||
  e2e_fail "expected the program built without Xlib and fontconfig to run, got the failure above"
e2e_pass "built and ran without Xlib and fontconfig"
