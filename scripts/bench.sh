#!/usr/bin/env bash
# Builds the project (Release) and runs the benchmark program under a private Xvfb
# server, since its presentation figures need a display. Arguments go to flock_bench,
# e.g. --benchmark_filter=blit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/xvfb.sh
xvfb_start
echo "Cores: $(nproc)"
build/bench/flock_bench "$@"
