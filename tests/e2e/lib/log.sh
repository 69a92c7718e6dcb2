# The program's output: the kit's log (kit_log.html) and its stderr, read and checked.

# The program's stderr and the kit's log, for the output of a failed test.
e2e_show_run() {
  [ -n "${WORK:-}" ] || return 0
  if [ -s "$WORK/stderr" ]; then
    echo "--- program stderr:"
    head -c 4000 "$WORK/stderr"
  fi
  if [ -f "${E2E_LOG:-}" ]; then
    echo "--- kit_log.html entries:"
    grep -o '<li.*</li>' "$E2E_LOG" | head -40
  fi
}

# e2e_entry_ms WORDS: "WALL KIT" of the kit log's first entry that begins with WORDS and
# ends "at kit time N ms": the wall time from its <time> and the kit time from its text.
e2e_entry_ms() {
  grep -o "<time>[0-9]* ms</time> $1[^<]* at kit time [0-9]* ms" "$E2E_LOG" |
    head -1 | sed -E 's/<time>([0-9]+) ms.*kit time ([0-9]+) ms/\1 \2/'
}

# e2e_expect_clock_still FROM TO MIN_MS KIT_MS_MAX WHILE: between the kit log's entries
# beginning FROM and TO, at least MIN_MS of wall time passed and at most KIT_MS_MAX of
# kit time (WHILE says when, for the failure); sets E2E_STILL_MS and E2E_STILL_KIT_MS.
e2e_expect_clock_still() {
  local wall_from kit_from wall_to kit_to
  read -r wall_from kit_from < <(e2e_entry_ms "$1")
  read -r wall_to kit_to < <(e2e_entry_ms "$2")
  [ -n "$kit_from" ] && [ -n "$kit_to" ] ||
    e2e_fail "expected the kit's log entries '$1' and '$2', got $(e2e_entry_ms "$1")/$(e2e_entry_ms "$2")"
  E2E_STILL_MS=$((wall_to - wall_from))
  E2E_STILL_KIT_MS=$((kit_to - kit_from))
  [ "$E2E_STILL_MS" -ge "$3" ] ||
    e2e_fail "expected at least $3 ms between the entries, got $E2E_STILL_MS ms"
  [ "$E2E_STILL_KIT_MS" -ge 0 ] && [ "$E2E_STILL_KIT_MS" -le "$4" ] ||
    e2e_fail "expected the kit's clock to stand still while $5 (at most $4 ms), got $E2E_STILL_KIT_MS ms in $E2E_STILL_MS ms"
}

# The kit log's summary entry (frames, run time, rate, first frame).
e2e_log_summary() {
  grep -o '<li class="summary">.*</li>' "$E2E_LOG" 2>/dev/null |
    sed -e 's/<[^>]*>//g' -e 's/^[0-9]* ms //'
}

# e2e_expect_log_ended_while_loading SAID: the kit's log of a run ended while the sprite
# was loading: the line "SAID while the image enemyBullet.png was loading: ending the
# run", the summary's words for it, and the page closed.
e2e_expect_log_ended_while_loading() {
  grep -q "<li class=\"info\">.*$1 while the image enemyBullet\.png was loading: ending the run" \
    "$E2E_LOG" || e2e_fail "expected the log to say \"$1 while the image enemyBullet.png was loading\", got none"
  e2e_log_summary | grep -q "run ended while loading the image enemyBullet.png" ||
    e2e_fail "expected the log's summary to say the run ended while loading, got '$(e2e_log_summary)'"
  grep -q '</html>' "$E2E_LOG" || e2e_fail "expected the log's page closed, got an unfinished page"
}

# e2e_expect_clean_end [PATTERN]: checks what every clean run ends with: status
# 0, the kit's log closed with its summary, and nothing on stderr, or with a
# PATTERN (an extended regular expression), exactly one line that matches it.
e2e_expect_clean_end() {
  [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0, got $FLOCK_STATUS"
  if [ $# -eq 0 ]; then
    [ ! -s "$WORK/stderr" ] ||
      e2e_fail "expected nothing on stderr, got $(wc -l <"$WORK/stderr") lines"
  elif [ "$(wc -l <"$WORK/stderr")" -ne 1 ] || ! grep -Eq "$1" "$WORK/stderr"; then
    e2e_fail "expected one line on stderr matching '$1', got $(wc -l <"$WORK/stderr") lines"
  fi
  local summary
  summary=$(e2e_log_summary)
  [ -n "$summary" ] || e2e_fail "expected a summary entry in kit_log.html, got none"
  grep -q '</html>' "$E2E_LOG" ||
    e2e_fail "expected kit_log.html to end its page with </html>, got an unfinished page"
  echo "kit log: $summary"
}

# e2e_stderr_line PATTERN WHAT: stderr holds exactly one line and it matches the
# glob PATTERN; WHAT is what the line should say, for the failure. Sets
# FLOCK_STDERR_LINE.
e2e_stderr_line() {
  local lines
  lines=$(wc -l <"$WORK/stderr")
  [ "$lines" -eq 1 ] || e2e_fail "expected one line on stderr, got $lines"
  FLOCK_STDERR_LINE=$(cat "$WORK/stderr")
  [[ $FLOCK_STDERR_LINE == $1 ]] || e2e_fail "expected the line to $2, got '$FLOCK_STDERR_LINE'"
}
