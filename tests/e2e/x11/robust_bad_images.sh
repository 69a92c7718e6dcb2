#!/usr/bin/env bash
# Whatever lies in the working folder as "enemyBullet.png", the real program either
# loads it and draws it, or shows the "Texture Load Error" box and runs on with an
# empty world; Escape then ends the run with status 0. Never a crash, a hang, a
# leak (LeakSanitizer in the sanitizer build) or a huge allocation.
# The cases run side by side, each on its own Xvfb server.
# Usage: robust_bad_images.sh FLOCK_BINARY [CASE...]
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"

FLOCK="${1:?usage: robust_bad_images.sh FLOCK_BINARY [CASE...]}"
shift
ONLY=("$@")
PARALLEL=${E2E_PARALLEL:-6}
# A refused image of any size may cost no more peak memory than a refused empty file
# plus this; a 4097 x 4097 image decoded in full would cost four times as much.
HWM_SLACK_KB=16384

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/flock-bad-images.XXXXXX")
trap 'rm -rf "$ROOT"' EXIT

# The table: each case's file is made in $ROOT/gen/NAME/enemyBullet.png and one line
# "NAME|OUTCOME|REASON" is printed; REASON, if any, is what the log must say. OUTCOME is "box" (refused), "sprite" (the project's own sprite), or "loads:C1,C2,..." (loads;
# every lit pixel outside the texts has one of these colours, each shows up).
# Every refused case has its peak memory measured while the box is up.
PYTHONPATH="$E2E_LIB" python3 - "$ROOT/gen" "$(dirname "$FLOCK")/enemyBullet.png" <<'EOF' >"$ROOT/table" || exit 1
import os
import random
import shutil
import struct
import sys
import zlib

from pngs import chunk, png

root, project_sprite = sys.argv[1], sys.argv[2]
GREEN = (0, 255, 0)
RED = (255, 0, 0)
GREY = (200, 200, 200)
DARK_GREY = (90, 90, 90)
ORANGE = (255, 128, 0)
MAGENTA = (255, 0, 255)
CYAN = (0, 255, 255)
SKY = (30, 150, 250)




def rgba_rows(width, height, colour_of):
    """Filter type 0 rows of 8-bit RGBA pixels."""
    out = bytearray()
    for y in range(height):
        out.append(0)
        for x in range(width):
            out.extend(colour_of(x, y) + (255,))
    return bytes(out)


def rgba(width, height, colour_of):
    return png(width, height, 6, 8, rgba_rows(width, height, colour_of))


def solid(width, height, colour):
    return rgba(width, height, lambda x, y: colour)


def noisy():
    draw = random.Random(6)
    return rgba(16, 16, lambda x, y: tuple(draw.randrange(256) for _ in range(3)))


def cut_in_data():
    data = noisy()
    idat = data.index(b"IDAT")
    length = struct.unpack(">I", data[idat - 4:idat])[0]
    return data[:idat + 4 + length // 2]


def bad_crc():
    data = bytearray(solid(16, 16, GREEN))
    idat = data.index(b"IDAT")
    length = struct.unpack(">I", data[idat - 4:idat])[0]
    data[idat + 4 + length + 3] ^= 0x5A
    return bytes(data)


def palette_with_transparency():
    # Index 0 opaque green, index 1 red made fully transparent by tRNS, as a
    # checkerboard: red must never reach the screen.
    raw = bytearray()
    for y in range(16):
        raw.append(0)
        raw.extend((x + y) % 2 for x in range(16))
    extra = chunk(b"PLTE", bytes(GREEN + RED)) + chunk(b"tRNS", bytes([255, 0]))
    return png(16, 16, 3, 8, bytes(raw), extra)


def sixteen_bit():
    raw = bytearray()
    for y in range(16):
        raw.append(0)
        for x in range(16):
            for sample in SKY + (255,):
                raw.extend((sample, sample))
    return png(16, 16, 6, 16, bytes(raw))


def interlaced():
    # Adam7: seven passes, each a reduced image of its own rows.
    colour_of = lambda x, y: MAGENTA if y < 8 else CYAN
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
              (1, 0, 2, 2), (0, 1, 1, 2)]
    raw = bytearray()
    for x0, y0, dx, dy in passes:
        columns = range(x0, 16, dx)
        for y in range(y0, 16, dy):
            raw.append(0)
            for x in columns:
                raw.extend(colour_of(x, y) + (255,))
    return png(16, 16, 6, 8, bytes(raw), interlace=1)


