#!/usr/bin/env bash
# A whole run with the agents, ended by Escape, leaves no leak in the program's
# own code. In the sanitizer build LeakSanitizer checks at exit (only the
# libraries' own leaks in lsan.supp are ignored); in the release build valgrind
# does, counting definite leaks and every memory error.
# Usage: leaks.sh FLOCK_BINARY lsan|valgrind
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

tool="${2:?usage: leaks.sh FLOCK_BINARY lsan|valgrind}"
e2e_setup "$1"
case "$tool" in
  lsan)
    ldd "$FLOCK_BIN" | grep libasan >/dev/null ||
      e2e_fail "expected $FLOCK_BIN to be built with AddressSanitizer, got no libasan in it"
    # Full stacks, so that a leak is told apart from the libraries' by its frames.
    launch=(ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0)
    windowLimit=20
    closeLimit=5
    exitLimit=20
    ;;
  valgrind)
    command -v valgrind >/dev/null || e2e_fail "expected valgrind to be installed, got none"
    # The one leak of a library seen in a run: the buffer libdbus grows while
    # SDL_Init registers on D-Bus (sdl-dbus-read-buffer in lsan.supp explains it).
    cat >"$WORK/valgrind.supp" <<'SUPP'
{
   sdl-dbus-read-buffer
   Memcheck:Leak
   match-leak-kinds: definite
   fun:realloc
   obj:*/libdbus-1.so*
}
SUPP
    FLOCK_RUNNER=(valgrind --leak-check=full --show-leak-kinds=definite
                  --errors-for-leak-kinds=definite --error-exitcode=97
                  --suppressions="$WORK/valgrind.supp" --log-file="$WORK/valgrind.log")
    launch=()
    # Under valgrind the program runs tens of times slower, more so on a busy machine;
    # this test is about leaks, not speed.
    windowLimit=40
    closeLimit=20
    exitLimit=40
    ;;
  *) e2e_fail "unknown tool: $tool" ;;
esac

e2e_xvfb
e2e_launch "${launch[@]}"
e2e_main_window "$windowLimit"
sleep 1.5
e2e_running || e2e_fail "expected the run to go on until Escape, got an end"
e2e_key Escape
e2e_wait_closed "$closeLimit"
e2e_wait_exit "$exitLimit"

if [ "$tool" = valgrind ]; then
  # One summary per process: with no session bus known, libdbus forks to start
  # dbus-launch, and where that is not installed the child ends under valgrind
  # with a summary of its own. Every one must count no error.
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$WORK/valgrind.log" |
           sort -un | tail -1)
  if [ "$FLOCK_STATUS" -eq 97 ] || [ "${errors:-x}" != 0 ]; then
    grep -v '^==[0-9]*== *$' "$WORK/valgrind.log" | tail -60 >&2
    e2e_fail "expected valgrind to find no definite leak and no memory error, got ${errors:-no} errors"
  fi
  grep 'definitely lost\|suppressed:' "$WORK/valgrind.log" | sed 's/^==[0-9]*== *//'
else
  if grep -q 'LeakSanitizer' "$WORK/stderr"; then
    grep -A12 -E '^(Direct|Indirect) leak' "$WORK/stderr" | head -80 >&2
    e2e_fail "expected LeakSanitizer to find no leak, got the report above"
  fi
fi
e2e_expect_clean_end
e2e_pass "$tool finds no leak over a run ended by Escape"
