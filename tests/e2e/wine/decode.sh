#!/usr/bin/env bash
# The Windows decoder gives the bytes of the Linux one: image_bytes.exe under Wine
# (the Windows Imaging Component, stb_image where WIC may not be exact) and the Linux
# image_bytes (SDL_image on libpng) decode the same PNG files of every kind to the same
# B, G, R, A bytes, and refuse the same broken ones. A grey image with a tRNS colour
# key, which SDL_image alone gets wrong, is held on both to the bytes the file stores.
# A refusal on Windows is told in words, not as a bare code of the Imaging Component.
# Usage: wine/decode.sh IMAGE_BYTES IMAGE_BYTES_EXE
set -uo pipefail
source "$(dirname "$0")/../lib/common.sh"
source "$E2E_LIB/wine.sh"

linux_tool=$(realpath -e "${1:?usage: wine/decode.sh IMAGE_BYTES IMAGE_BYTES_EXE}" 2>/dev/null) ||
  { echo "FAIL: expected image_bytes at $1, got none" >&2; exit 1; }
e2e_setup "${2:?usage: wine/decode.sh IMAGE_BYTES IMAGE_BYTES_EXE}" no-sprite
wine_prefix
mkdir "$WORK/images"

# One file per kind; the table "NAME|loads" or "NAME|refused" on stdout. A kind with
# its own expected bytes has them in NAME.expected, in image_bytes' format.
PYTHONPATH="$E2E_LIB" python3 - "$WORK/images" >"$WORK/table" <<'PYEOF' || e2e_fail "cannot make the test images"
import random
import struct
import sys

from pngs import chunk, png

root = sys.argv[1]
draw = random.Random(17)