def header_only_huge():
    # Claims 65535 x 65535 RGBA (16 GiB decoded) with data for only a few rows.
    header = struct.pack(">IIBBBBB", 65535, 65535, 8, 6, 0, 0, 0)
    rows = bytes(4 * (1 + 65535 * 4))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def with_ancillary_chunks():
    # As an image editor writes a sprite: colour, background, time and text chunks
    # around the image data.
    text = b"".join(chunk(b"tEXt", key + b"\0" + value) for key, value in (
        (b"date:create", b"2024-01-01T00:00:00+00:00"), (b"date:modify", b"2024-01-01T00:00:00+00:00"),
        (b"Software", b"a drawing program")))
    extra = (chunk(b"gAMA", struct.pack(">I", 45455)) +
             chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)) +
             chunk(b"bKGD", struct.pack(">HHH", 0, 0, 0)) + chunk(b"tIME", b"\x07\xe8\x01\x01\x00\x00\x00") +
             text)
    return png(16, 16, 6, 8, rgba_rows(16, 16, lambda x, y: GREEN), extra)


def text_claims_huge_length():
    # 41 bytes: a text chunk whose length field claims nearly 2 GiB.
    header = struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + struct.pack(">I", 0x7FFFFF00) +
            b"tEXta")


def grey_transparency_claims_gigabytes():
    # A grey image with a transparent level (the stb_image path) whose image data
    # chunk claims 4 GiB but holds a few bytes.
    data = png(4, 4, 0, 8, bytes(4 * 5), chunk(b"tRNS", b"\x00\x00"))
    idat = data.index(b"IDAT") - 4
    return data[:idat] + struct.pack(">I", 0xFFFFFF00) + data[idat + 4:data.index(b"IEND") - 4]


def huge_gif():
    # 33 bytes: a GIF whose screen and image claim 65535 x 65535.
    return (b"GIF89a" + struct.pack("<HHBBB", 65535, 65535, 0xF0, 0, 0) + bytes(6) +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, 65535, 65535, 0) + b"\x02\x02\x44\x01\x00\x3b")


def huge_bmp():
    # A BMP header for 100000 x 100000 pixels of 32 bits, with no pixels.
    return (b"BM" + struct.pack("<IHHI", 54, 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, 100000, 100000, 1, 32, 0, 0, 2835, 2835, 0, 0))


def just_over_limit():
    # A complete, valid image one pixel wider and taller than 4096 x 4096.
    size = 4097
    return png(size, size, 6, 8, bytes(size * (1 + size * 4)))


