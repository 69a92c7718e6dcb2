#!/usr/bin/env bash
# A state folder where the kit's log cannot be kept: the kit says so in one line on
# stderr and the run is otherwise normal (the flock shows, Escape ends it with status
# 0), leaving no log anywhere. Three ways for the log to fail:
#   readonly:  the program runs as the user nobody, and the state folder is one it may
#              read but not write, so the log's folder cannot be made in it (root
#              could write anywhere)
#   directory: a directory stands where the log file would be
#   file:      XDG_STATE_HOME names a file, not a folder
# Usage: robust_unwritable.sh FLOCK_BINARY readonly|directory|file
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

how="${2:?usage: robust_unwritable.sh FLOCK_BINARY readonly|directory|file}"
e2e_setup "$1"
case "$how" in
  readonly)
    e2e_as_nobody_in_readonly_state
    launch=(HOME="$HOME_DIR" XDG_CACHE_HOME="$HOME_DIR/.cache")
    expected="flock: cannot make the log's folder $E2E_STATE/flock (*); running without it"
    ;;
  directory)
    mkdir -p "$E2E_LOG"
    launch=()
    expected="flock: cannot write the log file $E2E_LOG: Is a directory; running without it"
    ;;
  file)
    echo "not a folder" >"$WORK.statefile"
    e2e_remove_at_exit "$WORK.statefile"
    launch=(XDG_STATE_HOME="$WORK.statefile")
    expected="flock: cannot make the log's folder $WORK.statefile/flock (*); running without it"
    ;;
  *) e2e_fail "unknown case: $how" ;;
esac
before=$(ls -A "$WORK")

e2e_xvfb
e2e_launch "${launch[@]}"
e2e_main_window
e2e_wait_first_frame
sleep 1
e2e_running || e2e_fail "expected the run to go on without its log, got an end"
e2e_screenshot field
e2e_pixels sprites field
e2e_key Escape
e2e_wait_exit 5
[ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
e2e_stderr_line "$expected" "say the log cannot be kept"
line=$FLOCK_STDERR_LINE
case "$how" in
  readonly)
    [ -z "$(ls -A "$E2E_STATE")" ] || e2e_fail "expected the state folder left empty, got files" ;;
  directory)
    [ -d "$E2E_LOG" ] && [ -z "$(ls -A "$E2E_LOG")" ] ||
      e2e_fail "expected the directory in the log's place left as it was, got it changed" ;;
  file)
    [ "$(cat "$WORK.statefile")" = "not a folder" ] ||
      e2e_fail "expected the file named as the state folder left as it was, got it changed" ;;
esac
# The working folder gains only the test's own files (the program's output, the
# screenshot), never a log.
after=$(ls -A "$WORK" | grep -vxF -e stdout -e stderr -e field.ppm || true)
[ "$after" = "$before" ] || e2e_fail "expected no new file in the working folder, got: $after"
e2e_pass "log not writable ($how): '$line', the run went on and ended with status 0"
