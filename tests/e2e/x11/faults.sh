#!/usr/bin/env bash
# Faults of the machine around the run, as a user's machine has them: each case starts
# the real program on its own Xvfb and checks what the user meets: the line on stderr
# (or none), the exit status, the kit's log (its summary, "run ended", and the page
# closed) and that nothing was written outside the state folder (the working folder
# stays as it was). Where memory is the point, the peak resident memory too.
# Usage: faults.sh FLOCK_BINARY CASE
#   log_link_file:     the log's name is a symbolic link to another file: the log takes
#                      the link's place, the other file stays as it was
#   log_link_dangling: the log's name is a link to a file that does not exist: the log
#                      takes the link's place, the link's target is never made
#   state_link:        the state folder's flock folder is a symbolic link: refused with
#                      one line, nothing written through it, the run goes on
#   log_full_start:    the log's file system is full at the start: one line naming the
#                      file and the reason, the run goes on without the log
#   log_full_midrun:   the file system fills while the run goes on: one line, the run
#                      goes on, the log keeps only whole entries
#   stderr_closed:     started with stderr closed (2>&-): the log holds its entries only
#   all_closed:        started with stdin, stdout and stderr closed: the same
#   sighup, sigquit:   the signal ends the run as SIGTERM does
#   frozen_term, frozen_int, frozen_hup: the X server stops answering (SIGSTOP), then the
#                      signal: the run ends within 5 s, status 0, the summary in the log
#   zeros_file:        a 255 MiB file of zeros as the sprite: refused, and it costs no more
#                      memory than an empty file
#   sprite_trailing:   the real sprite followed by 255 MiB of zeros: drawn, and it costs no
#                      more memory than the sprite alone
#   long_display:      a 100 kB DISPLAY: the line on stderr stays short
#   long_state_home:   a 100 kB XDG_STATE_HOME: the line on stderr stays short
#   options:           option values the kit does not understand are said in the log,
#                      with what was taken instead
#   denied_deep:       the state folder lies below a folder the user may not write: the
#                      line names that folder
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

usage="usage: faults.sh FLOCK_BINARY CASE"
FLOCK="${1:?$usage}"
CASE="${2:?$usage}"
# Exit status that ctest reads as a skipped test (SKIP_RETURN_CODE).
SKIP=77
# A file may cost no more peak memory than the file it is measured against plus this,
# as robust_bad_images.sh allows a refused image.
HWM_SLACK_KB=16384
# The longest line the kit may write on stderr for a value of any length.
LINE_MAX_BYTES=1024

MOUNTED=""
faults_cleanup() {
  if [ -n "$XVFB_PID" ]; then
    kill -CONT "$XVFB_PID" 2>/dev/null
  fi
  if [ -n "$MOUNTED" ]; then
    [ -n "$FLOCK_PID" ] && kill -KILL "$FLOCK_PID" 2>/dev/null && wait "$FLOCK_PID" 2>/dev/null
    FLOCK_PID=""
    umount "$MOUNTED" 2>/dev/null
  fi
  e2e_cleanup
}

# The server, with this script's clean-up (which wakes a stopped server and unmounts).
start_server() {
  XVFB_PID=""
  e2e_xvfb
  trap faults_cleanup EXIT
}

# What the working folder holds before the run; the run may add only the test's own
# files (its output and screenshots).
work_files() {
  ls -A "$WORK" | grep -vx -e stdout -e stderr -e '.*\.ppm' -e check | sort
}

note_work() {
  WORK_BEFORE=$(work_files)
}

expect_work_unchanged() {
  local after
  after=$(work_files)
  [ "$after" = "$WORK_BEFORE" ] ||
    e2e_fail "expected the working folder left as it was ($WORK_BEFORE), got: $after"
}

expect_status() {
  [ "$FLOCK_STATUS" -eq "$1" ] || e2e_fail "expected exit status $1, got $FLOCK_STATUS"
}