cases = [
    ("empty", "box", lambda: b""),
    ("cut_after_header", "box", lambda: solid(16, 16, GREEN)[:33]),
    ("cut_in_data", "box", cut_in_data),
    # libpng's own account of the fault comes in the kit's one line, not beside it.
    ("bad_crc", "box", bad_crc, "libpng error: IDAT: CRC error"),
    ("random_bytes", "box", lambda: random.Random(6).randbytes(4096)),
    ("text", "box", lambda: b"This is the sprite of the flock, in words.\n"),
    ("directory", "box", None, "not a regular file"),
    ("named_pipe", "box", None, "not a regular file"),
    ("size_1x1", "box", lambda: solid(1, 1, GREEN), "smaller than its frames"),
    ("size_15x16", "box", lambda: solid(15, 16, GREEN), "smaller than its frames"),
    ("size_16x15", "box", lambda: solid(16, 15, GREEN), "smaller than its frames"),
    ("header_65535x65535", "box", header_only_huge, "larger than the kit accepts"),
    ("size_4097x4097", "box", just_over_limit, "larger than the kit accepts"),
    ("grey", "loads", lambda: png(16, 16, 0, 8, bytes([0] + [GREY[0]] * 16) * 16), [GREY]),
    ("grey_alpha", "loads",
     lambda: png(16, 16, 4, 8, bytes([0] + [DARK_GREY[0], 255] * 16) * 16), [DARK_GREY]),
    ("palette_transparency", "loads", palette_with_transparency, [GREEN]),
    ("rgba_16bit", "loads", sixteen_bit, [SKY]),
    ("interlaced", "loads", interlaced, [MAGENTA, CYAN]),
    ("rgb_no_alpha", "loads", lambda: png(16, 16, 2, 8, bytes([0] + list(ORANGE) * 16) * 16),
     [ORANGE]),
    # Only the first 16 x 16 pixels are drawn: the red beyond them never shows.
    ("size_40x17", "loads",
     lambda: rgba(40, 17, lambda x, y: GREEN if x < 16 and y < 16 else RED), [GREEN]),
    ("project_sprite", "sprite", None),
    ("ancillary_chunks", "loads", with_ancillary_chunks, [GREEN]),
    ("text_claims_huge_length", "box", text_claims_huge_length,
     "the file ends inside chunk tEXt"),
    ("grey_transparency_claims_gigabytes", "box", grey_transparency_claims_gigabytes,
     "the file ends inside chunk IDAT"),
    ("huge_gif", "box", huge_gif, "not a PNG file"),
    ("huge_bmp", "box", huge_bmp, "not a PNG file"),
]
# The image with its ancillary chunks cut short at many points: inside the signature,
# and in each chunk's length, type, data and CRC, and between chunks.
whole = with_ancillary_chunks()
cuts = {4, 8}
at = 8
while at < len(whole):
    length = struct.unpack(">I", whole[at:at + 4])[0]
    end = at + 12 + length
    cuts.update({at + 2, at + 6, at + 8 + length // 2, end - 2, end})
    at = end
for cut in sorted(c for c in cuts if c < len(whole)):
    cases.append(("cut_at_%d" % cut, "box", lambda cut=cut: whole[:cut], "cannot decode"))


for name, outcome, make, *more in cases:
    folder = os.path.join(root, name)
    os.makedirs(folder)
    path = os.path.join(folder, "enemyBullet.png")
    if name == "directory":
        os.mkdir(path)
    elif name == "named_pipe":
        os.mkfifo(path)
    elif name == "project_sprite":
        shutil.copyfile(project_sprite, path)
    else:
        with open(path, "wb") as f:
            f.write(make())
    reason = ""
    if more and outcome == "loads":
        outcome += ":" + ",".join("%d/%d/%d" % colour for colour in more[0])
    elif more:
        reason = more[0]
    print(name, outcome, reason, sep="|")
EOF

# Peak resident memory of the program in KiB.
peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$FLOCK_PID/status" 2>/dev/null
}

# run_case NAME OUTCOME REASON: one run of the real program on that case's file.
run_case() {
  local name="$1" outcome="$2" reason="$3"
  e2e_setup "$FLOCK" no-sprite
  mv "$ROOT/gen/$name/enemyBullet.png" "$WORK/"
  e2e_xvfb
  xdpyinfo >/dev/null 2>&1 || e2e_fail "expected the new Xvfb at $DISPLAY to answer, got no answer"
  # LeakSanitizer checks each run at its end in the sanitizer build.
  e2e_launch "ASAN_OPTIONS=detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  e2e_main_window
  case "$outcome" in
    box)
      local box
      box=$(xvfb_find_window "Texture Load Error" 10) ||
        e2e_fail "expected the \"Texture Load Error\" box within 10 s, got none"
      e2e_running || e2e_fail "expected the program to wait on the box, got it ended"
      peak_kb >"$ROOT/$name.hwm"
      echo "peak resident memory with the box up: $(cat "$ROOT/$name.hwm") KiB"
      e2e_dismiss_box "$box"
      e2e_wait_first_frame
      sleep 0.5
      e2e_running || e2e_fail "expected the run to go on after the box, got an end"
      e2e_screenshot empty_world
      e2e_pixels text-only empty_world
      grep -q "<li class=\"[a-z]*\">.*enemyBullet\.png.*$reason" "$E2E_LOG" ||
        e2e_fail "expected a log entry naming enemyBullet.png${reason:+ with \"$reason\"}, got none"
      ;;
    sprite | loads:*)
      # Poll until the sprites show: the load and the population are over then.
      local shown="" tries
      for tries in $(seq 20); do
        e2e_screenshot field
        if [ "$outcome" = sprite ]; then
          (e2e_pixels sprites field) >"$WORK/check" 2>&1 && shown=yes
        else
          (e2e_pixels "colours:${outcome#loads:}" field) >"$WORK/check" 2>&1 && shown=yes
        fi
        [ -n "$shown" ] && break
        sleep 0.25
      done
      cat "$WORK/check"
      [ -n "$shown" ] || e2e_fail "expected the image's pixels on the screen, got the check above"
      if xvfb_find_window "Texture Load Error" 0 >/dev/null; then
        e2e_fail "expected no \"Texture Load Error\" box for a loadable image, got one"
      fi
      ;;
  esac
  e2e_key Escape
  e2e_wait_exit 5
  [ "$FLOCK_STATUS" -eq 0 ] || e2e_fail "expected exit status 0 after Escape, got $FLOCK_STATUS"
  if grep -q 'Sanitizer' "$WORK/stderr"; then
    e2e_fail "expected no sanitizer report, got one on stderr"
  fi
  # The kit's own account is the one line on stderr (none for an image that loads);
  # what the decoder's library prints goes into it and the log.
  local lines others expected=0
  [ "$outcome" = box ] && expected=1
  lines=$(grep -c '^flock: ' "$WORK/stderr")
  others=$(grep -vc '^flock: ' "$WORK/stderr")
  [ "$lines" -eq "$expected" ] && [ "$others" -eq 0 ] ||
    e2e_fail "expected $expected kit line and nothing else on stderr, got $lines and $others others: $(head -c 600 "$WORK/stderr")"
  e2e_log_summary | grep "run ended" >/dev/null ||
    e2e_fail "expected the log's summary entry, got none"
  e2e_pass "$name: $outcome, then Escape ended the run with status 0"
}

