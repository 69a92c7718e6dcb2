#!/usr/bin/env bash
# Builds the program for the browser into build-web/: index.html with flock.js (the
# module and the sprite inside it), which run from any static server or from disk, and
# build-web/tools/flock_trace.js, the trace tool for node. Installs the Debian packages
# it misses (emscripten brings its clang, binaryen and nodejs); with --for-tests also
# what the browser tests need: Chromium with its driver and Selenium for Python,
# Firefox ESR with puppeteer-core (npm, the version locked in
# tests/e2e/browser/browsers), and WebKitGTK's WebDriver with Xvfb to show its window on.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=(emscripten libstb-dev cmake make)
if [ "${1:-}" = "--for-tests" ]; then
  packages+=(chromium chromium-driver python3-selenium fonts-liberation2 firefox-esr
             webkit2gtk-driver xvfb xauth python3-pil)
fi
scripts/build/install-packages.sh --no-install-recommends "${packages[@]}"
if [ "${1:-}" = "--for-tests" ]; then
  # npm comes with the machine's node (Debian's npm package would replace that node).
  command -v npm >/dev/null ||
    { echo "scripts/build/web.sh: npm is missing; install Node.js with its npm" >&2; exit 1; }
  (cd tests/e2e/browser/browsers && npm ci --no-audit --no-fund --loglevel=error)
fi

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

# An earlier build's separate module and sprite package, which the page no longer loads.
rm -f build-web/flock.wasm build-web/flock.data
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DFLOCK_TESTS=OFF \
  -DFLOCK_BENCH=OFF >/dev/null
jobs=$(nproc)
cmake --build build-web -j"$((jobs < 8 ? jobs : 8))"
echo "Built build-web/index.html (serve the folder, e.g. python3 -m http.server -d build-web)"
