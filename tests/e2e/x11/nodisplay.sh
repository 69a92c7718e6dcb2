#!/usr/bin/env bash
# A run whose window cannot open ends within 5 s with a non-zero status and one
# line on stderr giving the reason, which the kit's log holds too.
# Usage: nodisplay.sh FLOCK_BINARY bad-driver|no-server|no-display
#   bad-driver: a display is there, but SDL_VIDEODRIVER names a driver SDL lacks
#   no-server: DISPLAY names a display where no X server runs
#   no-display: neither DISPLAY nor WAYLAND_DISPLAY is set
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

how="${2:?usage: nodisplay.sh FLOCK_BINARY bad-driver|no-server|no-display}"
e2e_setup "$1"
case "$how" in
  bad-driver)
    e2e_xvfb
    e2e_launch SDL_VIDEODRIVER=nonexistent
    ;;
  no-server)
    number=987
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
      number=$((number + 1))
    done
    e2e_launch -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=":$number"
    ;;
  no-display)
    e2e_launch -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY
    ;;
  *) e2e_fail "unknown case: $how" ;;
esac
e2e_wait_exit 5
[ "$FLOCK_STATUS" -ne 0 ] || e2e_fail "expected a non-zero exit status, got 0"
e2e_stderr_line "flock: ?*" "start with \"flock: \" and give a reason"
reason=$FLOCK_STDERR_LINE
# The log holds the same reason, HTML-escaped.
sed -n 's/^<li class="error"><time>[0-9]* ms<\/time> \(.*\)<\/li>$/\1/p' "$E2E_LOG" |
  sed -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e "s/&#39;/'/g" -e 's/&amp;/\&/g' |
  grep -xF "${reason#flock: }" >/dev/null ||
  e2e_fail "expected an error entry in kit_log.html saying \"${reason#flock: }\", got none"
grep -q '</html>' "$E2E_LOG" ||
  e2e_fail "expected kit_log.html to end its page with </html>, got an unfinished page"
e2e_pass "$how: status $FLOCK_STATUS after $FLOCK_EXIT_MS ms, stderr: $reason"
