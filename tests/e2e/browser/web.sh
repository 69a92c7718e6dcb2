#!/usr/bin/env bash
# The web build's page in a browser engine (web_page.py drives it through the engine's
# kept driver), served from 127.0.0.1 or opened from disk; each case in a browser
# profile of its own, inside the test's folder, which goes with the test.
#
#   web.sh BUILD_WEB_DIR ENGINE CASE     ENGINE: chromium, firefox or webkit;
#                                        CASE: one of web_page.py's
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

WEB_DIR="${1:?usage: web.sh BUILD_WEB_DIR ENGINE CASE}"
ENGINE="${2:?usage: web.sh BUILD_WEB_DIR ENGINE CASE}"
CASE="${3:?usage: web.sh BUILD_WEB_DIR ENGINE CASE}"
for file in index.html flock.js; do
  [ -f "$WEB_DIR/$file" ] ||
    { echo "FAIL: no $WEB_DIR/$file; scripts/build/web.sh builds the page" >&2; exit 1; }
done
case "$ENGINE" in
  chromium) needed=(/usr/bin/chromium /usr/bin/chromedriver) ;;
  firefox) needed=(/usr/bin/firefox-esr "$E2E_DIR/browser/browsers/node_modules/puppeteer-core") ;;
  webkit) needed=(/usr/bin/WebKitWebDriver /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser) ;;
  *) echo "FAIL: unknown engine $ENGINE" >&2; exit 1 ;;
esac
for path in "${needed[@]}"; do
  [ -e "$path" ] ||
    { echo "FAIL: no $path; scripts/build/web.sh --for-tests installs it" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-web.XXXXXX")
trap e2e_cleanup EXIT
# WebKitGTK has no headless mode: its window goes on a private X server.
if [ "$ENGINE" = webkit ]; then
  XVFB_SCREEN_SIZE=1400x1100 e2e_xvfb
fi
# Debian's Selenium is installed for Debian's own Python.
/usr/bin/python3 "$E2E_DIR/browser/web_page.py" "$ENGINE" "$CASE" "$WEB_DIR" "$WORK"
