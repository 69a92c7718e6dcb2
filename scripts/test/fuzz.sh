#!/usr/bin/env bash
# scripts/test/fuzz.sh [SECONDS] [--parallel]: builds the fuzz targets of fuzz/ with
# clang 14 and libFuzzer (installing clang-14 and libclang-rt-14-dev with apt-get where
# missing), then runs each target for SECONDS (60 by default; the test command's
# budget), one after another, or all at once with --parallel. Each run starts from the
# seed corpus and the regression cases in fuzz/, keeps what it finds new in
# build-fuzz/run/TARGET/ (so a later run goes on from there), and fails on any crash,
# failed check, leak, input that takes longer than 10 s, or allocation beyond 256 MiB
# (four times the 64 MiB texture of the kit's image limit). A failing input is written
# to build-fuzz/run/TARGET/ with a line saying how to replay it.
#
#   scripts/test/fuzz.sh              the short run, one target after another
#   scripts/test/fuzz.sh 1800 --parallel
#                                     half an hour for each target, side by side
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=60
parallel=no
for argument in "$@"; do
  case "$argument" in
    --parallel) parallel=yes ;;
    *[!0-9]* | "") echo "usage: scripts/test/fuzz.sh [SECONDS] [--parallel]" >&2; exit 2 ;;
    *) seconds=$argument ;;
  esac
done

scripts/build/install-packages.sh clang-14 libclang-rt-14-dev cmake make libsdl2-dev \
  libsdl2-image-dev libstb-dev
CXX=clang++-14 cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

targets=(sdl_codec stb_decoder png_check)
options=(-dict=fuzz/png.dict -timeout=10 -malloc_limit_mb=256 -rss_limit_mb=2048
         -print_final_stats=1 -max_total_time="$seconds")

# run TARGET: one bounded run; its log in build-fuzz/run/TARGET.log.
run() {
  local target="$1" work="build-fuzz/run/$1"
  mkdir -p "$work/corpus"
  "build-fuzz/$target" "${options[@]}" -artifact_prefix="$work/" "$work/corpus" \
    fuzz/corpus fuzz/regressions >"$work.log" 2>&1
}

# report TARGET STATUS: one line of figures, or the failure with its input.
report() {
  local target="$1" status="$2" log="build-fuzz/run/$1.log"
  local executed coverage
  executed=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "PASS: $target: ${executed:-?} inputs in $seconds s, $coverage"
    return 0
  fi
  echo "FAIL: $target: expected no finding in $seconds s, got status $status; its log ends:"
  grep -v '^#[0-9]' "$log" | tail -40
  local input
  input=$(grep -o "Test unit written to [^ ]*" "$log" | tail -1 | cut -d' ' -f5)
  [ -z "$input" ] || echo "replay it with: build-fuzz/$target $input"
  return 1
}

status=0
declare -A pids
# finish TARGET: waits for TARGET's run and reports it.
finish() {
  local result=0
  wait "${pids[$1]}" || result=$?
  report "$1" "$result" || status=1
}
for target in "${targets[@]}"; do
  run "$target" &
  pids[$target]=$!
  # One after another unless asked otherwise, so that each has a processor to itself.
  [ "$parallel" = yes ] || finish "$target"
done
if [ "$parallel" = yes ]; then
  for target in "${targets[@]}"; do
    finish "$target"
  done
fi
exit "$status"