names=()
while IFS='|' read -r name outcome reason; do
  if [ ${#ONLY[@]} -gt 0 ] && [[ ! " ${ONLY[*]} " =~ " $name " ]]; then
    continue
  fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do
    wait -n
  done
  # Each case leaves its status in a file: a status that wait -n has collected is not
  # always there for a later wait on the same process.
  ( (run_case "$name" "$outcome" "$reason"); echo $? >"$ROOT/$name.status") \
    >"$ROOT/$name.out" 2>&1 &
done <"$ROOT/table"
wait

failed=0
for name in "${names[@]}"; do
  if [ "$(cat "$ROOT/$name.status" 2>/dev/null)" = 0 ]; then
    tail -1 "$ROOT/$name.out"
  else
    echo "== $name failed:"
    cat "$ROOT/$name.out"
    failed=1
  fi
done

# A refused image costs no more memory than a refused empty file: the size limit
# turns it away before anything is decoded.
if [ -f "$ROOT/empty.hwm" ]; then
  base=$(cat "$ROOT/empty.hwm")
  for file in "$ROOT"/*.hwm; do
    name=$(basename "$file" .hwm)
    [ "$name" = empty ] && continue
    peak=$(cat "$file")
    if [ -z "$peak" ] || [ "$peak" -gt $((base + HWM_SLACK_KB)) ]; then
      echo "FAIL: $name: expected peak memory at most $((base + HWM_SLACK_KB)) KiB" \
           "(the empty file's $base KiB plus $HWM_SLACK_KB), got ${peak:-none} KiB"
      failed=1
    else
      echo "PASS: $name: peak memory $peak KiB, the empty file's $base KiB"
    fi
  done
fi
exit "$failed"
