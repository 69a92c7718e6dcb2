#!/usr/bin/env bash
# The whole system's CPU per frame of the program paced to 60 Hz on the desktops'
# compositors, started as the end-to-end tests start them (scripts/lib/desktops.sh:
# sway headless with pixman, KWin's virtual backend with QPainter through
# kwin_wayland_wrapper, mutter --headless), each with an output of 1024 x 768 at scale 1:
# on SDL's wayland driver (the kit's wl_shm buffers) and through XWayland (SDL's x11
# driver) on the same compositor, the two ways alternated ROUNDS times, SECONDS each
# after a warm-up. Each run counts the program, the compositor and its Xwayland. The
# summary gives each compositor's medians and the ratio of Wayland to XWayland with its
# goal. bench/wayland.sh does the same on weston.
# Usage: bench/desktops.sh FLOCK_BINARY [ROUNDS [SECONDS [COMPOSITOR...]]]
#        (sway kwin mutter unless given)
set -euo pipefail
flock=$(realpath -e "$1")
rounds="${2:-3}"
seconds="${3:-8}"
shift $(($# < 3 ? $# : 3))
compositors=("$@")
[ ${#compositors[@]} -gt 0 ] || compositors=(sway kwin mutter)
warmup=2
goal=1.0
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/desktops.sh"
source "$root/bench/kit-run.sh"

for tool in sway kwin_wayland_wrapper mutter Xwayland dbus-run-session setpriv; do
  command -v "$tool" >/dev/null ||
    { echo "bench-desktops: expected $tool (scripts/build/setup.sh installs it), got none" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/flock-bench-desktops.XXXXXX")
chmod 755 "$work"
flock_pid=""
cleanup() {
  [ -z "$flock_pid" ] || kill "$flock_pid" 2>/dev/null || true
  desktop_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The program and its sprite where the compositor's user can read them.
mkdir -m 755 "$work/program"
cp "$flock" "$(dirname "$flock")/enemyBullet.png" "$work/program/"
chmod 644 "$work/program/enemyBullet.png"

# run WAY: one paced run of SECONDS after the warm-up on the running compositor; prints
# the microseconds of CPU per frame in total and of the program, the compositor and
# Xwayland, the frame rate and the start-up time, then after a bar the share of frames
# by rectangles.
run() {
  local way="$1" state="$work/state" kit_log
  rm -rf "$state"
  mkdir -m 777 "$state"
  kit_log="$state/flock/kit_log.html"
  local environment=(-u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$DESKTOP_RUNTIME"
                     XDG_STATE_HOME="$state")
  if [ "$way" = wayland ]; then
    environment+=(WAYLAND_DISPLAY="$DESKTOP_SOCKET" SDL_VIDEODRIVER=wayland)
  else
    environment+=(DISPLAY="$DESKTOP_X_DISPLAY" SDL_VIDEODRIVER=x11)
    [ -z "$DESKTOP_XAUTHORITY" ] || environment+=(XAUTHORITY="$DESKTOP_XAUTHORITY")
  fi
  (cd "$work/program" && exec env "${environment[@]}" "${DESKTOP_AS[@]}" ./flock \
     >/dev/null 2>&1) &
  flock_pid=$!
  sleep "$warmup"
  local xwayland start_ns program_before compositor_before xwayland_before
  # The compositor's X server, started by then (by the first X client where it waits),
  # told by its display (wlroots starts it outside sway's own process tree).
  xwayland=$(pgrep -f "^(/usr/bin/)?Xwayland $DESKTOP_X_DISPLAY( |\$)" | head -1 || true)
  start_ns=$(date +%s%N)
  program_before=$(cpu_ns "$flock_pid")
  compositor_before=$(cpu_ns "$DESKTOP_PID")
  xwayland_before=$(cpu_ns "$xwayland")
  sleep "$seconds"
  local program compositor xwayland_ns elapsed_ns
  program=$(($(cpu_ns "$flock_pid") - program_before))
  compositor=$(($(cpu_ns "$DESKTOP_PID") - compositor_before))
  xwayland_ns=$(($(cpu_ns "$xwayland") - xwayland_before))
  elapsed_ns=$(($(date +%s%N) - start_ns))
  # The kit ends a run cleanly on SIGTERM, its log's summary written.
  kill -TERM "$flock_pid"
  wait "$flock_pid" || true
  flock_pid=""
  kit_run_figures_ns "$kit_log" "$elapsed_ns" "$program" "$compositor" "$xwayland_ns"
}

echo "Cores: $(nproc); $rounds rounds of $seconds s per way and compositor, paced, after" \
     "$warmup s of warm-up"
: >"$work/results"
for compositor in "${compositors[@]}"; do
  desktop_start "$compositor" "$work/$compositor" "$work/$compositor.log" 1024 768 1 ||
    { echo "bench-desktops: $compositor did not start: $(tail -3 "$work/$compositor.log")" >&2; exit 1; }
  desktop_x_display ||
    { echo "bench-desktops: $compositor's XWayland did not start" >&2; exit 1; }
  for round in $(seq "$rounds"); do
    for way in wayland xwayland; do
      line=$(run "$way")
      read -r total program server xwayland rate startup <<<"${line%%|*}"
      echo "$compositor, round $round, $way: $total us per frame (program $program," \
           "$compositor $server, Xwayland $xwayland), $rate frames per second, first frame" \
           "after $startup ms, ${line#*|}"
      echo "$compositor $way ${line%%|*} ${line#*|}" >>"$work/results"
    done
  done
  desktop_stop
done

python3 - "$work/results" "$goal" <<'PY'
import statistics
import sys

runs = {}
shares = {}
for line in open(sys.argv[1]):
    fields = line.split()
    key = (fields[0], fields[1])
    runs.setdefault(key, []).append([float(v) for v in fields[2:8]])
    shares[key] = " ".join(fields[8:])
goal = float(sys.argv[2])
print("\nWhole-system CPU per frame at 60 Hz, the median of the rounds (each column its own):")
for compositor in dict.fromkeys(key[0] for key in runs):
    median = {}
    for way in ("wayland", "xwayland"):
        rows = runs[(compositor, way)]
        median[way] = [statistics.median(r[i] for r in rows) for i in range(6)]
        total, program, server, xwayland, rate, startup = median[way]
        print(f"  {compositor}, {way}: {total:.0f} us (program {program:.0f}, {compositor} "
              f"{server:.0f}, Xwayland {xwayland:.0f}), {rate:.1f} frames per second; last "
              f"round: {shares[(compositor, way)]}")
    ratio = median["wayland"][0] / median["xwayland"][0]
    verdict = "met" if ratio <= goal else "missed"
    print(f"  {compositor}: Wayland / XWayland {ratio:.3f} (goal <= {goal}, {verdict})")
PY
