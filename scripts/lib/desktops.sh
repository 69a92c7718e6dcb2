# Shared by the benchmark and the end-to-end tests: the desktops' compositors from
# Debian's packages, started headless as they start on a user's machine, each with
# XWayland:
# - sway (1.7, wlroots' headless backend drawing with pixman). It refuses to run as root,
#   so it runs as an unprivileged user of its own (DESKTOP_USER, made when missing), and
#   so do the clients started through desktop_client.
# - kwin (KWin 5.27 through kwin_wayland_wrapper, as Plasma starts it, on its virtual
#   backend drawing with QPainter). The wrapper makes the Wayland and the X sockets and
#   hands them to kwin_wayland; the package's binary carries file capabilities that a
#   container refuses to run, so a copy without them, first on PATH, stands in for it.
# - mutter (43, --headless with a virtual monitor, under a D-Bus session of its own).
# Source it; it needs nothing else.

# The unprivileged user that sway and its clients run as.
DESKTOP_USER="${FLOCK_DESKTOP_USER:-flockdesk}"

# desktop_user_ready: makes DESKTOP_USER where missing (as root); false when it cannot.
desktop_user_ready() {
  id -u "$DESKTOP_USER" >/dev/null 2>&1 && return 0
  [ "$(id -u)" -eq 0 ] || return 1
  useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$DESKTOP_USER" \
    >/dev/null 2>&1 || id -u "$DESKTOP_USER" >/dev/null 2>&1
}

# desktop_as COMMAND...: runs COMMAND as the compositor's user (sway's, when running as
# root), keeping the environment. DESKTOP_AS holds the words that do it, for an exec
# that keeps the process (setpriv execs the command).
DESKTOP_AS=()
desktop_as() {
  "${DESKTOP_AS[@]}" "$@"
}

# desktop_start COMPOSITOR FOLDER LOG WIDTH HEIGHT SCALE: starts sway, kwin or mutter with
# an output of WIDTH x HEIGHT pixels at SCALE (sway and kwin; mutter's is 1), its runtime
# folder FOLDER/runtime (made here), its output in LOG. Once its Wayland socket is there,
# sets DESKTOP_PID (the compositor's own process, whose CPU counts), DESKTOP_RUNTIME,
# DESKTOP_SOCKET, DESKTOP_RUN_AS (the user the clients run as; empty for the caller's),
# DESKTOP_AS (see desktop_as) and DESKTOP_LAUNCHER_PID (the process to end at the end).
# Returns 1 when it is not up
# within 20 s.
desktop_start() {
  local compositor="$1" folder="$2" log="$3" width="$4" height="$5" scale="$6" tries
  DESKTOP_COMPOSITOR="$compositor"
  DESKTOP_LOG="$log"
  DESKTOP_RUNTIME="$folder/runtime"
  DESKTOP_PID=""
  DESKTOP_LAUNCHER_PID=""
  DESKTOP_SOCKET=""
  DESKTOP_RUN_AS=""
  DESKTOP_AS=()
  DESKTOP_X_DISPLAY=""
  DESKTOP_XAUTHORITY=""
  mkdir -p -m 700 "$DESKTOP_RUNTIME" || return 1
  case "$compositor" in
    sway)
      if [ "$(id -u)" -eq 0 ]; then
        desktop_user_ready || return 1
        DESKTOP_RUN_AS=$(id -u "$DESKTOP_USER")
        DESKTOP_AS=(setpriv --reuid="$DESKTOP_RUN_AS" --regid="$(id -g "$DESKTOP_USER")"
                    --clear-groups --)
        chown "$DESKTOP_RUN_AS" "$folder" "$DESKTOP_RUNTIME"
      fi
      # Floating windows take the size they ask for; no borders, no bar.
      cat >"$folder/sway.config" <<CONFIG
