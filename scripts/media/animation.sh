#!/usr/bin/env bash
# Renders the first seconds of the flock on the headless core and assembles
# docs/flock.gif. The clock is scripted (a frame every 33 ms; every second frame is
# kept, 66 ms apart), so the picture is the same on every machine and every run.
# The kit's texts are drawn over the shown window, not into the frame buffer, so the
# animation has no frames-per-second readout and no exit hint.
#
#   scripts/media/animation.sh                 # builds in build/ first
#   FLOCK_BUILD_DIR=other scripts/media/animation.sh   # uses that configured build folder
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=10
interval=33
output=docs/flock.gif

if [ -z "${FLOCK_BUILD_DIR:-}" ]; then
  scripts/build/setup.sh
  build=build
else
  build=$FLOCK_BUILD_DIR
  cmake --build "$build" --target flock_trace -j"$(nproc)" >/dev/null
fi
command -v convert >/dev/null || { echo "ImageMagick's convert is missing (scripts/build/setup.sh installs it)."; exit 1; }

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
count=$((seconds * 1000 / interval))
"$build/tools/flock_trace" assets/enemyBullet.png --interval "$interval" --count "$count" \
  --frames "$frames" >/dev/null

kept=()
for ((frame = 2; frame <= count; frame += 2)); do
  kept+=("$frames/$(printf 'frame_%05d.png' "$frame")")
done
mkdir -p docs
convert -delay 66x1000 -loop 0 "${kept[@]}" -layers Optimize "$output"
echo "$output: ${#kept[@]} frames, $(stat -c %s "$output") bytes"
