#!/usr/bin/env bash
# The downloads as scripts/package/release.sh gathers them (from the builds the tests
# made), each checked as its user gets it: the checksum file holds; every name, and
# what is inside, carries the project's version; the Debian package unpacked into a
# root of its own and its program started from an unrelated folder
# (x11/start_anywhere.sh); the Windows zip unpacked and started under Wine from another
# folder (wine/package.sh); the page's zip unpacked and its index.html opened from disk
# in Chromium (browser/web.sh).
# The installer is the one the Windows tests install, byte for byte.
# Usage: release.sh SOURCE_FOLDER BUILD_FOLDER VERSION
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

source_folder="${1:?usage: release.sh SOURCE_FOLDER BUILD_FOLDER VERSION}"
build="${2:?usage: release.sh SOURCE_FOLDER BUILD_FOLDER VERSION}"
version="${3:?usage: release.sh SOURCE_FOLDER BUILD_FOLDER VERSION}"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-release.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The Debian package as scripts/package/deb.sh leaves it in the build folder.
e2e_debian_package "$build" "$build" "$version"
arch=$(dpkg --print-architecture)
dist="$WORK/dist"
"$source_folder/scripts/package/release.sh" --collect-only --dist "$dist" >"$WORK/release.log" 2>&1 ||
  { cat "$WORK/release.log"; e2e_fail "expected release.sh to gather the downloads, got a failure"; }
cat "$WORK/release.log"

expected="flock-$version-web.zip
flock-$version-win64-setup.exe
flock-$version-win64.zip
flock_${version}_${arch}.deb
SHA256SUMS"
got=$(cd "$dist" && ls | LC_ALL=C sort -f)
[ "$got" = "$(echo "$expected" | LC_ALL=C sort -f)" ] ||
  e2e_fail "expected the downloads $(echo $expected), got $(echo $got)"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || e2e_fail "expected sha256sum -c to pass"
# The installer's properties (its version resource) name the version.
strings -el "$dist/flock-$version-win64-setup.exe" | grep -qxF "$version" ||
  e2e_fail "expected the installer's version resource to hold $version, got none such"
cmp -s "$dist/flock-$version-win64-setup.exe" \
  "$source_folder/build-windows/flock-$version-win64-setup.exe" ||
  e2e_fail "expected the installer the Windows tests install, got another file"

# The Debian package (its version checked as built): its program from an unrelated folder.
deb="$dist/flock_${version}_${arch}.deb"
cmp -s "$deb" "$E2E_DEB" || e2e_fail "expected the package as built, got another file"
dpkg -x "$deb" "$WORK/root" || e2e_fail "expected dpkg -x to unpack the package"
bash "$E2E_DIR/x11/start_anywhere.sh" "$WORK/root/usr/games/flock" "$source_folder" ||
  e2e_fail "expected the package's program to run from anywhere, got the failure above"

# The Windows zip under Wine, unpacked into a folder of an unusual name.
bash "$E2E_DIR/wine/package.sh" zip "$dist/flock-$version-win64.zip" "$version" ||
  e2e_fail "expected the Windows zip to run under Wine, got the failure above"

# The page's zip: one folder, its title naming the version, opened from disk.
web="$WORK/web"
python3 - "$dist/flock-$version-web.zip" "$web" <<'PY' || e2e_fail "expected to unpack the page's zip"
import sys, zipfile
zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])
PY
[ "$(ls "$web")" = "flock-$version-web" ] ||
  e2e_fail "expected the page's zip to hold the folder flock-$version-web, got: $(ls "$web")"
grep -qF "<title>Flock $version</title>" "$web/flock-$version-web/index.html" ||
  e2e_fail "expected the page's title to name Flock $version"
bash "$E2E_DIR/browser/web.sh" "$web/flock-$version-web" chromium file ||
  e2e_fail "expected the unpacked page to run from disk, got the failure above"
e2e_pass "the downloads of Flock $version: checksums, versions, and each run as its user gets it"
