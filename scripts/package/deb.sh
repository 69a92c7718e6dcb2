#!/usr/bin/env bash
# Builds the Debian package flock_VERSION_ARCH.deb from the release build in build/
# and checks it with lintian; prints where it is and how to install it.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build/setup.sh
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/flock_*.deb | head -1)
lintian "$deb" 2>/dev/null || { echo "lintian found errors in $deb" >&2; exit 1; }
echo "Package: $deb"
echo "Install it with: sudo apt install ./$deb"
echo "Then start it from the desktop's menu (Flock), or with: /usr/games/flock"
