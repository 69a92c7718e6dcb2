#!/usr/bin/env bash
# The web build's page in headless Chromium (web_page.py drives it through
# chromedriver), served from 127.0.0.1; each case in a browser profile of its own.
#
#   web.sh BUILD_WEB_DIR CASE     CASE: flock, escape, missing_sprite or hidden
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WEB_DIR="${1:?usage: web.sh BUILD_WEB_DIR CASE}"
CASE="${2:?usage: web.sh BUILD_WEB_DIR CASE}"
for file in index.html flock.js; do
  [ -f "$WEB_DIR/$file" ] ||
    { echo "FAIL: no $WEB_DIR/$file; scripts/build-web.sh builds the page" >&2; exit 1; }
done
[ -x /usr/bin/chromium ] && [ -x /usr/bin/chromedriver ] ||
  { echo "FAIL: Chromium or chromedriver missing; scripts/build-web.sh --for-tests installs them" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-web.XXXXXX")
trap e2e_cleanup EXIT
# Debian's Selenium is installed for Debian's own Python.
/usr/bin/python3 "$E2E_DIR/web_page.py" "$CASE" "$WEB_DIR" "$WORK/profile"
