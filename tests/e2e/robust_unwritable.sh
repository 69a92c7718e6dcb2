#!/usr/bin/env bash
# A working folder where the kit's log cannot be written: the kit says so in one
# line on stderr and the run is otherwise normal (the flock shows, Escape ends it
# with status 0). Two ways to make the log's fopen fail:
#   readonly: the program runs as the user nobody in a folder it may read but not
#             write (root could write anywhere)
#   directory: a directory stands where the log file would be
# Usage: robust_unwritable.sh FLOCK_BINARY readonly|directory
set -uo pipefail
source "$(dirname "$0")/common.sh"

how="${2:?usage: robust_unwritable.sh FLOCK_BINARY readonly|directory}"
e2e_setup "$1"
case "$how" in
  readonly)
    command -v setpriv >/dev/null || e2e_fail "expected setpriv (util-linux), got none"
    id nobody >/dev/null 2>&1 || e2e_fail "expected a user nobody, got none"
    # A home of its own for the libraries' caches (fontconfig), outside the folder.
    HOME_DIR="$WORK.home"
    mkdir -p "$HOME_DIR"
    chown nobody "$HOME_DIR"
    e2e_remove_at_exit "$HOME_DIR"
    chmod 0755 "$WORK"
    chmod 0644 "$WORK/enemyBullet.png"
    # stdout and stderr are opened by this shell before the program starts.
    : >"$WORK/stdout"
    : >"$WORK/stderr"
    chmod 0555 "$WORK"
    # The leak checker's suppressions must be readable by nobody too: the checkout
    # may lie in a folder only root can enter.
    cp "$E2E_DIR/lsan.supp" "$HOME_DIR/lsan.supp"
    chmod 0644 "$HOME_DIR/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS//$E2E_DIR\/lsan.supp/$HOME_DIR/lsan.supp}"
    FLOCK_RUNNER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    launch=(HOME="$HOME_DIR" XDG_CACHE_HOME="$HOME_DIR/.cache")
    ;;
  directory)
    mkdir "$WORK/kit_log.html"
    launch=()
    ;;
  *) e2e_fail "unknown case: $how" ;;
esac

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
e2e_stderr_line "flock: cannot write the log file kit_log.html*" "say the log cannot be written"
line=$FLOCK_STDERR_LINE
case "$how" in
  readonly)
    [ ! -e "$WORK/kit_log.html" ] || e2e_fail "expected no log file, got one" ;;
  directory)
    [ -d "$WORK/kit_log.html" ] && [ -z "$(ls -A "$WORK/kit_log.html")" ] ||
      e2e_fail "expected the directory in the log's place left as it was, got it changed" ;;
esac
e2e_pass "log not writable ($how): '$line', the run went on and ended with status 0"
