#!/usr/bin/env bash
# The program against its floor on each path: the whole system's CPU per frame of the
# program paced to 60 Hz (build/flock, its frames by changed rectangles) beside that of
# the least program that shows the same rectangles in the same order, recorded from a
# run of the program on the headless core (build/bench/record_rects):
#   - X11: on a private Xvfb, build/flock on SDL's x11 driver against floor_x11 (one
#     MIT-SHM image, an XShmPutImage a rectangle and one XSync a frame);
#   - Wayland: on weston (as bench/wayland.sh starts it, on that Xvfb), build/flock on
#     SDL's wayland driver against floor_wayland (an xdg_toplevel with two wl_shm
#     buffers, damage_buffer a rectangle, a commit and the wait for the frame callback);
# and, as the peer bench/wayland.sh measures, build/flock through XWayland. Each run
# counts the client, weston, Xwayland and the Xvfb, after a warm-up; the runs alternate,
# ROUNDS times, SECONDS each. Their wake-ups (voluntary context switches) are counted in
# the same runs. Then one counting run per path and client of COUNT_SECONDS each gives
# the system calls per frame (perf trace -s, per process and, for the client, by call),
# and one more the display protocol per frame (xtrace on X11: requests, replies, that is
# round trips, and events; WAYLAND_DEBUG on Wayland: requests, events and
# wl_display.sync round trips). The X11 peer ratio comes from flock_bench (the program
# unpaced against the idiomatic SDL scene at SDL's defaults), run once on the same Xvfb.
# Usage: bench/floor.sh [ROUNDS [SECONDS [COUNT_SECONDS]]]   (5, 8 and 4 unless given)
set -euo pipefail
rounds="${1:-5}"
seconds="${2:-8}"
count_seconds="${3:-4}"
warmup=2
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# The program as users run it: paced, by changed rectangles, without the check.
unset KIT_PRESENT_CHECK KIT_PARTIAL_PRESENT KIT_FRAME_PACING KIT_STEPPED_CLOCK

scripts/build/setup.sh
# The counting tools: perf's system call summary and xtrace's reading of the X protocol.
scripts/build/install-packages.sh linux-perf xtrace
flock="$root/build/flock"
bin="$root/build/bench"
for binary in "$flock" "$bin/record_rects" "$bin/floor_x11" "$bin/floor_wayland" \
              "$bin/flock_bench"; do
  [ -x "$binary" ] || { echo "bench-floor: expected $binary to be built, got none" >&2; exit 1; }
