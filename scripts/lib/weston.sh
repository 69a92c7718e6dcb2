# Shared by the benchmark and the end-to-end tests: Debian's weston on the private Xvfb
# that xvfb_start made (DISPLAY), through weston's x11 backend, which gives it a seat
# (headless weston has none, and SDL 2.26 then crashes in SDL_Init), drawing with
# pixman, with XWayland, and --debug so that weston-screenshooter may take its screen.
# Source it after scripts/lib/xvfb.sh.

# weston_start RUNTIME LOG [IDLE [SCALE]]: starts weston with its sockets in the new
# folder RUNTIME and its output in LOG; once its socket exists and XWayland listens, sets
# WESTON_PID, WESTON_RUNTIME, WESTON_SOCKET and WESTON_X_DISPLAY (XWayland's display).
# Weston is never idle, or with IDLE puts its screen to sleep after IDLE seconds without
# input, and wakes it at the next key, without locking it. Its output of WESTON_SIZE
# (1024x768 unless set) is of SCALE (1 unless given) pixels a unit: the Xvfb must be SCALE
# times that size. Returns 1,
# with WESTON_PID set if it started, when it is not ready within 10 s.
weston_start() {
  local runtime="$1" log="$2" idle="${3:-0}" scale="${4:-1}" size="${WESTON_SIZE:-1024x768}" tries
  WESTON_RUNTIME="$runtime"
  WESTON_SOCKET=wayland-flock
  WESTON_X_DISPLAY=""
  mkdir -m 700 "$runtime" || return 1
  printf '[shell]\nlocking=false\n' >"$runtime/weston.ini"
  XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --xwayland \
    --idle-time="$idle" --config="$runtime/weston.ini" --debug --socket="$WESTON_SOCKET" \
    --width="${size%x*}" --height="${size#*x}" --scale="$scale" >"$log" 2>&1 &
  WESTON_PID=$!
  for tries in $(seq 100); do
    kill -0 "$WESTON_PID" 2>/dev/null || return 1
    WESTON_X_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" |
                         head -1)
    [ -S "$runtime/$WESTON_SOCKET" ] && [ -n "$WESTON_X_DISPLAY" ] && return 0
    sleep 0.1
  done
  return 1
}

# weston_stop: ends the weston that weston_start started, if any, and waits for it.
weston_stop() {
  [ -n "${WESTON_PID:-}" ] || return 0
  kill "$WESTON_PID" 2>/dev/null || true
  wait "$WESTON_PID" 2>/dev/null || true
  WESTON_PID=""
}