output HEADLESS-1 resolution ${width}x${height} scale $scale
xwayland enable
default_border none
default_floating_border none
for_window [app_id="flock"] floating enable
for_window [class="flock"] floating enable
CONFIG
      chmod 644 "$folder/sway.config"
      (export XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" WLR_BACKENDS=headless WLR_RENDERER=pixman \
         WLR_LIBINPUT_NO_DEVICES=1
       exec setsid env -u WAYLAND_DISPLAY -u DISPLAY "${DESKTOP_AS[@]}" sway -c "$folder/sway.config" \
         >"$log" 2>&1) &
      DESKTOP_LAUNCHER_PID=$!
      ;;
    kwin)
      mkdir -p "$folder/bin" && cp /usr/bin/kwin_wayland "$folder/bin/kwin_wayland" || return 1
      (export XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" PATH="$folder/bin:$PATH" KWIN_COMPOSE=Q \
         QT_QPA_PLATFORM=offscreen
       # KWin's virtual output is sized in logical units.
       exec setsid env -u WAYLAND_DISPLAY -u DISPLAY dbus-run-session -- kwin_wayland_wrapper \
         --virtual --width "$(awk -v n="$width" -v s="$scale" 'BEGIN { printf "%d", n / s }')" \
         --height "$(awk -v n="$height" -v s="$scale" 'BEGIN { printf "%d", n / s }')" \
         --scale "$scale" --xwayland >"$log" 2>&1) &
      DESKTOP_LAUNCHER_PID=$!
      ;;
    mutter)
      (export XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" XDG_CONFIG_HOME="$folder/config"
       exec setsid env -u WAYLAND_DISPLAY -u DISPLAY dbus-run-session -- mutter --headless \
         --wayland --virtual-monitor "${width}x${height}" >"$log" 2>&1) &
      DESKTOP_LAUNCHER_PID=$!
      ;;
    *) return 1 ;;
  esac
  for tries in $(seq 200); do
    kill -0 "$DESKTOP_LAUNCHER_PID" 2>/dev/null || return 1
    DESKTOP_SOCKET=$(cd "$DESKTOP_RUNTIME" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -1)
    DESKTOP_PID=$(desktop_process)
    [ -n "$DESKTOP_SOCKET" ] && [ -S "$DESKTOP_RUNTIME/$DESKTOP_SOCKET" ] && [ -n "$DESKTOP_PID" ] &&
      return 0
    sleep 0.1
  done
  return 1
}

# desktop_process: the compositor's own process among the launcher's descendants.
desktop_process() {
  local name
  case "$DESKTOP_COMPOSITOR" in
    sway) name=sway ;;
    kwin) name=kwin_wayland ;;
    mutter) name=mutter ;;
  esac
  desktop_descendants "$DESKTOP_LAUNCHER_PID" | while read -r pid; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] && { echo "$pid"; break; }
  done
}

# desktop_descendants PID: PID and every process under it, parents first.
desktop_descendants() {
  local pid
  echo "$1"
  for pid in $(pgrep -P "$1"); do
    desktop_descendants "$pid"
  done
}

# desktop_x_display: once XWayland listens, sets DESKTOP_X_DISPLAY (and
# DESKTOP_XAUTHORITY where the compositor made one); false when it does not within 10 s.
desktop_x_display() {
  local tries
  for tries in $(seq 100); do
    case "$DESKTOP_COMPOSITOR" in
      sway)
        # sway gives its own clients its X display.
        rm -f "$DESKTOP_RUNTIME/x-display"
        desktop_msg exec "echo \$DISPLAY >$DESKTOP_RUNTIME/x-display" >/dev/null 2>&1
        sleep 0.1
        DESKTOP_X_DISPLAY=$(cat "$DESKTOP_RUNTIME/x-display" 2>/dev/null)
        ;;
      kwin)
        DESKTOP_X_DISPLAY=$(tr '\0' '\n' <"/proc/$DESKTOP_PID/cmdline" |
                              sed -n '/^--xwayland-display$/{n;p}')
        DESKTOP_XAUTHORITY=$(tr '\0' '\n' <"/proc/$DESKTOP_PID/cmdline" |
                               sed -n '/^--xwayland-xauthority$/{n;p}')
        ;;
      mutter)
        DESKTOP_X_DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' \
                              "$DESKTOP_LOG" 2>/dev/null | head -1)
        DESKTOP_XAUTHORITY=$(ls "$DESKTOP_RUNTIME"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
        ;;
    esac
    [ -n "$DESKTOP_X_DISPLAY" ] && return 0
    sleep 0.1
  done
  return 1
}

# desktop_msg ARGUMENT...: swaymsg to the running sway, as its user.
desktop_msg() {
  local ipc
  ipc=$(ls "$DESKTOP_RUNTIME"/sway-ipc.* 2>/dev/null | head -1)
  XDG_RUNTIME_DIR="$DESKTOP_RUNTIME" SWAYSOCK="$ipc" desktop_as swaymsg "$@"
}

# desktop_stop: ends the compositor and what its launcher started.
desktop_stop() {
  [ -n "${DESKTOP_LAUNCHER_PID:-}" ] || return 0
  local pids
  pids=$(desktop_descendants "$DESKTOP_LAUNCHER_PID" | tac)
  [ -z "$pids" ] || kill $pids 2>/dev/null || true
  wait "$DESKTOP_LAUNCHER_PID" 2>/dev/null || true
  DESKTOP_LAUNCHER_PID=""
  return 0
}
