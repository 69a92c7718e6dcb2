# Shared by the benchmark scripts that run the real program beside the processes that
# show its frames (bench/wayland.sh, bench/wine.sh, bench/floor.sh): their CPU and
# wake-ups, the per-frame figures of a run from the kit's log (or from a frame rate), and
# a client started and measured on weston's Wayland, its XWayland or the bare X server.
# Source it.

# cpu_ticks PID...: user and system clock ticks of the processes together; a PID that is
# empty or gone counts 0.
cpu_ticks() {
  local pid total=0 fields
  for pid in "$@"; do
    [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || continue
    fields=$(sed 's/.*) //' "/proc/$pid/stat")
    set -- $fields
    total=$((total + ${12} + ${13}))
  done
  echo "$total"
}

# kit_run_figures LOG ELAPSED_NS TICKS...: from the kit's log of a run and the clock
# ticks each process took in ELAPSED_NS nanoseconds of it, prints the microseconds of CPU
# per frame of all of them together and of each, the frame rate and the first frame's
# time after the process started ("-" when unknown), then after a bar the share of
# frames shown by changed rectangles (after the time to the first frame at a new size,
# where the run switched to one).
kit_run_figures() {
  kit_figures log ticks "$@"
}

# kit_run_figures_ns LOG ELAPSED_NS CPU_NS...: the same from the nanoseconds of CPU each
# process took (cpu_ns), for figures finer than a clock tick's.
kit_run_figures_ns() {
  kit_figures log ns "$@"
}

# kit_rate_figures RATE ELAPSED_NS CPU_NS...: the same for a run of RATE frames per second
# that keeps no kit's log, from nanoseconds of CPU: the start-up time is "-", and after the
# bar stands "-".
kit_rate_figures() {
  kit_figures rate ns "$@"
}

kit_figures() {
  python3 - "$(getconf CLK_TCK)" "$@" <<'PY'
import re
import sys

hz, mode, unit, source, elapsed_ns, *cpu = (int(sys.argv[1]), sys.argv[2], sys.argv[3],
                                            sys.argv[4], *map(int, sys.argv[5:]))
started = None
share = "-"
if mode == "rate":
    rate = float(source)
else:
    text = open(source, encoding="utf-8").read()
    rate = float(re.search(r"([0-9.]+) frames per second", text).group(1))
    started = re.search(r"(\d+) ms after the process started", text)
    shown = re.search(r"frames shown whole: (\d+), by changed rectangles: (\d+) \(on average ([0-9.]+) %", text)
    share = "no frame by rectangles"
    if shown:
        whole, partial, area = int(shown.group(1)), int(shown.group(2)), shown.group(3)
        share = f"{100 * partial / max(1, whole + partial):.1f} % of frames by rectangles, {area} % of the frame each"
    resized = re.search(r"frames shown in (\d+ x \d+) window pixels, the frame at [0-9.]+ : 1, (\d+) ms after the resize", text)
    if resized:
        share = f"first frame at {resized.group(1)} {resized.group(2)} ms after the switch, " + share
frames = rate * elapsed_ns / 1e9
per_frame = [(t / hz * 1e6 if unit == "ticks" else t / 1e3) / frames for t in cpu]
print(f"{sum(per_frame):.0f} " + " ".join(f"{p:.0f}" for p in per_frame) +
      f" {rate:.1f} {started.group(1) if started else '-'}|{share}")
PY
}

# kit_run_wakeups PID: the times the process's threads went to sleep and were woken (their
# voluntary context switches, summed); a PID that is empty or gone counts 0.
kit_run_wakeups() {
  local total=0 count task
  [ -n "$1" ] && [ -d "/proc/$1/task" ] || { echo 0; return; }
  for task in /proc/"$1"/task/*/status; do
    count=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$task" 2>/dev/null || true)
    total=$((total + ${count:-0}))
  done
  echo "$total"
}

# cpu_ns PID...: nanoseconds of CPU the processes' threads have run, together (the
# scheduler's own count, finer than cpu_ticks); a PID that is empty or gone counts 0, and
# so does a thread that ended.
cpu_ns() {
  local pid total=0 task run
  for pid in "$@"; do
    [ -n "$pid" ] && [ -d "/proc/$pid/task" ] || continue
    for task in /proc/"$pid"/task/*/schedstat; do
      read -r run _ <"$task" 2>/dev/null || continue
      total=$((total + run))
    done
  done
  echo "$total"
}

# kit_run_measure SECONDS PID...: sleeps SECONDS and prints the nanoseconds that took,
# then for each process the nanoseconds of CPU it took meanwhile (cpu_ns) and its
# wake-ups ("ELAPSED_NS CPU_NS1 WAKEUPS1 CPU_NS2 WAKEUPS2 ..."). An empty PID counts 0.
kit_run_measure() {
  local seconds="$1" pid start_ns line="" index=0
  shift
  local before=()
  start_ns=$(date +%s%N)
  for pid in "$@"; do
    before+=("$(cpu_ns "$pid")" "$(kit_run_wakeups "$pid")")
  done
  sleep "$seconds"
  for pid in "$@"; do
    line+=" $(($(cpu_ns "$pid") - before[index])) $(($(kit_run_wakeups "$pid") - before[index + 1]))"
    index=$((index + 2))
  done
  echo "$(($(date +%s%N) - start_ns))$line"
}

# kit_run_launch WAY DIR COMMAND...: starts COMMAND in DIR as a client of WAY: "wayland"
# (weston's socket, SDL's wayland driver), "xwayland" (weston's XWayland) or "x11" (the
# bare X server KIT_RUN_X11_DISPLAY), with the variables weston_start set; its output
# goes to KIT_RUN_OUTPUT (/dev/null unless set). Sets KIT_RUN_PID.
kit_run_launch() {
  local way="$1" dir="$2" output="${KIT_RUN_OUTPUT:-/dev/null}"
  shift 2
  case "$way" in
    wayland)
      (cd "$dir" && exec env -u DISPLAY XDG_RUNTIME_DIR="$WESTON_RUNTIME" \
         WAYLAND_DISPLAY="$WESTON_SOCKET" SDL_VIDEODRIVER=wayland "$@" >"$output" 2>&1) & ;;
    xwayland)
      (cd "$dir" && exec env -u WAYLAND_DISPLAY DISPLAY="$WESTON_X_DISPLAY" \
         XDG_RUNTIME_DIR="$WESTON_RUNTIME" "$@" >"$output" 2>&1) & ;;
    x11)
      (cd "$dir" && exec env -u WAYLAND_DISPLAY DISPLAY="$KIT_RUN_X11_DISPLAY" "$@" \
         >"$output" 2>&1) & ;;
    *)
      echo "kit_run_launch: no way $way (wayland, xwayland or x11)" >&2
      return 1 ;;
  esac
  KIT_RUN_PID=$!
}

