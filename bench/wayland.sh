#!/usr/bin/env bash
# The whole system's CPU per frame of the program paced to the display's 60 Hz on
# Debian's weston, started as the end-to-end tests start it (on a private Xvfb through
# its x11 backend, with XWayland): on SDL's wayland driver (the kit's wl_shm buffers),
# through XWayland (SDL's x11 driver) on the same compositor, and on the bare Xvfb
# beside them. Each run counts the program, weston, Xwayland and the Xvfb; the ways
# alternate, ROUNDS times, SECONDS each after a warm-up, and the summary gives each
# way's medians, its share of frames shown by changed rectangles, its start-up time
# (the first frame after the process started, from the kit's log), and the ratio of
# Wayland to XWayland with its goal. With "sizes", the ways are the program on SDL's
# wayland driver in its 800 x 600 window and on the whole screen (F11) of a 1920 x 1080
# output, the frame at 1.8 : 1 between bars, and the summary gives the whole screen's
# ratio to the window with its goal. Google Benchmark cannot drive it: the costs lie in
# four processes.
# Usage: bench/wayland.sh FLOCK_BINARY [ROUNDS [SECONDS [ways|sizes]]]
set -euo pipefail
flock=$(realpath -e "$1")
rounds="${2:-3}"
seconds="${3:-8}"
set_of_ways="${4:-ways}"
warmup=2
case "$set_of_ways" in
  ways) ways=(wayland xwayland x11); goal=0.75; screen=1024x768 ;;
  sizes) ways=(wayland whole); goal=1.2; screen=1920x1080 ;;
  *) echo "bench-wayland: expected ways or sizes, got $set_of_ways" >&2; exit 2 ;;
esac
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
export XVFB_SCREEN_SIZE=$screen WESTON_SIZE=$screen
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
  kit_run_launch "${way/whole/wayland}" "$work" "$flock"
  flock_pid=$KIT_RUN_PID
  if [ "$way" = whole ]; then
    # F11 once the window has its first frame; the warm-up counts from the switch.
    kit_run_wait_log "$kit_log" 'frames shown in 800 x 600 window pixels' bench-wayland
    DISPLAY="$xvfb_display" xdotool key F11
    kit_run_wait_log "$kit_log" 'frames shown in 1920 x 1080 window pixels' bench-wayland
  fi
  sleep "$warmup"
  local elapsed_ns program weston xwayland_cpu xvfb
  read -r elapsed_ns program _ weston _ xwayland_cpu _ xvfb _ \
    <<<"$(kit_run_measure "$seconds" "$flock_pid" "$WESTON_PID" "$(kit_run_xwayland_pid)" \
            "$XVFB_PID")"
  kit_run_escape "${way/whole/wayland}" "$flock_pid" bench-wayland
  flock_pid=""
  kit_run_figures_ns "$kit_log" "$elapsed_ns" "$program" "$weston" "$xwayland_cpu" "$xvfb"
}

echo "Cores: $(nproc); $rounds rounds of $seconds s per way, paced, after $warmup s of warm-up"
: >"$work/results"
for round in $(seq "$rounds"); do
  for way in "${ways[@]}"; do
    line=$(run "$way")
    read -r total program weston xwayland xvfb rate startup <<<"${line%%|*}"
    echo "round $round, $way: $total us per frame (program $program, weston $weston," \
         "Xwayland $xwayland, Xvfb $xvfb), $rate frames per second, first frame after" \
         "$startup ms, ${line#*|}"
    echo "$way ${line%%|*} ${line#*|}" >>"$work/results"
  done
done

python3 - "$work/results" "$goal" "${ways[@]}" <<'PY'
import statistics
import sys

ways = {}
shares = {}
for line in open(sys.argv[1]):
    fields = line.split()
    ways.setdefault(fields[0], []).append([float(v) for v in fields[1:8]])
    shares.setdefault(fields[0], []).append(" ".join(fields[8:]))
goal = float(sys.argv[2])
order = sys.argv[3:]
names = {"wayland": "on SDL's wayland driver (wl_shm buffers)",
         "xwayland": "through XWayland (SDL's x11 driver)",
         "x11": "on the bare Xvfb (SDL's x11 driver, no compositor)",
         "whole": "on SDL's wayland driver, the whole 1920 x 1080 screen"}
print("\nWhole-system CPU per frame at 60 Hz, the median of the rounds (each column its own):")
median = {}
for way in order:
    median[way] = [statistics.median(r[i] for r in ways[way]) for i in range(7)]
    total, program, weston, xwayland, xvfb, rate, startup = median[way]
    print(f"  {names[way]}: {total:.0f} us (program {program:.0f}, weston {weston:.0f}, "
          f"Xwayland {xwayland:.0f}, Xvfb {xvfb:.0f}); first frame {startup:.0f} ms after "
          f"the process started; last round: {shares[way][-1]}")
against, words = ("whole", "the whole screen / the window") if "whole" in order \
    else ("xwayland", "Wayland / XWayland")
ratio = median[against][0] / median["wayland"][0] if against == "whole" \
    else median["wayland"][0] / median["xwayland"][0]
verdict = "met" if ratio <= goal else "missed"
print(f"  {words}: {ratio:.3f} (goal <= {goal}, {verdict})")
PY
