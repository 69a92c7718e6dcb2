# The program's run: the working folder, its Xvfb, the launch, the waits and the clean-up.

# LeakSanitizer (active in the sanitizer build) ignores only the libraries' own
# leaks listed in lsan.supp; in the release build these settings do nothing.
export LSAN_OPTIONS="suppressions=$E2E_LIB/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

FLOCK_PID=""
# Helper processes a test started (a window manager, another client), ended first
# by the clean-up, and folders of its own outside the working folder, removed last.
E2E_HELPER_PIDS=()
E2E_EXTRA_FOLDERS=()

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_show_run >&2
  exit 1
}

e2e_pass() {
  echo "PASS: $*"
}

e2e_cleanup() {
  local helper
  for helper in "${E2E_HELPER_PIDS[@]}"; do
    kill "$helper" 2>/dev/null
  done
  E2E_HELPER_PIDS=()
  if [ -n "$FLOCK_PID" ]; then
    kill -KILL "$FLOCK_PID" 2>/dev/null
    wait "$FLOCK_PID" 2>/dev/null
    FLOCK_PID=""
  fi
  xvfb_stop
  if [ -n "${WORK:-}" ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$WORK" "${E2E_EXTRA_FOLDERS[@]}"
  elif [ -n "${WORK:-}" ]; then
    echo "Kept the test's folder: $WORK ${E2E_EXTRA_FOLDERS[*]}"
  fi
}

# e2e_setup BINARY [sprite|no-sprite|elsewhere]: a fresh working folder (with a copy
# of the sprite from the binary's folder for sprite) and the clean-up on exit. The kit
# also looks for the sprite beside the binary, so without the sprite the test runs
# a copy of the binary in a folder of its own, with nothing beside it; elsewhere runs
# the binary where it is from the empty working folder, as a user who starts it from
# any other folder.
e2e_setup() {
  FLOCK_BIN=$(realpath -e "$1" 2>/dev/null) || FLOCK_BIN="$1"
  local sprite="${2:-sprite}"
  case "$sprite" in
    sprite | no-sprite | elsewhere) ;;
    *) echo "FAIL: e2e_setup: expected sprite, no-sprite or elsewhere, got '$sprite'" >&2; exit 1 ;;
  esac
  [ -x "$FLOCK_BIN" ] || { echo "FAIL: no program at '$FLOCK_BIN'" >&2; exit 1; }
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/flock-e2e.XXXXXX")
  trap e2e_cleanup EXIT
  # The program keeps its log in the user's state folder: a fresh one beside the
  # working folder, so that the working folder holds only what the test puts there.
  E2E_STATE="$WORK.state"
  mkdir "$E2E_STATE"
  e2e_remove_at_exit "$E2E_STATE"
  export XDG_STATE_HOME="$E2E_STATE"
  E2E_LOG="$E2E_STATE/flock/kit_log.html"
  if [ "$sprite" = no-sprite ]; then
    local lone
    lone=$(mktemp -d "${TMPDIR:-/tmp}/flock-e2e-bin.XXXXXX")
    e2e_remove_at_exit "$lone"
    cp "$FLOCK_BIN" "$lone/flock" || e2e_fail "expected to copy $FLOCK_BIN, got a failure"
    FLOCK_BIN="$lone/flock"
  fi
  if [ "$sprite" = sprite ]; then
    local image
    image="$(dirname "$FLOCK_BIN")/enemyBullet.png"
    [ -f "$image" ] || e2e_fail "no enemyBullet.png next to $FLOCK_BIN"
    cp "$image" "$WORK/"
  fi
}

# Starts a private Xvfb (depth $1, 24 unless given); the clean-up stops it.
e2e_xvfb() {
  xvfb_start "$@" || e2e_fail "Xvfb did not start"
  trap e2e_cleanup EXIT
}

# e2e_stop_at_exit PID: the clean-up ends the helper process PID.
e2e_stop_at_exit() {
  E2E_HELPER_PIDS+=("$1")
}

# e2e_remove_at_exit FOLDER: the clean-up removes FOLDER with the working folder.
e2e_remove_at_exit() {
  E2E_EXTRA_FOLDERS+=("$1")
}

e2e_now_ms() {
  local now=${EPOCHREALTIME/./}
  echo $((now / 1000))
}

# e2e_suppressions_in DIR: the leak checker's suppressions copied into DIR, readable by
# all, and LSAN_OPTIONS pointed there, for a run as another user (the checkout may lie in
# a folder only root can enter, and a sanitizer that cannot read them fails the run).
e2e_suppressions_in() {
  cp "$E2E_LIB/lsan.supp" "$1/lsan.supp"
  chmod 0644 "$1/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS//$E2E_LIB\/lsan.supp/$1/lsan.supp}"
}