expect_no_stderr() {
  [ ! -s "$WORK/stderr" ] ||
    e2e_fail "expected nothing on stderr, got: $(head -c 600 "$WORK/stderr")"
}

# expect_log_closed: the summary says the run ended and the page is closed.
expect_log_closed() {
  local summary
  summary=$(e2e_log_summary)
  [[ "$summary" == "run ended"* ]] ||
    e2e_fail "expected the log's summary \"run ended ...\", got '$summary'"
  [ "$(tail -3 "$E2E_LOG" | tr '\n' ' ')" = "</ul> </body> </html> " ] ||
    e2e_fail "expected the log's page closed (</ul>, </body>, </html>), got '$(tail -3 "$E2E_LOG")'"
}

# expect_well_formed_log: every line of the log is its heading, a whole entry or its
# closing; nothing else (a line written to stderr, a piece of an entry) is there.
expect_well_formed_log() {
  local bad
  bad=$(grep -nvE -e '^<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>[^<]*</title></head>$' \
                  -e '^<body>$' -e '^<h1>[^<]*</h1>$' -e '^<ul>$' \
                  -e '^<li class="(info|error|summary)"><time>[0-9]+ ms</time> [^<>]*</li>$' \
                  -e '^</ul>$' -e '^</body>$' -e '^</html>$' "$E2E_LOG" | head -3)
  [ -z "$bad" ] || e2e_fail "expected the log to hold only whole entries, got: $bad"
  grep -q '^<li class=' "$E2E_LOG" || e2e_fail "expected entries in the log, got none"
}

# expect_line PATTERN WHAT: stderr holds one line and it matches the glob PATTERN.
expect_line() {
  e2e_stderr_line "$1" "$2"
  echo "stderr: $FLOCK_STDERR_LINE"
}

# expect_short_lines: no line on stderr reaches LINE_MAX_BYTES.
expect_short_lines() {
  local longest
  longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$WORK/stderr")
  [ "$longest" -lt "$LINE_MAX_BYTES" ] ||
    e2e_fail "expected every line on stderr shorter than $LINE_MAX_BYTES bytes, got one of $longest"
}

# The program's peak resident memory in KiB, while it runs.
peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$FLOCK_PID/status" 2>/dev/null
}

# run_to_frame [NAME=VALUE]...: launches, waits for the window and its first frame.
run_to_frame() {
  e2e_launch "$@"
  e2e_main_window
  e2e_wait_first_frame
}

# end_with_escape: Escape, and the run ends within 5 s.
end_with_escape() {
  e2e_key Escape
  e2e_wait_exit 5
}

# sprites_shown NAME: polls screenshots until the flock's sprites show (5 s at most).
sprites_shown() {
  local tries
  for tries in $(seq 20); do
    e2e_screenshot "$1"
    (e2e_pixels sprites "$1") >"$WORK/check" 2>&1 && { rm -f "$WORK/check"; return 0; }
    sleep 0.25
  done
  cat "$WORK/check"
  e2e_fail "expected the flock's sprites on the screen, got the check above"
}

# fill_filesystem FOLDER: writes FOLDER/filler until its file system has no room left.
fill_filesystem() {
  dd if=/dev/zero of="$1/filler" bs=4096 >/dev/null 2>&1
  [ "$(df --output=avail "$1" | tail -1 | tr -d ' ')" -eq 0 ] ||
    e2e_fail "expected the file system at $1 full, got $(df --output=avail "$1" | tail -1) KiB free"
}

# tiny_filesystem: a 64 KiB tmpfs as the state folder's file system; skips the test
# where none can be mounted.
tiny_filesystem() {
  TINY="$WORK.tiny"
  mkdir -p "$TINY"
  e2e_remove_at_exit "$TINY"
  if ! mount -t tmpfs -o size=64k tmpfs "$TINY" 2>"$WORK.mount-error"; then
    echo "SKIP: cannot mount a tmpfs here ($(cat "$WORK.mount-error")); a full file system cannot be made"
    rm -f "$WORK.mount-error"
    exit "$SKIP"
  fi
  rm -f "$WORK.mount-error"
  MOUNTED="$TINY"
  mkdir -p "$TINY/state/flock"
  export XDG_STATE_HOME="$TINY/state"
  E2E_LOG="$TINY/state/flock/kit_log.html"
}