# kit_run_wait_log LOG TEXT WHO: waits up to 10 s for the kit's log LOG to say TEXT;
# otherwise ends the script, WHO naming it in its failure.
kit_run_wait_log() {
  local tries
  for tries in $(seq 100); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$3: expected the kit's log to say '$2', got: $(grep -o 'frames shown in[^<]*' "$1" 2>/dev/null)" >&2
  exit 1
}

# kit_run_xwayland_pid: the Xwayland that weston started on its first X client, and keeps.
kit_run_xwayland_pid() {
  pgrep -P "$WESTON_PID" -x Xwayland | head -1
}

# kit_run_escape WAY PID WHO: ends the program PID of kit_run_launch's WAY by typing
# Escape into its window, waits for it, and puts the pointer back on weston's panel;
# WHO names the script in its failure. Keys typed on the Xvfb go to weston's window under
# the pointer, which stands on weston's panel, out of the program's window; on weston the
# window got the keyboard when it opened.
kit_run_escape() {
  [ "$1" != x11 ] || kit_run_focus "$3"
  xdotool key Escape
  wait "$2" || true
  [ "$1" != x11 ] || xdotool mousemove 4 4
}

# kit_run_focus WHO: gives the program's X window (named Flock) the keyboard focus, so
# that a key typed next reaches it; WHO names the script in its failure.
kit_run_focus() {
  local window
  window=$(xvfb_find_window Flock 5) || { echo "$1: no window Flock" >&2; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.2
}

# kit_run_stop CLIENT_PID WORK: the end of a run on weston over an Xvfb: the client (if
# any), weston and the Xvfb stopped, the work folder removed.
kit_run_stop() {
  [ -z "$1" ] || kill "$1" 2>/dev/null || true
  weston_stop
  xvfb_stop
  rm -rf "$2"
}
