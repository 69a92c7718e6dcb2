#!/usr/bin/env bash
# Builds the project (Release) and runs the benchmark program under a private Xvfb
# server, since its presentation figures need a display (a 1920 x 1080 screen, for the
# program's figures on the whole screen). Arguments go to flock_bench, e.g.
# --benchmark_filter=blit. Then, unless BENCH_WAYLAND is 0, bench/wayland.sh
# measures the program on Debian's weston: on SDL's wayland driver, through XWayland
# and on the bare X server, BENCH_WAYLAND_ROUNDS rounds (3) of BENCH_WAYLAND_SECONDS
# (8) each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build/setup.sh
source scripts/lib/xvfb.sh
XVFB_SCREEN_SIZE=${XVFB_SCREEN_SIZE:-1920x1080} xvfb_start
echo "Cores: $(nproc)"
build/bench/flock_bench "$@"
xvfb_stop
if [ "${BENCH_WAYLAND:-1}" != 0 ]; then
  echo
  echo "The program paced to 60 Hz on weston, on Wayland beside X11:"
  bench/wayland.sh build/flock "${BENCH_WAYLAND_ROUNDS:-3}" "${BENCH_WAYLAND_SECONDS:-8}"
fi
