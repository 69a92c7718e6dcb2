#!/usr/bin/env bash
# The Debian package, as a user meets it: built by CPack from the release build,
# named flock_VERSION_ARCH.deb, its dependencies read from the program's shared
# libraries, clean under lintian (no error, no warning) and without a file that an
# installed package owns already (util-linux has /usr/bin/flock). Unpacked into a
# temporary root: a valid desktop entry that starts the unpacked program, the icons in
# the hicolor sizes, and the installed program, started from an unrelated folder,
# shows the flock and ends with Escape (start_anywhere.sh).
# Usage: package/deb.sh FLOCK_BINARY BUILD_FOLDER SOURCE_FOLDER VERSION
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

build="${2:?usage: package/deb.sh FLOCK_BINARY BUILD_FOLDER SOURCE_FOLDER VERSION}"
source_folder="${3:?usage: package/deb.sh FLOCK_BINARY BUILD_FOLDER SOURCE_FOLDER VERSION}"
version="${4:?usage: package/deb.sh FLOCK_BINARY BUILD_FOLDER SOURCE_FOLDER VERSION}"
# The package's own folder; start_anywhere.sh makes and removes the run's.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-package.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

e2e_debian_package "$build" "$WORK/out" "$version"
deb=$E2E_DEB
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libc6; do
  [[ $depends == *"$library"* ]] ||
    e2e_fail "expected the dependencies to name $library, got '$depends'"
done
echo "depends: $depends"

lintian --display-info --no-tag-display-limit "$deb" >"$WORK/lintian.txt" 2>"$WORK/lintian.err"
lintian_status=$?
grep -E '^[EW]: ' "$WORK/lintian.txt" &&
  e2e_fail "expected no lintian errors or warnings, got the lines above"
[ "$lintian_status" -eq 0 ] ||
  { cat "$WORK/lintian.err"; e2e_fail "expected lintian to pass, got status $lintian_status"; }
echo "lintian: $(grep -c '^I: ' "$WORK/lintian.txt") notes, no errors or warnings"

# Every file of the package is new to the system.
while read -r path; do
  owner=$(dpkg-query -S "$path" 2>/dev/null) &&
    e2e_fail "expected $path to be the package's own, got it owned by: $owner"
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')

root="$WORK/root"
dpkg -x "$deb" "$root" || e2e_fail "expected dpkg -x to unpack the package"
# One version everywhere: the file's name, the package's field, its changelog's top.
zcat "$root/usr/share/doc/flock/changelog.gz" >"$WORK/changelog"
changelog_version=$(dpkg-parsechangelog -l "$WORK/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  e2e_fail "expected the changelog's newest entry to be $version, got '$changelog_version'"
desktop="$root/usr/share/applications/flock.desktop"
desktop-file-validate "$desktop" || e2e_fail "expected $desktop to pass desktop-file-validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root$exec_line" ] || e2e_fail "expected the entry's Exec=$exec_line in the package, got none"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = flock ] || e2e_fail "expected Icon=flock"
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/flock.png"
  got=$(python3 -c 'import struct, sys
d = open(sys.argv[1], "rb").read(24)
print("%d %d" % struct.unpack(">II", d[16:24]))' "$icon" 2>/dev/null)
  [ "$got" = "$size $size" ] || e2e_fail "expected a $size x $size icon at $icon, got '${got:-none}'"
done
echo "desktop entry valid, Exec=$exec_line, icons in 8 sizes"

# The unpacked program from an unrelated folder; the run itself is start_anywhere.sh's.
bash "$E2E_DIR/x11/start_anywhere.sh" "$root$exec_line" "$source_folder" ||
  e2e_fail "expected the unpacked program to run from anywhere, got the failure above"
e2e_pass "the package installs and its program runs from anywhere"
