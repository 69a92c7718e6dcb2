#!/usr/bin/env bash
# Builds the Windows packages from the cross build (scripts/build/windows.sh) into
# build-windows/: flock-VERSION-win64-setup.exe, the installer (NSIS, 64-bit), and
# flock-VERSION-win64.zip, one folder with flock.exe and its sprite. VERSION is the
# CMake project's. Installs NSIS if it is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/build/install-packages.sh nsis
scripts/build/windows.sh
(cd build-windows && cpack -G "NSIS;ZIP" >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
for package in "flock-$version-win64-setup.exe" "flock-$version-win64.zip"; do
  [ -f "build-windows/$package" ] || { echo "scripts/package/windows.sh: expected build-windows/$package, got none" >&2; exit 1; }
  echo "build-windows/$package ($(stat -c %s "build-windows/$package") bytes)"
done