# launch_closed REDIRECTIONS: starts the program with the standard descriptors that
# REDIRECTIONS names closed ("2" or "0 1 2"); stdout goes to its file unless closed.
launch_closed() {
  local closed="$1"
  FLOCK_LAUNCH_MS=$(e2e_now_ms)
  case "$closed" in
    2) (cd "$WORK" && exec "$FLOCK_BIN" >"$WORK/stdout" 2>&-) & ;;
    "0 1 2") (cd "$WORK" && exec "$FLOCK_BIN" 0<&- 1>&- 2>&-) & ;;
    *) e2e_fail "unknown descriptors to close: $closed" ;;
  esac
  FLOCK_PID=$!
}

# box_peak FILE_MAKER: a run whose sprite FILE_MAKER makes (a command given the path)
# up to the "Texture Load Error" box; sets PEAK to the peak memory with the box up,
# then dismisses the box and ends the run.
box_peak() {
  rm -rf "$WORK/enemyBullet.png"
  "$@" "$WORK/enemyBullet.png" || e2e_fail "expected to make the sprite file, got a failure"
  e2e_launch
  e2e_main_window
  local box
  box=$(xvfb_find_window "Texture Load Error" 10) ||
    e2e_fail "expected the \"Texture Load Error\" box within 10 s, got none"
  PEAK=$(peak_kb)
  e2e_dismiss_box "$box"
  e2e_wait_first_frame
  end_with_escape
  expect_status 0
}

# sprite_peak FILE_MAKER: the same for a sprite that loads: PEAK once the flock shows.
sprite_peak() {
  rm -f "$WORK/enemyBullet.png"
  "$@" "$WORK/enemyBullet.png" || e2e_fail "expected to make the sprite file, got a failure"
  run_to_frame
  sprites_shown field
  PEAK=$(peak_kb)
  end_with_escape
  expect_status 0
}

make_empty() { : >"$1"; }
make_zeros() { truncate -s 255M "$1"; }
make_sprite() { cp "$SPRITE" "$1"; }
make_sprite_trailing() { cp "$SPRITE" "$1" && truncate -s +255M "$1"; }

# expect_peak_within BASE WHAT: PEAK is at most BASE plus the slack.
expect_peak_within() {
  [ -n "$PEAK" ] && [ -n "$1" ] || e2e_fail "expected peak memory figures, got '$PEAK' and '$1'"
  [ "$PEAK" -le $(($1 + HWM_SLACK_KB)) ] ||
    e2e_fail "expected peak memory at most $(($1 + HWM_SLACK_KB)) KiB ($2's $1 KiB plus $HWM_SLACK_KB), got $PEAK KiB"
  echo "peak memory $PEAK KiB, $2's $1 KiB"
}

# A value of 100000 bytes.
long_value() {
  head -c "$1" /dev/zero | tr '\0' "$2"
}

# frozen SIGNAL: the X server stops answering mid-run, then SIGNAL comes.
frozen() {
  e2e_setup "$FLOCK"
  note_work
  start_server
  run_to_frame
  sleep 0.5
  kill -STOP "$XVFB_PID"
  # Frames go on being sent until the connection's buffer is full and the program
  # waits on the server.
  sleep 1
  e2e_running || e2e_fail "expected the run to go on, got an end"
  kill "-$1" "$FLOCK_PID"
  e2e_wait_exit 5
  kill -CONT "$XVFB_PID"
  expect_status 0
  [ "$FLOCK_EXIT_MS" -lt 5000 ] || e2e_fail "expected the end within 5 s, got $FLOCK_EXIT_MS ms"
  expect_no_stderr
  expect_log_closed
  grep -q "<li class=\"info\">.*SIG$1 came.*the display" "$E2E_LOG" ||
    e2e_fail "expected the log to tell that the display did not answer after SIG$1, got none"
  expect_work_unchanged
  e2e_pass "SIG$1 with the X server stopped: status 0 after $FLOCK_EXIT_MS ms, '$(e2e_log_summary)'"
}

