#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds into build/ (and, with --sanitize, into build-sanitize/).
# Without apt-get it names the packages to install on other systems
# (scripts/build/packages.sh) and configures with what CMake finds.
set -euo pipefail
cd "$(dirname "$0")/../.."

if command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1; then
  packages=(cmake g++ make pkg-config python3 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
            libfontconfig-dev fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev
            libx11-dev libxext-dev libstb-dev zlib1g-dev xvfb xauth xfonts-base xdotool x11-utils
            imagemagick twm openbox weston xwayland zenity valgrind lintian desktop-file-utils
            file dpkg-dev wayland-protocols libwayland-bin sway grim wtype kwin-wayland mutter
            dbus)
  # Recommended packages come along, as on a desktop install; what the tests rely on
  # (the X server's core fonts for SDL's message box among it) is named above.
  scripts/build/install-packages.sh "${packages[@]}"
else
  scripts/build/packages.sh
  command -v cmake >/dev/null 2>&1 || { echo "setup: cmake is not installed" >&2; exit 1; }
fi

jobs=$(nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFLOCK_TESTS=ON -DFLOCK_BENCH=ON >/dev/null ||
  { echo "setup: CMake did not find what the build needs (see above)" >&2; exit 1; }
cmake --build build -j"$jobs"
if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DFLOCK_SANITIZE=ON >/dev/null
  cmake --build build-sanitize -j"$jobs"
fi