done
for tool in weston Xwayland xdotool perf xtrace; do
  command -v "$tool" >/dev/null ||
    { echo "bench-floor: expected $tool, got none" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/flock-bench-floor.XXXXXX")
source scripts/lib/xvfb.sh
source scripts/lib/weston.sh
source bench/kit-run.sh
cleanup() {
  kit_run_stop "${client_pid:-}" "$work"
}
trap cleanup EXIT

# The recording spans the program's warm-up and measure, so that the floor, which loops
# it, shows the same stretch of the run.
recording="$work/run.rects"
"$bin/record_rects" "$recording" $(((warmup + seconds + 1) * 60))

export XVFB_SCREEN_SIZE=1024x768
xvfb_start
# xvfb_start sets its own EXIT trap, which would leave the rest behind: this one again.
trap cleanup EXIT
export KIT_RUN_X11_DISPLAY="$DISPLAY"
weston_start "$work/runtime" "$work/weston.log" ||
  { echo "bench-floor: weston did not start: $(tail -3 "$work/weston.log")" >&2; exit 1; }
xdotool mousemove 4 4
cp "$(dirname "$flock")/enemyBullet.png" "$work/"
export XDG_STATE_HOME="$work/state"
kit_log="$XDG_STATE_HOME/flock/kit_log.html"

echo "Cores: $(nproc), $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1);" \
     "load average $(cut -d' ' -f1-3 /proc/loadavg) before the runs"
echo "$rounds rounds of $seconds s per run, paced, after $warmup s of warm-up;" \
     "counting runs of $count_seconds s"

# The X11 peer: the program unpaced against the idiomatic SDL scene, as bench/run.sh
# measures them.
peer_x11=$("$bin/flock_bench" --benchmark_filter='system/kit_world_unpaced|scene/defaults' 2>&1 |
           sed -n "s/^7\. program \/ idiomatic scene at SDL's defaults *\([0-9.]*\).*/\1/p")

# launch WAY CLIENT [WRAPPER...]: starts the program or the floor of WAY (as the last
# arguments of WRAPPER, if given); sets client_pid.
launch() {
  local way="$1" client="$2"
  shift 2
  local command=("$flock")
  if [ "$client" = floor ]; then
    command=("$bin/floor_x11" "$recording")
    [ "$way" != wayland ] || command=("$bin/floor_wayland" "$recording")
  fi
  rm -f "$kit_log"
  kit_run_launch "$way" "$work" "$@" "${command[@]}"
  client_pid=$KIT_RUN_PID
}

# finish WAY CLIENT PID [OUTPUT]: ends the client (PID, a child of this shell) and sets
# client_rate to its frame rate over the whole run: from the kit's log, or from the
# floor's last line in OUTPUT (KIT_RUN_OUTPUT unless given). Where the program runs
# under another process, finish_after names the program, waited for as well.
finish() {
  local way="$1" client="$2" pid="$3" output="${4:-$KIT_RUN_OUTPUT}"
  if [ "$client" = program ]; then
    kit_run_escape "$way" "$pid" bench-floor
    local tries
    for tries in $(seq 100); do
      [ -n "${finish_after:-}" ] && kill -0 "$finish_after" 2>/dev/null || break
      sleep 0.1
    done
    finish_after=""
    client_rate=$(sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p' "$kit_log" | head -1)
  else
    kill -TERM "$pid"
    wait "$pid" || true
    client_rate=$(awk '/^frames / { printf "%.2f", $2 / $4 }' "$output")
  fi
  client_pid=""
}

# run WAY CLIENT: one timed run; prints the microseconds of CPU per frame in total and of
# the client, weston, Xwayland and the Xvfb, the frame rate, the start-up time, the
# elapsed nanoseconds and each one's wake-ups, then after a bar the share of frames by
# rectangles.
run() {
  local way="$1" client="$2"
  KIT_RUN_OUTPUT="$work/client.out"
  launch "$way" "$client"
  sleep "$warmup"
  local elapsed_ns cpu=() wakeups=() values
  read -r -a values <<<"$(kit_run_measure "$seconds" "$client_pid" "$WESTON_PID" \
                            "$(kit_run_xwayland_pid)" "$XVFB_PID")"
  elapsed_ns=${values[0]}
  cpu=("${values[1]}" "${values[3]}" "${values[5]}" "${values[7]}")
  wakeups=("${values[2]}" "${values[4]}" "${values[6]}" "${values[8]}")
  local line
  finish "$way" "$client" "$client_pid"
  if [ "$client" = program ]; then
    line=$(kit_run_figures_ns "$kit_log" "$elapsed_ns" "${cpu[@]}")
  else
    line=$(kit_rate_figures "$client_rate" "$elapsed_ns" "${cpu[@]}")
  fi
  echo "${line%%|*} $elapsed_ns ${wakeups[*]}|${line#*|}"
}

# count_calls WAY CLIENT: a run with perf trace's summary of the system calls of the
# client, weston, Xwayland and the Xvfb over COUNT_SECONDS; prints the client's frame
# rate and the summaries' files.
count_calls() {
  local way="$1" client="$2" index=0 pid tracers=() files=()
  KIT_RUN_OUTPUT="$work/client.out"
  launch "$way" "$client"
  sleep "$warmup"
  for pid in "$client_pid" "$WESTON_PID" "$(kit_run_xwayland_pid)" "$XVFB_PID"; do
    files+=("$work/calls.$way.$client.$index")
    : >"${files[-1]}"
    if [ -n "$pid" ]; then
      timeout -s INT "$count_seconds" perf trace -s -p "$pid" -o "${files[-1]}" 2>/dev/null &
      tracers+=($!)
    fi
    index=$((index + 1))
  done
  wait "${tracers[@]}" || true
  finish "$way" "$client" "$client_pid"
  echo "${client_rate:--} ${files[*]}"
}

# count_protocol WAY CLIENT: a run with the client's display protocol written out
# (through xtrace on X11, by WAYLAND_DEBUG on Wayland); prints the client's frame rate
# and the counts over COUNT_SECONDS: requests, replies (round trips on X11) and events,
# or on Wayland requests, events and wl_display.sync requests (round trips).
count_protocol() {
  local way="$1" client="$2" log="$work/protocol.log" fake="" before after
  KIT_RUN_OUTPUT="$work/client.out"
  if [ "$way" = x11 ]; then
    local number
    for number in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || { fake=":$number"; break; }
    done
    launch "$way" "$client" xtrace -n -D "$fake" -o "$log" -- env DISPLAY="$fake"
  else
    KIT_RUN_OUTPUT="$log"
    launch "$way" "$client" env WAYLAND_DEBUG=client
  fi
  sleep "$warmup"
  # Under xtrace, the client is xtrace's child.
  local traced="$client_pid"
  [ "$way" != x11 ] || traced=$(pgrep -P "$client_pid" | head -1)
  tally() {
    if [ "$way" = x11 ]; then
      python3 - "$log" <<'PY'
import sys
requests = replies = events = 0
# "000:<:SEQ: LENGTH: Request...", "000:>:SEQ:LENGTH: Reply to ...", "000:>:SEQ: Event ...".
for line in open(sys.argv[1], errors="replace"):
    parts = line.split(":", 3)
    if len(parts) < 4:
        continue
    if parts[1] == "<":
        requests += 1
    elif parts[1] == ">":
        replies += " Reply to " in parts[3]
        events += parts[3].startswith(" Event ")
print(requests, replies, events)
PY
    else
      python3 - "$log" <<'PY'
import re
import sys
requests = events = syncs = 0
message = re.compile(r"^\[[0-9. ]+\]\s+(-> )?\S+@\d+\.")
for line in open(sys.argv[1], errors="replace"):
    found = message.match(line)
    if not found:
        continue
    if found.group(1):
        requests += 1
        syncs += "wl_display@1.sync(" in line
    else:
        events += 1
print(requests, events, syncs)
PY
    fi
  }
  before=$(tally)
  sleep "$count_seconds"
  after=$(tally)
  if [ "$way" = x11 ] && [ "$client" = floor ]; then
    # The floor is the one to end, and xtrace ends with it.
    kill -TERM "$traced"
    wait "$client_pid" || true
    client_pid=""
    client_rate=$(awk '/^frames / { printf "%.2f", $2 / $4 }' "$KIT_RUN_OUTPUT")
  else
    # xtrace may end when the program leaves the X server, before the program has
    # written its log: the program itself is waited for too.
    [ "$way" != x11 ] || finish_after="$traced"
    finish "$way" "$client" "$client_pid" "$log"
  fi
  if [ -n "$fake" ]; then
    # xtrace leaves its display's socket behind.
    rm -f "/tmp/.X11-unix/X${fake#:}"
  fi
  [ -n "$client_rate" ] || echo "bench-floor: the protocol's counting run of $way $client" \
    "gave no frame rate: $(tail -2 "$KIT_RUN_OUTPUT" | tr '\n' ' ')" >&2
  echo "${client_rate:--} $before $after"
}

: >"$work/results"
for round in $(seq "$rounds"); do
  for pair in "x11 program" "x11 floor" "wayland program" "wayland floor" "xwayland program"; do
    read -r way client <<<"$pair"
    line=$(run "$way" "$client")
    read -r total own weston xwayland xvfb rate _ <<<"${line%%|*}"
    echo "round $round, $way $client: $total us per frame ($client $own, weston $weston," \
         "Xwayland $xwayland, Xvfb $xvfb), $rate frames per second, ${line#*|}"
    echo "$way $client ${line%%|*}" >>"$work/results"
  done
done

: >"$work/counts"
for pair in "x11 program" "x11 floor" "wayland program" "wayland floor"; do
  read -r way client <<<"$pair"
  echo "calls $way $client $(count_calls "$way" "$client")" >>"$work/counts"
  echo "protocol $way $client $(count_protocol "$way" "$client")" >>"$work/counts"
done

python3 - "$work/results" "$work/counts" "$count_seconds" "${peer_x11:--}" <<'PY'
import collections
import re
import statistics
import sys

results, counts, count_seconds, peer_x11 = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
runs = collections.defaultdict(list)
for line in open(results):
    f = line.split()
    # way client total own weston xwayland xvfb rate startup elapsed wakeups x4
    runs[(f[0], f[1])].append(f)

def median(key, index):
    return statistics.median(float(r[index]) for r in runs[key])

def wakeups(key, index):
    # Wake-ups per frame of the process at index (0 the client .. 3 the Xvfb).
    return statistics.median(float(r[10 + index]) / (float(r[7]) * float(r[9]) / 1e9)
                             for r in runs[key])

names = {"x11": "X11 (bare Xvfb)", "wayland": "Wayland (weston)", "xwayland": "XWayland (weston)"}
print("\nWhole-system CPU per frame at 60 Hz, medians of the rounds (the client, weston,"
      " Xwayland and the Xvfb):")
# The goals: each path within 1.5 times its floor, Wayland within 0.75 times XWayland.
GOAL_OVER_FLOOR, GOAL_OVER_XWAYLAND = 1.5, 0.75
verdict = lambda ratio, goal: "met" if ratio <= goal else "missed"
print(f"  {'path':18} {'program us':>11} {'floor us':>9} {'program/floor':>14}")
for way in ("x11", "wayland"):
    program, floor = median((way, "program"), 2), median((way, "floor"), 2)
    print(f"  {names[way]:18} {program:11.0f} {floor:9.0f} {program / floor:14.2f}"
          f"  (goal <= {GOAL_OVER_FLOOR}, {verdict(program / floor, GOAL_OVER_FLOOR)})")
print("  Parts, program then floor (client + weston + Xwayland + Xvfb), and wake-ups per frame:")
for way, client in (("x11", "program"), ("x11", "floor"), ("wayland", "program"),
                    ("wayland", "floor"), ("xwayland", "program")):
    key = (way, client)
    parts = " + ".join(f"{median(key, i):.0f}" for i in range(3, 7))
    wakes = " + ".join(f"{wakeups(key, i):.2f}" for i in range(4))
    rate = median(key, 7)
    print(f"    {way:8} {client:7}: {median(key, 2):5.0f} us = {parts}; wake-ups {wakes};"
          f" {rate:.1f} frames per second")

def calls(path):
    # perf trace -s: per thread, "syscall calls errors total min avg max stddev" rows.
    totals = collections.Counter()
    for line in open(path, errors="replace"):
        f = line.split()
        if len(f) >= 3 and f[1].isdigit() and f[2].isdigit() and re.match(r"^[a-z_0-9]+$", f[0]):
            totals[f[0]] += int(f[1])
    return totals

print(f"\nPer frame, from counting runs of {count_seconds:.0f} s (perf trace -s; xtrace on X11,"
      " WAYLAND_DEBUG on Wayland):")
for line in open(counts):
    f = line.split()
    kind, way, client = f[0], f[1], f[2]
    if len(f) < 4 or f[3] == "-":
        print(f"  {way:8} {client:7}: the counting run ({kind}) gave no frame rate")
        continue
    frames = float(f[3]) * count_seconds
    if kind == "calls":
        tallies = [calls(path) for path in f[4:8]]
        per = [sum(t.values()) / frames for t in tallies]
        top = ", ".join(f"{name} {n / frames:.2f}" for name, n in tallies[0].most_common(8))
        print(f"  {way:8} {client:7}: system calls {per[0]:.1f} (weston {per[1]:.1f}, Xwayland"
              f" {per[2]:.1f}, Xvfb {per[3]:.1f}); the client's: {top}")
    else:
        before, after = list(map(int, f[4:7])), list(map(int, f[7:10]))
        per = [(a - b) / frames for a, b in zip(after, before)]
        if way == "x11":
            print(f"  {way:8} {client:7}: X requests {per[0]:.2f}, replies (round trips)"
                  f" {per[1]:.2f}, events {per[2]:.2f}")
        else:
            print(f"  {way:8} {client:7}: Wayland requests {per[0]:.2f}, events {per[1]:.2f},"
                  f" wl_display.sync (round trips) {per[2]:.2f}")

print("\nPeers:")
print(f"  SDL on X11 / idiomatic SDL scene at SDL's defaults (flock_bench, unpaced): {peer_x11}")
ratio = median(("wayland", "program"), 2) / median(("xwayland", "program"), 2)
print(f"  Wayland / XWayland (the program, this run's medians): {ratio:.3f}"
      f" (goal <= {GOAL_OVER_XWAYLAND}, {verdict(ratio, GOAL_OVER_XWAYLAND)})")
PY
