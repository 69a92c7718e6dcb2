#!/usr/bin/env bash
# The whole system's CPU per frame of the program paced to the display's 60 Hz on
# Debian's weston, started as the end-to-end tests start it (on a private Xvfb through
# its x11 backend, with XWayland): on SDL's wayland driver (the kit's wl_shm buffers),
# through XWayland (SDL's x11 driver) on the same compositor, and on the bare Xvfb
# beside them. Each run counts the program, weston, Xwayland and the Xvfb; the ways
# alternate, ROUNDS times, SECONDS each after a warm-up, and the summary gives each
# way's medians, its share of frames shown by changed rectangles, its start-up time
# (the first frame after the process started, from the kit's log), and the ratio of
# Wayland to XWayland with its goal. Google Benchmark cannot drive it: the costs lie
# in four processes.
# Usage: bench/wayland.sh FLOCK_BINARY [ROUNDS [SECONDS]]
set -euo pipefail
flock=$(realpath -e "$1")
rounds="${2:-3}"
seconds="${3:-8}"
warmup=2
goal=1.0
root=$(cd "$(dirname "$0")/.." && pwd)

for tool in weston Xwayland xdotool; do
  command -v "$tool" >/dev/null ||
    { echo "bench-wayland: expected $tool (scripts/build/setup.sh installs it), got none" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/flock-bench-wayland.XXXXXX")
source "$root/scripts/lib/xvfb.sh"
source "$root/scripts/lib/weston.sh"
source "$root/bench/kit-run.sh"
cleanup() {
  kit_run_stop "${flock_pid:-}" "$work"
}
trap cleanup EXIT
export XVFB_SCREEN_SIZE=1024x768
xvfb_start
# xvfb_start sets its own EXIT trap, which would leave the rest behind: this one again.
trap cleanup EXIT
xvfb_display="$DISPLAY"
weston_start "$work/runtime" "$work/weston.log" ||
  { echo "bench-wayland: weston did not start: $(tail -3 "$work/weston.log")" >&2; exit 1; }
# Keys typed on the Xvfb go to weston's window under the pointer, which stands on
# weston's panel, out of the program's window.
xdotool mousemove 4 4
cp "$(dirname "$flock")/enemyBullet.png" "$work/"
export XDG_STATE_HOME="$work/state"
export KIT_RUN_X11_DISPLAY="$xvfb_display"
kit_log="$XDG_STATE_HOME/flock/kit_log.html"

# run WAY: one paced run of SECONDS after the warm-up; prints the microseconds of CPU
# per frame in total and of the program, weston, Xwayland and the Xvfb, the frame rate
# and the start-up time, then after a bar the share of frames by rectangles.
run() {
  local way="$1"
  rm -f "$kit_log"
  kit_run_launch "$way" "$work" "$flock"
  flock_pid=$KIT_RUN_PID
  sleep "$warmup"
  local elapsed_ns program weston xwayland_cpu xvfb
  read -r elapsed_ns program _ weston _ xwayland_cpu _ xvfb _ \
    <<<"$(kit_run_measure "$seconds" "$flock_pid" "$WESTON_PID" "$(kit_run_xwayland_pid)" \
            "$XVFB_PID")"
  kit_run_escape "$way" "$flock_pid" bench-wayland
  flock_pid=""
  kit_run_figures_ns "$kit_log" "$elapsed_ns" "$program" "$weston" "$xwayland_cpu" "$xvfb"
}

echo "Cores: $(nproc); $rounds rounds of $seconds s per way, paced, after $warmup s of warm-up"
: >"$work/results"
for round in $(seq "$rounds"); do
  for way in wayland xwayland x11; do
    line=$(run "$way")
    read -r total program weston xwayland xvfb rate startup <<<"${line%%|*}"
    echo "round $round, $way: $total us per frame (program $program, weston $weston," \
         "Xwayland $xwayland, Xvfb $xvfb), $rate frames per second, first frame after" \
         "$startup ms, ${line#*|}"
    echo "$way ${line%%|*} ${line#*|}" >>"$work/results"
  done
done

python3 - "$work/results" "$goal" <<'PY'
import statistics
import sys

ways = {}
shares = {}
for line in open(sys.argv[1]):
    fields = line.split()
    ways.setdefault(fields[0], []).append([float(v) for v in fields[1:8]])
    shares.setdefault(fields[0], []).append(" ".join(fields[8:]))
goal = float(sys.argv[2])
names = {"wayland": "on SDL's wayland driver (wl_shm buffers)",
         "xwayland": "through XWayland (SDL's x11 driver)",
         "x11": "on the bare Xvfb (SDL's x11 driver, no compositor)"}
print("\nWhole-system CPU per frame at 60 Hz, the median of the rounds (each column its own):")
median = {}
for way in ("wayland", "xwayland", "x11"):
    median[way] = [statistics.median(r[i] for r in ways[way]) for i in range(7)]
    total, program, weston, xwayland, xvfb, rate, startup = median[way]
    print(f"  {names[way]}: {total:.0f} us (program {program:.0f}, weston {weston:.0f}, "
          f"Xwayland {xwayland:.0f}, Xvfb {xvfb:.0f}); first frame {startup:.0f} ms after "
          f"the process started; last round: {shares[way][-1]}")
ratio = median["wayland"][0] / median["xwayland"][0]
verdict = "met" if ratio <= goal else "missed"
print(f"  Wayland / XWayland: {ratio:.3f} (goal <= {goal}, {verdict})")
PY