SPRITE="$(dirname "$(realpath -e "$FLOCK")")/enemyBullet.png"

case "$CASE" in
  log_link_file)
    e2e_setup "$FLOCK"
    note_work
    mkdir -p "$E2E_STATE/flock"
    other="$WORK.other"
    echo "another program's file" >"$other"
    e2e_remove_at_exit "$other"
    ln -s "$other" "$E2E_LOG"
    start_server
    run_to_frame
    end_with_escape
    expect_status 0
    expect_no_stderr
    [ "$(cat "$other")" = "another program's file" ] ||
      e2e_fail "expected the link's target left as it was, got it changed"
    [ -f "$E2E_LOG" ] && [ ! -L "$E2E_LOG" ] ||
      e2e_fail "expected the log as a file of its own in the link's place, got $(ls -l "$E2E_LOG")"
    expect_log_closed
    grep -q '<li class="info">.*replaced the symbolic link' "$E2E_LOG" ||
      e2e_fail "expected the log to tell of the link it replaced, got none"
    expect_work_unchanged
    e2e_pass "the log took the link's place; the file it named is untouched"
    ;;
  log_link_dangling)
    e2e_setup "$FLOCK"
    note_work
    mkdir -p "$E2E_STATE/flock"
    target="$WORK.never/made.html"
    e2e_remove_at_exit "$WORK.never"
    mkdir "$WORK.never"
    ln -s "$target" "$E2E_LOG"
    start_server
    run_to_frame
    end_with_escape
    expect_status 0
    expect_no_stderr
    [ ! -e "$target" ] || e2e_fail "expected the link's target never made, got $target"
    [ -f "$E2E_LOG" ] && [ ! -L "$E2E_LOG" ] ||
      e2e_fail "expected the log as a file of its own in the link's place, got $(ls -l "$E2E_LOG")"
    expect_log_closed
    expect_work_unchanged
    e2e_pass "the log took the dangling link's place; its target was never made"
    ;;
  state_link)
    e2e_setup "$FLOCK"
    note_work
    elsewhere="$WORK.elsewhere"
    mkdir "$elsewhere"
    e2e_remove_at_exit "$elsewhere"
    ln -s "$elsewhere" "$E2E_STATE/flock"
    start_server
    run_to_frame
    sprites_shown field
    end_with_escape
    expect_status 0
    expect_line "flock: the log's folder $E2E_STATE/flock is a symbolic link, which the kit does not follow; running without it" \
      "refuse the linked folder"
    [ -z "$(ls -A "$elsewhere")" ] || e2e_fail "expected nothing written through the link, got: $(ls -A "$elsewhere")"
    [ "$(ls -A "$E2E_STATE")" = flock ] && [ -L "$E2E_STATE/flock" ] ||
      e2e_fail "expected the state folder as it was (the link alone), got: $(ls -A "$E2E_STATE")"
    expect_work_unchanged
    e2e_pass "a linked state folder is refused in one line; the run went on"
    ;;
  log_full_start)
    e2e_setup "$FLOCK"
    note_work
    start_server
    tiny_filesystem
    fill_filesystem "$TINY"
    run_to_frame
    sprites_shown field
    end_with_escape
    expect_status 0
    expect_line "flock: cannot write the log file $E2E_LOG: No space left on device; running without it" \
      "name the log and the full disc"
    [ -z "$(ls -A "$TINY/state/flock")" ] ||
      e2e_fail "expected no file left in the log's folder, got: $(ls -A "$TINY/state/flock")"
    expect_work_unchanged
    e2e_pass "a full disc at the start: one line, the run went on without its log"
    ;;
  log_full_midrun)
    e2e_setup "$FLOCK"
    note_work
    start_server
    tiny_filesystem
    run_to_frame
    grep -q '<li class="info">.*window 800 x 600' "$E2E_LOG" ||
      e2e_fail "expected the log written while there is room, got no window entry"
    fill_filesystem "$TINY"
    # Each new size of the window is an entry in the log: they fill what room the
    # log's own last block had, then one cannot be written.
    for size in $(seq 60); do
      grep -q 'cannot write the log file' "$WORK/stderr" && break
      xdotool windowsize "$FLOCK_WINDOW" $((600 + size % 2 * 100)) 500
      sleep 0.15
    done
    xdotool windowsize "$FLOCK_WINDOW" 800 600
    sleep 0.3
    sprites_shown field
    e2e_running || e2e_fail "expected the run to go on without its log, got an end"
    end_with_escape
    expect_status 0
    expect_line "flock: cannot write the log file $E2E_LOG: No space left on device; running without it" \
      "name the log and the full disc"
    expect_well_formed_log
    expect_work_unchanged
    e2e_pass "the disc filled mid-run: one line, the run went on, the log kept $(grep -c '^<li' "$E2E_LOG") whole entries"
    ;;
  stderr_closed | all_closed)
    e2e_setup "$FLOCK" no-sprite
    note_work
    start_server
    if [ "$CASE" = stderr_closed ]; then launch_closed 2; else launch_closed "0 1 2"; fi
    box=$(e2e_window "Texture Load Error") || e2e_give_up
    e2e_dismiss_box "$box"
    e2e_main_window
    e2e_wait_first_frame
    end_with_escape
    expect_status 0
    expect_well_formed_log
    expect_log_closed
    grep -q '<li class="error">.*enemyBullet\.png' "$E2E_LOG" ||
      e2e_fail "expected the missing sprite's error entry in the log, got none"
    expect_work_unchanged
    e2e_pass "$CASE: the log holds its own entries only, $(grep -c '^<li' "$E2E_LOG") of them"
    ;;
  sighup | sigquit)
    signal=$(echo "${CASE#sig}" | tr a-z A-Z)
    e2e_setup "$FLOCK"
    note_work
    start_server
    run_to_frame
    sleep 0.5
    kill "-$signal" "$FLOCK_PID"
    e2e_wait_closed 1
    e2e_wait_exit 5
    expect_status 0
    expect_no_stderr
    expect_log_closed
    grep -q "<li class=\"info\"><time>[0-9]* ms</time> SIG$signal came: ending the run" "$E2E_LOG" ||
      e2e_fail "expected the log to name SIG$signal as what ended the run, got none"
    expect_work_unchanged
    e2e_pass "SIG$signal ended the run as SIGTERM does: status 0, '$(e2e_log_summary)'"
    ;;
  frozen_term) frozen TERM ;;
  frozen_int) frozen INT ;;
  frozen_hup) frozen HUP ;;
  zeros_file)
    e2e_setup "$FLOCK" no-sprite
    start_server
    box_peak make_empty
    base=$PEAK
    note_work
    box_peak make_zeros
    expect_line "flock: cannot load the image enemyBullet.png: cannot decode: not a PNG file*" \
      "refuse the file as no PNG"
    expect_log_closed
    expect_peak_within "$base" "an empty file"
    expect_work_unchanged
    e2e_pass "a 255 MiB file of zeros is refused at a peak of $PEAK KiB (an empty file: $base KiB)"
    ;;
  sprite_trailing)
    e2e_setup "$FLOCK" no-sprite
    start_server
    sprite_peak make_sprite
    base=$PEAK
    note_work
    sprite_peak make_sprite_trailing
    expect_no_stderr
    expect_log_closed
    expect_peak_within "$base" "the sprite alone"
    expect_work_unchanged
    e2e_pass "the sprite with 255 MiB of zeros after it is drawn at a peak of $PEAK KiB (the sprite alone: $base KiB)"
    ;;
  long_display)
    e2e_setup "$FLOCK"
    note_work
    e2e_launch -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "DISPLAY=:$(long_value 100000 9)"
    e2e_wait_exit 5
    [ "$FLOCK_STATUS" -ne 0 ] || e2e_fail "expected a non-zero status without a display, got 0"
    expect_short_lines
    e2e_stderr_line "flock: *(100001 bytes)*" "say the display's name cut, with its length"
    echo "stderr: $FLOCK_STDERR_LINE"
    expect_log_closed
    longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$E2E_LOG")
    [ "$longest" -lt "$LINE_MAX_BYTES" ] ||
      e2e_fail "expected the log's lines shorter than $LINE_MAX_BYTES bytes, got one of $longest"
    expect_work_unchanged
    e2e_pass "a 100 kB DISPLAY: status $FLOCK_STATUS, one line of $(wc -c <"$WORK/stderr") bytes"
    ;;
  long_state_home)
    e2e_setup "$FLOCK"
    note_work
    start_server
    run_to_frame XDG_STATE_HOME="/$(long_value 100000 s)"
    sprites_shown field
    end_with_escape
    expect_status 0
    expect_short_lines
    expect_line "flock: cannot make the log's folder /sss*(100007 bytes)*; running without it" \
      "say the folder cut, with its length"
    expect_work_unchanged
    e2e_pass "a 100 kB XDG_STATE_HOME: one line of $(wc -c <"$WORK/stderr") bytes, the run went on"
    ;;
  options)
    e2e_setup "$FLOCK"
    note_work
    start_server
    run_to_frame KIT_PARTIAL_PRESENT=maybe KIT_FRAME_PACING=fast KIT_STEPPED_CLOCK=x \
      KIT_PRESENT_CHECK="$(long_value 100000 y)"
    sprites_shown field
    end_with_escape
    expect_status 0
    expect_no_stderr
    expect_log_closed
    for said in "KIT_PARTIAL_PRESENT is &#39;maybe&#39;, which is neither 0 nor 1: taken as 1" \
                "KIT_FRAME_PACING is &#39;fast&#39;, which is neither 0 nor 1: taken as 1" \
                "KIT_STEPPED_CLOCK is &#39;x&#39;, which is not STEP or STEP,STOP in whole milliseconds: the clock runs as usual" \
                "KIT_PRESENT_CHECK is &#39;yyy"; do
      [ "$(grep -cF "$said" "$E2E_LOG")" -eq 1 ] ||
        e2e_fail "expected one log entry \"$said\", got $(grep -cF "$said" "$E2E_LOG")"
    done
    grep -qF "(100000 bytes)&#39;, which is neither 0 nor 1: taken as 0" "$E2E_LOG" ||
      e2e_fail "expected the long option's value cut with its length, got none"
    expect_work_unchanged
    e2e_pass "options not understood are said in the log with what was taken instead"
    ;;
  denied_deep)
    e2e_setup "$FLOCK"
    # The folders below the state folder, and the log's, cannot be made.
    e2e_as_nobody_in_readonly_state
    note_work
    start_server
    run_to_frame HOME="$HOME_DIR" XDG_CACHE_HOME="$HOME_DIR/.cache" XDG_STATE_HOME="$E2E_STATE/deep/er"
    sprites_shown field
    end_with_escape
    expect_status 0
    expect_line "flock: cannot make the log's folder $E2E_STATE/deep/er/flock ($E2E_STATE does not let this user make folders in it: Permission denied); running without it" \
      "name the folder that refused"
    [ -z "$(ls -A "$E2E_STATE")" ] || e2e_fail "expected the state folder left empty, got files"
    expect_work_unchanged
    e2e_pass "the folder that refused is named: '$FLOCK_STDERR_LINE'"
    ;;
  *) e2e_fail "unknown case: $CASE" ;;
esac
