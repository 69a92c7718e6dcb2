#!/usr/bin/env bash
# The whole system's CPU per frame of the Windows program under Wine, paced to the
# display's 60 Hz on a private Xvfb: the program, its wineserver and the X server
# together, showing changed rectangles against showing whole frames
# (KIT_PARTIAL_PRESENT=0), and the SDL core's Linux program on the same server beside
# them. The three runs alternate, ROUNDS times, SECONDS each; the summary gives each
# way's median and the ratio of changed rectangles to whole frames with its goal.
# With "sizes", the ways are the window's sizes on a 1920 x 1080 Xvfb instead, each by
# changed rectangles: 800 x 600 at 96 dpi, 1200 x 900 at 144 dpi (LogPixels), and the
# whole screen (F11); the summary gives the whole screen's ratio to 800 x 600 with its
# goal, and the time from the switch to the first frame at 1920 x 1080.
# With "floor", the ways are the program by changed rectangles, the program by whole
# frames, and its floor, floor_win32 (bench/floor/Win32Floor.cpp, built here with
# mingw-w64): the least Windows program that shows the same rectangles, recorded from a
# run on the headless core (record_rects), by BitBlt from a DIB section. The summary gives
# the program's ratio to its floor, changed rectangles to whole frames, each with its
# goal, and the floor to whole frames: the least ratio any program sending those
# rectangles through GDI could reach. CPU is the scheduler's count in nanoseconds
# (cpu_ns).
# Google Benchmark cannot drive it: the costs lie in three processes.
# Usage: bench/wine.sh [ROUNDS [SECONDS [rectangles|sizes|floor]]]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-3}"
seconds="${2:-8}"
set_of_ways="${3:-rectangles}"
# Changed rectangles against whole frames, with "rectangles" and "floor".
rectangles_goal=0.40
# The first frames (Wine's start, the font's first use) are left out of the window.
warmup=2
case "$set_of_ways" in
  rectangles) ways=(partial whole sdl); goal=$rectangles_goal; screen=1024x768 ;;
  sizes) ways=(800x600 1200x900 fullscreen); goal=1.2; screen=1920x1080 ;;
  floor) ways=(partial whole floor); goal=1.5; screen=1024x768 ;;
  *) echo "bench/wine.sh: expected rectangles, sizes or floor, got $set_of_ways" >&2; exit 2 ;;
esac

