#!/usr/bin/env bash
# Builds the program for the browser into build-web/: index.html with flock.js,
# flock.wasm and flock.data, which any static server can host, and
# build-web/tools/flock_trace.js, the trace tool for node. Installs the Debian packages
# it misses (emscripten brings its clang, binaryen and nodejs); with --for-tests also
# what the browser tests need (Chromium, its driver and Selenium for Python).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten libstb-dev cmake make)
if [ "${1:-}" = "--for-tests" ]; then
  packages+=(chromium chromium-driver python3-selenium fonts-liberation2)
fi
scripts/install-packages.sh --no-install-recommends "${packages[@]}"

# Emscripten's tools run on node and need Debian's node modules (acorn), which a node
# from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten writes its cache beside itself unless told otherwise; a user without
# rights there gets one of their own.
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/emscripten"
  mkdir -p "$EM_CACHE"
  [ -d "$EM_CACHE/sysroot" ] || cp -r /usr/share/emscripten/cache/. "$EM_CACHE/"
fi

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DFLOCK_TESTS=OFF \
  -DFLOCK_BENCH=OFF >/dev/null
cmake --build build-web -j"$(nproc)"
echo "Built build-web/index.html (serve the folder, e.g. python3 -m http.server -d build-web)"
