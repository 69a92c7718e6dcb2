# Shared by the run script and the end-to-end tests: a private Xvfb server.
# Source it, then call xvfb_start; the server stops when the shell exits.

xvfb_start() {
  local depth="${1:-24}"
  local number
  for number in $(seq 90 190); do
    [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ] || break
  done
  Xvfb ":${number}" -screen 0 "800x600x${depth}" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":${number}"
  trap 'kill $XVFB_PID 2>/dev/null' EXIT
  local tries
  for tries in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  return 1
}

# Prints the id of the first window named $1 once it exists (waits up to 10 s).
xvfb_wait_window() {
  local tries id
  for tries in $(seq 100); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}
