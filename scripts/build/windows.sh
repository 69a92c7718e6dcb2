#!/usr/bin/env bash
# Cross-builds the Windows program with Debian's mingw-w64 into build-windows/:
# flock.exe with enemyBullet.png beside it, tools/flock_trace.exe,
# tools/image_bytes.exe and tools/kit_fullscreen.exe. With --clang, the same with clang targeting mingw-w64, into
# build-windows-clang/. Installs what that and the tests under Wine need (only what
# is missing).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build-windows
toolchain=cmake/mingw-w64-x86_64.cmake
packages=(cmake make g++-mingw-w64-x86-64-posix libstb-dev wine wine64 xvfb xauth twm xdotool
          x11-utils imagemagick fonts-liberation python3 unzip)
if [ "${1:-}" = "--clang" ]; then
  build=build-windows-clang
  toolchain=cmake/mingw-w64-x86_64-clang.cmake
  packages+=(clang)
fi
scripts/build/install-packages.sh "${packages[@]}"

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DFLOCK_TESTS=OFF -DFLOCK_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