scripts/build/setup.sh >/dev/null
scripts/build/windows.sh >/dev/null
scripts/build/install-packages.sh twm xdotool
root=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/flock-bench-wine.XXXXXX")
source scripts/lib/xvfb.sh
source bench/kit-run.sh
# Ends the window manager, every process of the prefix (the server, the services Wine
# started) and Xvfb, and removes the work folder.
cleanup() {
  [ -z "${twm_pid:-}" ] || kill "$twm_pid" 2>/dev/null || true
  if [ -d "$work/prefix" ]; then
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$work/prefix" wineserver -w 2>/dev/null || true
  fi
  [ -z "${server_pid:-}" ] || wait "$server_pid" 2>/dev/null || true
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
export XVFB_SCREEN_SIZE=$screen
xvfb_start
# xvfb_start sets its own EXIT trap, which would leave the rest behind: this one again.
trap cleanup EXIT
# RandomPlacement: otherwise twm holds the server until a window is placed by hand.
printf 'NoTitle\nBorderWidth 0\nRandomPlacement\n' >"$work/twmrc"
twm -f "$work/twmrc" >/dev/null 2>&1 &
twm_pid=$!

export WINEPREFIX="$work/prefix" WINEDEBUG=-all HOME="$work/home" XDG_STATE_HOME="$work/state"
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
(unset DISPLAY; wineboot -i >/dev/null 2>&1; wineserver -w)
# The prefix's server, kept running between the runs, so that its CPU is read from one
# process throughout.
# Its output, and that of the services Wine starts, away from the script's: they may
# outlive a run and would hold a pipe open.
wineserver -f -p >/dev/null 2>&1 &
server_pid=$!
sleep 0.5
cp "$root/build-windows/flock.exe" "$root/build-windows/enemyBullet.png" "$work/"
if [ "$set_of_ways" = floor ]; then
  # The recording spans the warm-up and the measure, as the program's run does.
  build/bench/record_rects "$work/run.rects" $(((warmup + seconds + 1) * 60))
  x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -s -Wall -Wextra -Wpedantic \
    -Wconversion -Wsign-conversion -Wshadow -DWIN32_LEAN_AND_MEAN -DNOMINMAX \
    -D__USE_MINGW_ANSI_STDIO=1 -I"$root" -o "$work/floor_win32.exe" \
    bench/floor/Win32Floor.cpp bench/floor/RectRecording.cpp -lgdi32 -luser32 -lwinmm
fi

# run WAY: one paced run of SECONDS after the warm-up; prints the microseconds of CPU
# per frame in total and of the program, the Wine server (Windows runs) and the X
# server, the frame rate and the start-up time, and the share of frames shown by
# changed rectangles.
run() {
  local way="$1" pid log="$work/$1.log"
  # Where the kit keeps its log: the user's state folder, on Windows the prefix's.
  local kit_log="$XDG_STATE_HOME/flock/kit_log.html"
  [ "$way" = sdl ] ||
    kit_log="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Flock/kit_log.html"
  rm -f "$kit_log"
  # The display density a Windows program starts with: 144 dpi for 1200 x 900.
  if [ "$set_of_ways" = sizes ]; then
    local dpi=96
    [ "$way" != 1200x900 ] || dpi=144
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1
  fi
  case "$way" in
    partial | 800x600 | 1200x900 | fullscreen)
      (cd "$work" && exec wine "$work/flock.exe" >/dev/null 2>&1) & ;;
    whole) (cd "$work" && KIT_PARTIAL_PRESENT=0 exec wine "$work/flock.exe" >/dev/null 2>&1) & ;;
    floor) (cd "$work" && exec wine "$work/floor_win32.exe" run.rects >"$work/floor.out" 2>&1) & ;;
    sdl) (cd "$work" && exec "$root/build/flock" >/dev/null 2>&1) & ;;
  esac
  pid=$!
  if [ "$way" = fullscreen ]; then
    local shown
    shown=$(xvfb_find_window Flock 20) || { echo "bench/wine.sh: no window Flock" >&2; exit 1; }
    sleep 0.5
    xdotool windowfocus --sync "$shown" 2>/dev/null || true
    sleep 0.2
    xdotool key F11
  fi
  sleep "$warmup"
  local server="" elapsed_ns program server_cpu x_cpu
  [ "$way" = sdl ] || server="$server_pid"
  read -r elapsed_ns program _ server_cpu _ x_cpu _ \
    <<<"$(kit_run_measure "$seconds" "$pid" "$server" "$XVFB_PID")"
  if [ "$way" = floor ]; then
    local shown
    shown=$(xvfb_find_window "Flock floor" 5) || { echo "bench/wine.sh: no window Flock floor" >&2; exit 1; }
    xdotool windowfocus --sync "$shown" 2>/dev/null || true
    sleep 0.2
    xdotool key Escape
    wait "$pid" || true
    kit_rate_figures "$(awk '/^frames / { printf "%.2f", $2 / $4 }' "$work/floor.out")" \
      "$elapsed_ns" "$program" "$server_cpu" "$x_cpu"
    return
  fi
  kit_run_focus bench/wine.sh
  xdotool key Escape
  wait "$pid" || true
  cp "$kit_log" "$log"
  kit_run_figures_ns "$log" "$elapsed_ns" "$program" "$server_cpu" "$x_cpu"
}

