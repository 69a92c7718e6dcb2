#!/usr/bin/env bash
# Builds the project (Release) and runs the benchmark program under a private Xvfb
# server, since its presentation figures need a display (a 1920 x 1080 screen, for the
# program's figures on the whole screen). Arguments go to flock_bench, e.g.
# --benchmark_filter=blit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/xvfb.sh
XVFB_SCREEN_SIZE=${XVFB_SCREEN_SIZE:-1920x1080} xvfb_start
echo "Cores: $(nproc)"
build/bench/flock_bench "$@"