def rows(width, height, channels, depth):
    """Filter-0 rows of random samples; packed for depths below 8."""
    out = bytearray()
    bits = width * channels * depth
    for _ in range(height):
        out.append(0)
        out.extend(draw.randrange(256) for _ in range((bits + 7) // 8))
    return bytes(out)


def alpha_rows(width, height, channels):
    """8-bit rows whose last channel runs through 0, 255 and values between."""
    out = bytearray()
    for y in range(height):
        out.append(0)
        for x in range(width):
            out.extend(draw.randrange(256) for _ in range(channels - 1))
            out.append((0, 255, 1, 128, 254)[(x + y) % 5] if (x * y) % 3 else draw.randrange(256))
    return bytes(out)


W, H = 19, 13
palette = bytes(draw.randrange(256) for _ in range(3 * 16))
cases = {
    "grey1": png(W, H, 0, 1, rows(W, H, 1, 1)),
    "grey4": png(W, H, 0, 4, rows(W, H, 1, 4)),
    "grey8": png(W, H, 0, 8, rows(W, H, 1, 8)),
    "grey16": png(W, H, 0, 16, rows(W, H, 1, 16)),
    "grey_alpha8": png(W, H, 4, 8, alpha_rows(W, H, 2)),
    "grey_alpha16": png(W, H, 4, 16, rows(W, H, 2, 16)),
    "rgb8": png(W, H, 2, 8, rows(W, H, 3, 8)),
    "rgb16": png(W, H, 2, 16, rows(W, H, 3, 16)),
    "rgb8_trns": png(W, H, 2, 8, rows(W, H, 3, 8), chunk(b"tRNS", struct.pack(">HHH", 1, 2, 3))),
    "rgba8": png(W, H, 6, 8, alpha_rows(W, H, 4)),
    "rgba16": png(W, H, 6, 16, rows(W, H, 4, 16)),
    "palette4": png(W, H, 3, 4, rows(W, H, 1, 4), chunk(b"PLTE", palette)),
    "palette8_trns": png(W, H, 3, 8, bytes([0] + [draw.randrange(16) for _ in range(W)]) * H,
                         chunk(b"PLTE", palette) + chunk(b"tRNS", bytes([0, 255, 128, 7]))),
    "rgba8_gamma": png(W, H, 6, 8, alpha_rows(W, H, 4), chunk(b"gAMA", struct.pack(">I", 100000))),
    "rgb8_srgb": png(W, H, 2, 8, rows(W, H, 3, 8), chunk(b"sRGB", b"\x00")),
}
# Adam7: each pass a reduced image of its own rows, 8-bit RGBA.
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
          (0, 1, 1, 2)]
raw = bytearray()
for x0, y0, dx, dy in passes:
    columns = len(range(x0, W, dx))
    for _ in range(y0, H, dy):
        if columns:
            raw.append(0)
            raw.extend(draw.randrange(256) for _ in range(columns * 4))
cases["rgba8_interlaced"] = png(W, H, 6, 8, bytes(raw), interlace=1)
good = png(W, H, 6, 8, alpha_rows(W, H, 4))
broken = bytearray(good)
broken[broken.index(b"IDAT") + 6] ^= 0x40
cases_refused = {
    "truncated": good[:good.index(b"IDAT") + 10],
    "bad_crc": bytes(broken),
    "not_png": b"GIF89a" + bytes(40),
    "text": b"no image in here\n" * 4,
    # The kit refuses a file that ends before IEND on every platform, before a decoder
    # sees it.
    "rgba8_no_iend": good[:good.index(b"IEND") - 4],
}
# Grey 77 is the transparent one; the grey levels stand for themselves.
levels = bytes(draw.choice((77, 0, 255, 76, 78, 130)) for _ in range(W * H))
cases["grey8_trns"] = png(W, H, 0, 8, b"".join(b"\0" + levels[y * W:(y + 1) * W] for y in range(H)),
                          chunk(b"tRNS", struct.pack(">H", 77)))
with open(f"{root}/grey8_trns.expected", "wb") as f:
    f.write(b"%d %d\n" % (W, H))
    f.write(b"".join(bytes((g, g, g, 0 if g == 77 else 255)) for g in levels))
for name, data in cases.items():
    open(f"{root}/{name}.png", "wb").write(data)
    print(f"{name}|loads")
for name, data in cases_refused.items():
    open(f"{root}/{name}.png", "wb").write(data)
    print(f"{name}|refused")
PYEOF

failed=0
while IFS='|' read -r name outcome; do
  image="images/$name.png"
  (cd "$WORK" && "$linux_tool" "$image" "$name.linux" 2>"$name.linux.err")
  linux_status=$?
  (cd "$WORK" && timeout 60 wine "$FLOCK_BIN" "$image" "$name.windows" 2>"$name.windows.err")
  windows_status=$?
  if [ "$outcome" = refused ]; then
    windows_said=$(tr -d '\r' <"$WORK/$name.windows.err")
    if [[ "$windows_said" =~ 0x[0-9a-fA-F]{8} ]]; then
      echo "FAIL: $name: expected the refusal in words, got a bare code: $windows_said"
      failed=1
    elif [ "$linux_status" -eq 1 ] && [ "$windows_status" -eq 1 ]; then
      echo "PASS: $name refused on both: $(cat "$WORK/$name.linux.err") / $windows_said"
    else
      echo "FAIL: $name: expected both to refuse (status 1), got Linux $linux_status and Windows $windows_status"
      failed=1
    fi
  elif [ "$linux_status" -ne 0 ] || [ "$windows_status" -ne 0 ]; then
    echo "FAIL: $name: expected both to load, got Linux $linux_status ($(cat "$WORK/$name.linux.err")) and Windows $windows_status ($(tr -d '\r' <"$WORK/$name.windows.err"))"
    failed=1
  elif [ -f "$WORK/images/$name.expected" ]; then
    for side in windows linux; do
      if cmp -s "$WORK/images/$name.expected" "$WORK/$name.$side"; then
        echo "PASS: $name: the stored bytes on $side"
      else
        echo "FAIL: $name: expected the stored bytes on $side, got a difference:" \
             "$(cmp "$WORK/images/$name.expected" "$WORK/$name.$side" 2>&1 | head -1)"
        failed=1
      fi
    done
  elif ! cmp -s "$WORK/$name.linux" "$WORK/$name.windows"; then
    echo "FAIL: $name: expected the same size and bytes, got Linux '$(head -1 "$WORK/$name.linux")'," \
         "Windows '$(head -1 "$WORK/$name.windows")', first difference: $(cmp "$WORK/$name.linux" "$WORK/$name.windows" 2>&1 | head -1)"
    failed=1
  else
    echo "PASS: $name: $(head -1 "$WORK/$name.linux"), the same bytes"
  fi
done <"$WORK/table"
[ "$failed" -eq 0 ] || e2e_fail "the decoders differ (see above)"
e2e_pass "the Windows decoder gives the Linux decoder's bytes for every kind"
