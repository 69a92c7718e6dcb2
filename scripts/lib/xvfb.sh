# Shared by the run script and the end-to-end tests: a private Xvfb server.
# Source it, then call xvfb_start; the server stops when the shell exits (or at
# xvfb_stop, for a caller that installs its own EXIT trap).

# Starts Xvfb with an 800 x 600 screen (or XVFB_SCREEN_SIZE, such as 1024x768) of
# depth $1 (24 unless given) on a display number the server picks itself, so that servers started side by side never
# race for the same number; exports DISPLAY and sets XVFB_PID.
xvfb_start() {
  local depth="${1:-24}"
  local numberFile
  numberFile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
  # Xvfb writes the display number to the descriptor once it accepts clients.
  # -noreset: by default the server resets whenever its last client leaves, and
  # hangs up on a client that connects meanwhile; a probe such as xwininfo that
  # comes and goes while the program starts would make the program's connection
  # fail now and then.
  Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN_SIZE:-800x600}x${depth}" -nolisten tcp 3>"$numberFile" \
    >/dev/null 2>&1 &
  XVFB_PID=$!
  trap xvfb_stop EXIT
  local tries number=""
  for tries in $(seq 100); do
    number=$(tr -dc '0-9' <"$numberFile")
    [ -n "$number" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numberFile"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":${number}"
}

xvfb_stop() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  fi
  return 0
}

# Prints the id of the first top-level window named exactly $1 (waits up to $2
# seconds, 10 unless given). It reads the window tree rather than asking xdotool,
# which without a window manager does not see every window (SDL's message box).
xvfb_find_window() {
  local name="$1" seconds="${2:-10}" tries id
  for tries in $(seq 0 $((seconds * 20))); do
    id=$(xwininfo -root -tree 2>/dev/null |
         awk -v quoted="\"$name\":" 'index($0, quoted) { print $1; exit }')
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# The first window named $1 once it exists (waits up to 10 s).
xvfb_wait_window() {
  xvfb_find_window "$1" 10
}
