# Shared by the benchmark scripts that run the real program beside the processes that
# show its frames (bench/wayland.sh, bench/wine.sh): their CPU, and the per-frame
# figures of a run from the kit's log. Source it.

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

# cpu_ns PID...: the nanoseconds on a CPU of the processes' threads together (from
# their schedstat, finer than clock ticks); a PID that is empty or gone counts 0, a
# thread that ended is not counted.
cpu_ns() {
  local pid total=0 task ran
  for pid in "$@"; do
    [ -n "$pid" ] && [ -d "/proc/$pid/task" ] || continue
    for task in /proc/"$pid"/task/*/schedstat; do
      read -r ran _ <"$task" 2>/dev/null || continue
      total=$((total + ran))
    done
  done
  echo "$total"
}

# kit_run_figures LOG ELAPSED_NS TICKS...: from the kit's log of a run and the clock
# ticks each process took in ELAPSED_NS nanoseconds of it, prints the microseconds of CPU
# per frame of all of them together and of each, the frame rate and the first frame's
# time after the process started ("-" when unknown), then after a bar the share of
# frames shown by changed rectangles (after the time to the first frame at a new size,
# where the run switched to one). KIT_RUN_HZ gives the TICKS a second where they are not
# clock ticks (1000000000 for cpu_ns).
kit_run_figures() {
  python3 - "${KIT_RUN_HZ:-$(getconf CLK_TCK)}" "$@" <<'PY'
import re
import sys

hz, log, elapsed_ns, *ticks = int(sys.argv[1]), sys.argv[2], *map(int, sys.argv[3:])
text = open(log, encoding="utf-8").read()
rate = float(re.search(r"([0-9.]+) frames per second", text).group(1))
started = re.search(r"(\d+) ms after the process started", text)
frames = rate * elapsed_ns / 1e9
shown = re.search(r"frames shown whole: (\d+), by changed rectangles: (\d+) \(on average ([0-9.]+) %", text)
share = "no frame by rectangles"
if shown:
    whole, partial, area = int(shown.group(1)), int(shown.group(2)), shown.group(3)
    share = f"{100 * partial / max(1, whole + partial):.1f} % of frames by rectangles, {area} % of the frame each"
resized = re.search(r"frames shown in (\d+ x \d+) window pixels, the frame at [0-9.]+ : 1, (\d+) ms after the resize", text)
if resized:
    share = f"first frame at {resized.group(1)} {resized.group(2)} ms after the switch, " + share
per_frame = [t / hz * 1e6 / frames for t in ticks]
print(f"{sum(per_frame):.0f} " + " ".join(f"{p:.0f}" for p in per_frame) +
      f" {rate:.1f} {started.group(1) if started else '-'}|{share}")
PY
}

# kit_run_focus WHO: gives the program's X window (named Flock) the keyboard focus, so
# that a key typed next reaches it; WHO names the script in its failure.
kit_run_focus() {
  local window
  window=$(xvfb_find_window Flock 5) || { echo "$1: no window Flock" >&2; exit 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.2
}