# Wine's first program in a new prefix starts slower and runs its first seconds slower
# (57 rather than 60 frames per second, over 700 ms to the first frame): one run of the
# first way, not counted, so that the first round's first way does not pay for it.
run "${ways[0]}" >/dev/null
echo "Cores: $(nproc); $rounds rounds of $seconds s per way, paced, after $warmup s of warm-up"
: >"$work/results"
for round in $(seq "$rounds"); do
  for way in "${ways[@]}"; do
    line=$(run "$way")
    echo "round $round, $way: $line" | sed 's/|/, /'
    echo "$way ${line%%|*}" >>"$work/results"
  done
done

python3 - "$work/results" "$goal" "$set_of_ways" "$rectangles_goal" <<'PY'
import statistics
import sys

set_of_ways = sys.argv[3]
ways = {}
for line in open(sys.argv[1]):
    way, total, program, server, x, rate, startup = line.split()
    ways.setdefault(way, []).append((float(total), float(program), float(server), float(x)))
goal = float(sys.argv[2])
rectangles_goal = float(sys.argv[4])


def verdict(ratio, limit):
    return f"goal <= {limit}, {'met' if ratio <= limit else 'missed'}"


# The ratio within each round (the ways alternate, so a round's load is shared), then
# their median: steadier than the medians' ratio when the load drifts between rounds.
def rounds(top, bottom):
    each = [a[0] / b[0] for a, b in zip(ways[top], ways[bottom])]
    return (f"the rounds' own {', '.join(f'{r:.2f}' for r in each)}, "
            f"their median {statistics.median(each):.2f}")


names = {"partial": "Win32 core under Wine, changed rectangles",
         "whole": "Win32 core under Wine, whole frames (KIT_PARTIAL_PRESENT=0)",
         "sdl": "SDL core, Linux program",
         "800x600": "Win32 core under Wine, 800 x 600 at 96 dpi",
         "1200x900": "Win32 core under Wine, 1200 x 900 at 144 dpi",
         "fullscreen": "Win32 core under Wine, the whole 1920 x 1080 screen",
         "floor": "the floor under Wine: BitBlt of the recorded rectangles from a DIB section"}
print("\nWhole-system CPU per frame at 60 Hz, the median of the rounds' totals:")
median = {}
for way in ways:
    runs = ways[way]
    median[way] = [statistics.median(r[i] for r in runs) for i in range(4)]
    total, program, server, x = median[way]
    print(f"  {names[way]}: {total:.0f} us (program {program:.0f}, wineserver {server:.0f}, "
          f"X server {x:.0f}, each its own median)")
if set_of_ways == "sizes":
    ratio = median["fullscreen"][0] / median["800x600"][0]
    print(f"  1200 x 900 / 800 x 600: {median['1200x900'][0] / median['800x600'][0]:.2f} "
          f"({rounds('1200x900', '800x600')})")
    print(f"  the whole screen / 800 x 600: {ratio:.2f} ({verdict(ratio, goal)}; "
          f"{rounds('fullscreen', '800x600')})")
    sys.exit(0)
if set_of_ways == "floor":
    ratio = median["partial"][0] / median["floor"][0]
    print(f"  changed rectangles under Wine / its floor: {ratio:.2f} ({verdict(ratio, goal)}; "
          f"{rounds('partial', 'floor')})")
ratio = median["partial"][0] / median["whole"][0]
print(f"  changed rectangles / whole frames: {ratio:.3f} ({verdict(ratio, rectangles_goal)}; "
      f"{rounds('partial', 'whole')})")
if set_of_ways == "floor":
    print(f"  the floor / whole frames: {median['floor'][0] / median['whole'][0]:.3f} "
          f"(the least any program sending these rectangles could reach; "
          f"{rounds('floor', 'whole')})")
    sys.exit(0)
print(f"  changed rectangles under Wine / SDL core: {median['partial'][0] / median['sdl'][0]:.2f}")
PY
