#!/usr/bin/env bash
# The fuzzers' corpus and regression cases (fuzz/corpus, fuzz/regressions) through one
# platform's decoder, as the kit loads a file: image_bytes --replay on Linux (SDL_image
# and stb_image), under Wine (the Windows Imaging Component) or under node (the page's
# stb_image). Each file is told in one line, loaded or refused in words (never a bare
# code or an empty reason), the whole corpus in one process that ends by itself within
# the time limit; and the platform loads exactly the files the Linux decoder loads.
# Usage: corpus_replay.sh SOURCE_DIR LINUX_IMAGE_BYTES linux|wine|node [OTHER_IMAGE_BYTES]
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

usage="usage: corpus_replay.sh SOURCE_DIR LINUX_IMAGE_BYTES linux|wine|node [OTHER_IMAGE_BYTES]"
source_dir=$(realpath -e "${1:?$usage}") || { echo "FAIL: no source folder $1" >&2; exit 1; }
linux_tool=$(realpath -e "${2:?$usage}" 2>/dev/null) ||
  { echo "FAIL: expected image_bytes at $2, got none" >&2; exit 1; }
platform="${3:?$usage}"
case "$platform" in
  linux) e2e_setup "$linux_tool" no-sprite ;;
  wine)
    source "$E2E_LIB/wine.sh"
    e2e_setup "${4:?$usage}" no-sprite
    wine_prefix
    ;;
  node)
    command -v node >/dev/null || e2e_fail "expected node (scripts/build/web.sh installs it), got none"
    other=$(realpath -e "${4:?$usage}" 2>/dev/null) ||
      e2e_fail "expected the page's image_bytes.js at $4 (scripts/build/web.sh builds it), got none"
    e2e_setup "$linux_tool" no-sprite
    ;;
  *) echo "FAIL: $usage" >&2; exit 1 ;;
esac
mkdir "$WORK/corpus"
cp "$source_dir"/fuzz/corpus/* "$source_dir"/fuzz/regressions/* "$WORK/corpus/"
files=()
for file in "$WORK"/corpus/*; do
  files+=("corpus/$(basename "$file")")
done

# replay OUTPUT COMMAND...: the corpus through one decoder, in the working folder.
replay() {
  local output="$1"
  shift
  (cd "$WORK" && timeout 120 "$@" --replay "${files[@]}" >"$output.raw" 2>"$output.err")
  local status=$?
  [ "$status" -eq 0 ] ||
    e2e_fail "expected $* to replay the corpus and end with status 0, got $status: $(tail -c 600 "$WORK/$output.err")"
  tr -d '\r' <"$WORK/$output.raw" >"$WORK/$output"
  grep -qx "replayed ${#files[@]}" "$WORK/$output" ||
    e2e_fail "expected \"replayed ${#files[@]}\" at the end from $1, got: $(tail -3 "$WORK/$output")"
}

replay linux "$linux_tool"
case "$platform" in
  linux) other_output=linux ;;
  wine) replay windows wine "$FLOCK_BIN"; other_output=windows ;;
  node) replay web node "$other"; other_output=web ;;
esac

failed=0
for file in "${files[@]}"; do
  line=$(grep -F "$file: " "$WORK/$other_output" | head -1)
  said=${line#"$file: "}
  case "$said" in
    loaded\ [1-9]*\ x\ [1-9]*) ;;
    refused:\ *[a-z][a-z]*)
      if [[ "$said" =~ 0x[0-9a-fA-F]{8} ]]; then
        echo "FAIL: $file: expected the refusal in words, got a bare code: $said"
        failed=1
        continue
      fi
      ;;
    *)
      echo "FAIL: $file: expected \"loaded W x H\" or \"refused: REASON\" on $platform, got '$said'"
      failed=1
      continue
      ;;
  esac
  linux_said=$(grep -F "$file: " "$WORK/linux" | head -1)
  linux_said=${linux_said#"$file: "}
  if [ "${said%% *}" != "${linux_said%% *}" ] || { [ "${said%% *}" = loaded ] && [ "$said" != "$linux_said" ]; }; then
    echo "FAIL: $file: expected $platform to agree with Linux ('$linux_said'), got '$said'"
    failed=1
  else
    echo "PASS: $file: $said"
  fi
done
[ "$failed" -eq 0 ] || e2e_fail "the corpus did not go through the $platform decoder as it should (see above)"
e2e_pass "${#files[@]} files of the fuzz corpus through the $platform decoder, each loaded or refused in words"
