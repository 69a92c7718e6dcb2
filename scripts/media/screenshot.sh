#!/usr/bin/env bash
# Takes the README's screenshot: the real program under Xvfb, three seconds into a
# run, through the run command's own no-display path.
set -euo pipefail
cd "$(dirname "$0")/../.."
env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh
mkdir -p docs
cp build/screenshot.png docs/screenshot.png
echo "Wrote docs/screenshot.png"
