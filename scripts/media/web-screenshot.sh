#!/usr/bin/env bash
# Builds the page (scripts/build/web.sh) and saves docs/web.png: the page in headless
# Chromium three seconds into a run, served from 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build/web.sh --for-tests
work=$(mktemp -d "${TMPDIR:-/tmp}/flock-web-shot.XXXXXX")
trap 'rm -rf "$work"' EXIT
FLOCK_WEB_SCREENSHOT="$PWD/docs/web.png" /usr/bin/python3 tests/e2e/browser/web_page.py chromium \
  screenshot build-web "$work"
echo "Saved docs/web.png"