# Makes the next run the user nobody's, in a state folder ($E2E_STATE) it may enter but
# not write in, with a home of its own (HOME_DIR, for the libraries' caches) outside the
# run's folder, where the leak checker's suppressions are copied for nobody to read.
e2e_as_nobody_in_readonly_state() {
  command -v setpriv >/dev/null || e2e_fail "expected setpriv (util-linux), got none"
  id nobody >/dev/null 2>&1 || e2e_fail "expected a user nobody, got none"
  HOME_DIR="$WORK.home"
  mkdir -p "$HOME_DIR"
  chown nobody "$HOME_DIR"
  e2e_remove_at_exit "$HOME_DIR"
  chmod 0755 "$WORK"
  chmod 0644 "$WORK/enemyBullet.png"
  chmod 0555 "$E2E_STATE"
  e2e_suppressions_in "$HOME_DIR"
  FLOCK_RUNNER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
}

# e2e_launch [NAME=VALUE | -u NAME]...: starts the program in the working folder (or
# E2E_CWD, when a test sets it) with the given changes to the environment, under the
# command in the array FLOCK_RUNNER if set (valgrind, time); stdout and stderr go to
# files in the working folder. A runner that may end a process before any of the
# program ran names in E2E_LAUNCH_CHECK the function that tells such a start and makes
# it again (lib/wine.sh); it gets the same arguments.
FLOCK_RUNNER=()
E2E_LAUNCH_CHECK=""
e2e_launch() {
  e2e_start_program "$@"
  [ -z "$E2E_LAUNCH_CHECK" ] || "$E2E_LAUNCH_CHECK" "$@"
}

e2e_start_program() {
  FLOCK_LAUNCH_MS=$(e2e_now_ms)
  (cd "${E2E_CWD:-$WORK}" &&
     exec env "$@" "${FLOCK_RUNNER[@]}" "$FLOCK_BIN" >"$WORK/stdout" 2>"$WORK/stderr") &
  FLOCK_PID=$!
}

e2e_running() {
  [ -n "$FLOCK_PID" ] && kill -0 "$FLOCK_PID" 2>/dev/null
}

# e2e_give_up: ends the test after a wait in a subshell failed and said why; of a
# program that ended meanwhile it also says the exit status, which only this shell,
# its parent, can read.
e2e_give_up() {
  if [ -n "$FLOCK_PID" ] && ! e2e_running; then
    local status=0
    wait "$FLOCK_PID" || status=$?
    echo "the program's exit status: $status" >&2
  fi
  exit 1
}

# e2e_wait_exit SECONDS: waits for the program to end; sets FLOCK_STATUS and
# FLOCK_EXIT_MS (the time waited, to 20 ms). A program still running after
# SECONDS is killed and the test fails.
e2e_wait_exit() {
  local limit="$1" start deadline
  start=$(e2e_now_ms)
  deadline=$((start + $(awk -v s="$limit" 'BEGIN { printf "%d", s * 1000 }')))
  while e2e_running && [ "$(e2e_now_ms)" -lt "$deadline" ]; do
    sleep 0.02
  done
  FLOCK_EXIT_MS=$(($(e2e_now_ms) - start))
  if e2e_running; then
    # SIGKILL, since the kit ends a run cleanly with status 0 on SIGTERM.
    kill -KILL "$FLOCK_PID" 2>/dev/null
    wait "$FLOCK_PID" 2>/dev/null
    FLOCK_PID=""
    e2e_fail "expected the program to end within $limit s, got still running (killed)"
  fi
  FLOCK_STATUS=0
  wait "$FLOCK_PID" || FLOCK_STATUS=$?
  FLOCK_PID=""
}

# e2e_start BINARY [sprite|no-sprite]: the usual start of a test: the working
# folder (see e2e_setup), a private Xvfb, the program launched, its main window up
# (FLOCK_WINDOW) and showing its first frame.
e2e_start() {
  e2e_setup "$@"
  e2e_xvfb
  e2e_launch
  e2e_main_window
  e2e_wait_first_frame
}

# e2e_start_at_box BINARY: a run without the sprite, up to its "Texture Load Error"
# box; sets FLOCK_BOX to the box's window.
e2e_start_at_box() {
  e2e_setup "$1" no-sprite
  e2e_xvfb
  e2e_launch
  FLOCK_BOX=$(e2e_window "Texture Load Error") || e2e_give_up
}
